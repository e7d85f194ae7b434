// MaskOptionK720 loaded by name: every export found and called as its callers call it.
#include <gtest/gtest.h>

#include <cstring>

#include "base/cu_ini_file.h"
#include "platform/module/module.h"

namespace {

// Loads the module by its file name, fetches each export by name and calls them in the order a
// host would: size, defaults, save, load, then the modal and the modeless dialog. The function
// types here must match the exports exactly, since GetProcAddress returns an untyped pointer and
// the cast in Get checks nothing.
typedef int (*PFN_GetOptionBufferSize)(const char*, int*);
typedef int (*PFN_InitOption)(const char*, unsigned char*);
typedef int (*PFN_LoadOptionEx)(I_CUIniFile*, const char*, unsigned char*);
typedef int (*PFN_SaveOptionEx)(I_CUIniFile*, const char*, const unsigned char*);
typedef int (*PFN_NeedSetMask)(const void*);
typedef int (*PFN_SetOption)(HWND, const char*, unsigned char*);
typedef int (*PFN_CreateOption)(HWND, const char*, unsigned char*, HWND*);
typedef int (*PFN_SaveOption)(const char*, unsigned char*);

class MaskOptionExports : public ::testing::Test {
 protected:
  void SetUp() override {
    module = LoadLibrary("MaskOptionK720.dll");
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when the fatal check in SetUp has failed, so the handle may be null here.
    if (module) FreeLibrary(module);
  }
  // The check is not fatal, so every missing name is reported; the caller must test the pointers
  // before calling them.
  template <typename T>
  T Get(const char* name) {
    T f = reinterpret_cast<T>(GetProcAddress(module, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  HMODULE module = nullptr;
};

}  // namespace

TEST_F(MaskOptionExports, EveryExportAnswersByName) {
  auto size = Get<PFN_GetOptionBufferSize>("GetOptionBufferSize");
  auto init = Get<PFN_InitOption>("InitOption");
  auto load = Get<PFN_LoadOptionEx>("LoadOptionEx");
  auto save = Get<PFN_SaveOptionEx>("SaveOptionEx");
  auto need = Get<PFN_NeedSetMask>("NeedSetMask");
  auto set = Get<PFN_SetOption>("SetOption");
  auto create = Get<PFN_CreateOption>("CreateOption");
  auto saveModeless = Get<PFN_SaveOption>("SaveOption");
  ASSERT_TRUE(size && init && load && save && need && set && create && saveModeless);
  EXPECT_NE(GetProcAddress(module, "_SetOption@12"), nullptr) << "decorated names find the plain export";

  int n = 0;
  EXPECT_EQ(size("K720A100", &n), 1);
  ASSERT_EQ(n, 9);
  unsigned char buf[9];
  // The filler differs from every expected byte, so a byte that was not written shows up.
  std::memset(buf, 0xEE, sizeof(buf));
  EXPECT_EQ(init("K720A100", buf), 1);
  // Bytes 0-3 are 0x40807FBB with the lowest byte first, followed by the word 1 and byte 8.
  const unsigned char defaults[9] = {0xBB, 0x7F, 0x80, 0x40, 1, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(buf, defaults, 9), 0);

  // The store is the caller's object, used across the module boundary.
  C_CUIniFile store;
  buf[0] &= ~0x01;  // watchdog off
  EXPECT_EQ(save(&store, "K720A100", buf), 1);
  EXPECT_EQ(store.GetInt("MASK OPTION", "WTON", -1), 0);
  EXPECT_EQ(store.GetInt("MASK OPTION", "PWMCK", -1), 1);
  unsigned char back[9];
  std::memset(back, 0, sizeof(back));
  // A value of its own in byte 8 shows that loading leaves that byte alone.
  back[8] = 0x05;
  EXPECT_EQ(load(&store, "K720A100", back), 1);
  // 0xBB without bit 0, the watchdog option cleared before saving.
  EXPECT_EQ(back[0], 0xBA);
  EXPECT_EQ(back[8], 0x05);

  char request[4 + 20 + 256] = {};
  EXPECT_EQ(need(request), 1);

  // Without a script the modal dialog is cancelled: the buffer stays as it was.
  unsigned char before[9];
  std::memcpy(before, buf, 9);
  EXPECT_EQ(set(nullptr, "K720A100", buf), 1);
  EXPECT_EQ(std::memcmp(before, buf, 9), 0);

  unsigned char out[9] = {};
  EXPECT_EQ(saveModeless("K720A100", out), 0) << "before CreateOption";
  HWND dlg = nullptr;
  EXPECT_EQ(create(nullptr, "K720A100", buf, &dlg), 1);
  EXPECT_NE(dlg, nullptr);
  EXPECT_EQ(saveModeless("K720A100", out), 1);
  // Only the four option bytes are compared; the rest of the output is not checked here.
  EXPECT_EQ(std::memcmp(out, buf, 4), 0);
}
