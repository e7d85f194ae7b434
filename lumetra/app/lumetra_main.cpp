// The effect editor's entry point and its one application object.
#include <cstdio>
#include <string>

#include "lumetra/app/lumetra_app.h"
#include "platform/display/display.h"

CLumetraApp theApp;

int main(int argc, char** argv) {
  // Real windows on a desktop, a UI script or captures when the settings ask for them.
  std::string error;
  if (!display::Start("Lumetra", &error)) {
    std::fprintf(stderr, "Lumetra: %s\n", error.c_str());
    return 1;
  }
  const int code = AfxWinMain(argc, argv);
  // A run that InitInstance ended (batch, help, bad command line) reports its own outcome.
  return code != 0 ? code : theApp.m_nEndCode;
}
