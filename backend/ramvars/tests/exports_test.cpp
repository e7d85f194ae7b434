// Both libraries loaded by name, every export looked up by name and called as the builder, the wizard
// and the option manager call them.
#include <gtest/gtest.h>

#include "backend/ramvars/tests/ramvars_test_support.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

namespace {

// Loads each generator library by file name, looks its exports up by name and calls them with a
// small fixture project and output buffers. The pointer types here are the only description of the
// signatures a test has: Export casts whatever address it finds, so a wrong parameter list would
// still compile. The fixture loads the library before each test and frees it afterwards, so an
// exported pointer must not outlive its test.
typedef int (*PFN_File)(void* host, const char* chip, const char* path, int script);
typedef int (*PFN_Ram)(void* host, const char* chip, int* working, int* normal, int includeLightIo, int script);
typedef int (*PFN_RamEx)(void* host, const char* chip, int* working, int* bank0, int* bank1, int* shortfall,
                         int includeLightIo, int script);

class GeneratorModule : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    m_module = LoadLibrary(GetParam());
    // A fatal failure here makes googletest skip the test body but still run TearDown, which is
    // why TearDown checks the handle for null.
    ASSERT_NE(m_module, nullptr) << GetParam();
  }
  void TearDown() override {
    if (m_module) FreeLibrary(m_module);
  }
  template <typename F>
  F Export(const char* name) {
    auto f = reinterpret_cast<F>(GetProcAddress(m_module, name));
    // EXPECT rather than ASSERT, because the fatal form only compiles in functions returning void.
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  HMODULE m_module = nullptr;
};

TEST_P(GeneratorModule, EveryExportByName) {
  TempFolder dir;
  RamProject p;
  p.triggers = 1;
  p.outputPins = 1;
  TestHub hub(p);
  // Only the low byte of a flag counts: 0x100 is no script project.
  EXPECT_EQ(Export<PFN_File>("GenerateFile")(&hub.mgr, "K720R224", dir.Path("RamVar.ini").c_str(), 0x100), 1);
  EXPECT_EQ(Export<PFN_File>("GenerateIceIOFile")(&hub.mgr, "K720R224", dir.Path("ICEIOMap.ini").c_str(), 0), 1);
  EXPECT_EQ(Export<PFN_File>("GenerateWordColorFile")(&hub.mgr, "K720R224", dir.Path("kw.ini").c_str(), 0), 1);
  for (const char* f : {"RamVar.ini", "RamVar_Public.ini", "AppWizardRAMVar.ini", "KSFLibConfig.inc", "ICEIOMap.ini",
                        "kw.ini", "kw.xml"})
    EXPECT_TRUE(Exists(dir.Path(f))) << f;
  EXPECT_EQ(ReadFile(dir.Path("RamVar.ini")).find("KERNEL_STATUS"), std::string::npos);

  // -99 is no plausible result, so a figure the export left unwritten would show.
  int working = -99, normal = -99;
  EXPECT_EQ(Export<PFN_Ram>("GetAvailableRam")(&hub.mgr, "K720R224", &working, &normal, 1, 1), 1);
  int exWorking = -99, bank0 = -99, bank1 = -99, shortfall = -99;
  EXPECT_EQ(Export<PFN_RamEx>("GetAvailableRamEx")(&hub.mgr, "K720R224", &exWorking, &bank0, &bank1, &shortfall, 1, 1),
            1);
  EXPECT_EQ(exWorking, working);
  // On this two-bank chip the single normal figure is the sum of both bank figures.
  EXPECT_EQ(bank0 + bank1, normal);
  EXPECT_EQ(shortfall, 0);
  EXPECT_EQ(bank1, 93);
  // An empty project leaves 18 working bytes free, so the trigger and output pin must have cost at
  // least one.
  EXPECT_LT(working, 18);
}

TEST_P(GeneratorModule, UnknownChipAnswersZeroAndWritesNothing) {
  TempFolder dir;
  TestHub hub;
  EXPECT_EQ(Export<PFN_File>("GenerateFile")(&hub.mgr, "NOCHIP00", dir.Path("RamVar.ini").c_str(), 0), 0);
  EXPECT_EQ(Export<PFN_File>("GenerateIceIOFile")(&hub.mgr, "NOCHIP00", dir.Path("ICE.ini").c_str(), 0), 0);
  EXPECT_EQ(Export<PFN_File>("GenerateWordColorFile")(&hub.mgr, "NOCHIP00", dir.Path("kw.ini").c_str(), 0), 0);
  int working = -99, normal = -99, bank0 = -99, bank1 = -99, shortfall = -99;
  EXPECT_EQ(Export<PFN_Ram>("GetAvailableRam")(&hub.mgr, "NOCHIP00", &working, &normal, 1, 0), 0);
  EXPECT_EQ(working, -99);
  EXPECT_EQ(normal, -99);
  EXPECT_EQ(Export<PFN_RamEx>("GetAvailableRamEx")(&hub.mgr, "NOCHIP00", &working, &bank0, &bank1, &shortfall, 1, 0),
            0);
  EXPECT_EQ(working, -99);
  // The two kinds of output differ on failure: working keeps the caller's value, while the bank
  // figures and the shortfall are set to zero.
  EXPECT_EQ(bank0, 0);
  EXPECT_EQ(bank1, 0);
  EXPECT_EQ(shortfall, 0);
  EXPECT_EQ(pfs::ListFolder(dir.path).size(), 0u);
  // A null project and a null chip are refused the same way.
  EXPECT_EQ(Export<PFN_Ram>("GetAvailableRam")(nullptr, "K720R128", &working, &normal, 1, 0), 0);
  EXPECT_EQ(Export<PFN_Ram>("GetAvailableRam")(&hub.mgr, nullptr, &working, &normal, 1, 0), 0);
}

TEST_P(GeneratorModule, OverflowShowsAsANegativeFigure) {
  RamProject p;
  p.flags = 0x40;  // a 90-byte optional function on the only normal bank
  TestHub hub(p);
  int working = 0, normal = 0, bank0 = 0, bank1 = 0, shortfall = 0;
  EXPECT_EQ(Export<PFN_Ram>("GetAvailableRam")(&hub.mgr, "K720R128", &working, &normal, 1, 0), 1);
  // 84 bytes are free before the optional function asks for its 90, and 84 - 90 = -6.
  EXPECT_EQ(normal, -6);
  EXPECT_EQ(Export<PFN_RamEx>("GetAvailableRamEx")(&hub.mgr, "K720R128", &working, &bank0, &bank1, &shortfall, 1, 0), 1);
  EXPECT_EQ(bank0, -6);
  EXPECT_EQ(bank1, 0);
  // The shortfall is the whole size of the refused request, not the 6 bytes missing.
  EXPECT_EQ(shortfall, 90);
}

INSTANTIATE_TEST_SUITE_P(Modules, GeneratorModule, ::testing::Values("GenRamVar720.dll", "GenRamVarQ720H.dll"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           // Googletest allows no dot in a test name, so GenRamVar720.dll becomes
                           // GenRamVar720.
                           std::string n = i.param;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
