// The module's entry points as plain functions: the exports of Sentrel.so call these, and suites
// that drive the dialogs in-process call them directly.
#pragma once

#include "bpctrl/sentrel_interfaces.h"
#include "platform/com/server_module.h"

com::ServerModule& SentrelModule();
// The registry script of the class (resource "REGISTRY" 119); %MODULE% is the module's path.
const char* SentrelRegistryScript();

HRESULT SentrelGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
HRESULT SentrelCanUnloadNow();
HRESULT SentrelRegisterServer();
HRESULT SentrelUnregisterServer();
int SentrelCreateBPDlgCtrl3Instance(I_DBGInfoBPDlgCtrl3** out);
