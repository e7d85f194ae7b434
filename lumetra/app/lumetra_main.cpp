// The effect editor's entry point and its one application object.
#include "lumetra/app/lumetra_app.h"

CLumetraApp theApp;

int main(int argc, char** argv) {
  const int code = AfxWinMain(argc, argv);
  // A run that InitInstance ended (batch, help, bad command line) reports its own outcome.
  return code != 0 ? code : theApp.m_nEndCode;
}
