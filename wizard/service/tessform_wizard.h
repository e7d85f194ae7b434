// I_TessformWizard: the wizard service object that "CreateServiceInstance" of TFWizard720 hands out.
// The builder and the shell call it by operation position, so the order below is the contract.
#pragma once

#include "platform/core/wintypes.h"

class I_ModuleStatInfoMgr;
class C_TFTemplateGenerator;
class CWnd;

// The format dialog a wizard variant may show through ShowModal.
class I_TFFormatDialog {
 public:
  virtual void Setup(const char* chipName, void* chip, I_ModuleStatInfoMgr* info, int kind, int value, int extra) = 0;
  // The switch that ShowModal's flag 0 clears before the dialog runs.
  virtual void ClearFlagSwitch() = 0;
  virtual INT_PTR DoModal() = 0;
  virtual ~I_TFFormatDialog() = default;
};

typedef void (*PFN_WizardModified)(int);

// The page titles joined by ',' never take more than this (all four pages, with the final zero).
constexpr int kWizardTitleBufferSize = 56;
// A page's error text is copied into the caller's message buffer cut to this size (final zero included).
constexpr int kWizardMessageBufferSize = 512;

class I_TessformWizard {
 public:
  virtual void Release() = 0;                                                                   // 0
  virtual int Initialize(HWND owner, const char* chipName) = 0;                                 // 1
  virtual int ShowFormatDialog(I_ModuleStatInfoMgr* info, int flag, int extra) = 0;             // 2
  virtual int GenerateFiles(I_ModuleStatInfoMgr* info, const char* templatePath, const char* outputPath,
                            int flag) = 0;                                                      // 3
  virtual int ShowFormatDialogEx(I_ModuleStatInfoMgr* info, int value, int flag, int extra) = 0;  // 4
  virtual void SetFullMode(BYTE full) = 0;                                                      // 5
  virtual int CreatePages(HWND parent, HWND* pages, char* titles, I_ModuleStatInfoMgr* host, int mode) = 0;  // 6
  virtual int LoadProjectInfo(HWND parent, I_ModuleStatInfoMgr* host, int mode) = 0;            // 7
  virtual int DestroyPages(int unused) = 0;                                                     // 8
  virtual int ReservedQuery9(int, int, int) = 0;                                                // 9
  virtual int ApplyPages(int* step, char** message) = 0;                                        // 10
  virtual int CheckPages(int* code, char** message) = 0;                                        // 11
  virtual int SetModifiedCallback(PFN_WizardModified callback) = 0;                             // 12
  virtual int ReservedQuery13() = 0;                                                            // 13
  virtual int ReservedQuery14() = 0;                                                            // 14
  virtual int ReservedQuery15(int, int) = 0;                                                    // 15
  virtual int ReservedQuery16(int) = 0;                                                         // 16
  virtual int ReservedQuery17(int) = 0;                                                         // 17
  virtual ~I_TessformWizard() = default;                                                        // 18
  virtual int ShowModal(I_ModuleStatInfoMgr* info, int kind, int value, int flag, int extra) = 0;
  virtual I_TFFormatDialog* CreateFormatDialog(int kind, CWnd* parent) = 0;
  virtual C_TFTemplateGenerator* CreateTemplateGenerator(const char* chipName, I_ModuleStatInfoMgr* info) = 0;
  virtual int Generate(I_ModuleStatInfoMgr* info, const char* templatePath, const char* outputPath) = 0;
};

// Export of TFWizard720: kind 1 gives a new wizard object.
typedef int (*PFN_CreateWizardServiceInstance)(int kind, I_TessformWizard** out);

// Codes of message 0x350A that the pages' changes send to the shell's main window.
constexpr UINT kWizardHelpMessage = 0x350A;
