// The K720 request form of a packed file: the sibling OTP forms by image size, the mask options by IO count,
// the sums, series ID and trailer lines, compared with a golden form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "backend/packer/packer_base.h"
#include "backend/packer/request_form_k720.h"
#include "backend/packer/request_form_shared.h"
#include "platform/fs/fs.h"
#include "platform/sys/clock.h"
#include "platform/sys/environment.h"

namespace {

const std::string kData = std::string(TOOLSET_SOURCE_DIR) + "/backend/packer/tests/testdata/";

class RequestForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("form", m_dir));
    setenv("TZ", "UTC", 1);
    tzset();
    // 5 March 2024, 14:30:00 UTC.
    sys::SetTimeSource([] { return sys::FileTimeToUInt64(sys::UnixTimeToFileTime(1709649000)); });
    sys::SetUserNameOverride(std::string("builder"));
  }
  void TearDown() override {
    sys::SetTimeSource({});
    sys::SetUserNameOverride(std::nullopt);
    pfs::RemoveTree(m_dir);
  }
  // Packs an image of n bytes for the chip and answers the packed file's path.
  std::string Pack(const char* chip, size_t n, uint32_t code, tagPackExtra& extra) {
    std::string image(n, '\0');
    for (size_t i = 0; i < n; ++i) image[i] = static_cast<char>(i * 5 + 1);
    const std::string rom = m_dir + "/Demo.rom";
    EXPECT_TRUE(pfs::WriteFileAtomic(rom, image));
    EXPECT_TRUE(pfs::WriteFileAtomic(m_dir + "/Demo.bin", image));
    C_CUStringList none;
    C_PackerK720 packer(chip, 0, &none, &none, &extra, 0);
    const std::string out = m_dir + "/Demo.pck";
    EXPECT_EQ(packer.PackImage(rom.c_str(), out.c_str(), code), 1);
    return out;
  }
  static std::string Read(const std::string& p) {
    std::string s;
    pfs::ReadFileBytes(p, s);
    return s;
  }
  std::string m_dir;
};

TEST_F(RequestForm, K720FormMatchesTheGoldenForm) {
  tagPackExtra extra{{0x000004E3u, 4096000, 0, 0}};
  const std::string packed = Pack("K720A050", 8192 + 16, 0x1400, extra);
  ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/Demo.map", "Memory map\r\n   Total size of used memory (  1234 ) words\r\n"));
  PackedForm form;
  ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
  EXPECT_EQ(form.imageLength, 8208);
  EXPECT_EQ(form.trailer[0], 24u);
  EXPECT_EQ(form.trailer[3], 14u);
  const std::string frm = m_dir + "/Demo.frm";
  ASSERT_EQ(WriteRequestFormK720(form, frm.c_str(), nullptr, 0), 1);
  const std::string text = Read(frm);
  const std::string golden = Read(kData + "Demo.frm");
  EXPECT_EQ(text, golden);
  // The chip has 16 IO pins: BP2 and BP3 go to the main and AP065 forms, not to the AP017 form.
  const std::string ap065 = Read(m_dir + "/Demo_AP065.frm"), ap017 = Read(m_dir + "/Demo_AP017.frm");
  EXPECT_NE(ap065.find("K720     OTP    IC: K720AP065   CUSTOMER CODE:"), std::string::npos);
  EXPECT_NE(ap065.find("BP3 Output Type"), std::string::npos);
  EXPECT_NE(ap017.find("Select K720 IC Project: K720A050"), std::string::npos);
  EXPECT_EQ(ap017.find("BP2"), std::string::npos);
  EXPECT_EQ(text.find("K720AP0"), std::string::npos);
}

TEST_F(RequestForm, SiblingFormsFollowTheImageSize) {
  struct Case {
    size_t n;
    bool ap065, ap017;
  };
  const Case cases[] = {{0x18000, true, true}, {0x18002, true, false}, {0x60002, false, false}};
  for (const Case& c : cases) {
    pfs::RemoveTree(m_dir);
    ASSERT_TRUE(pfs::CreateFolderTree(m_dir));
    tagPackExtra extra{{0, 4096000, 0, 0}};
    const std::string packed = Pack("K720A050", c.n, 0x1400, extra);
    PackedForm form;
    ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
    ASSERT_EQ(WriteRequestFormK720(form, (m_dir + "/X.frm").c_str(), nullptr, 0), 1) << c.n;
    EXPECT_EQ(pfs::FileExists(m_dir + "/X_AP065.frm"), c.ap065) << c.n;
    EXPECT_EQ(pfs::FileExists(m_dir + "/X_AP017.frm"), c.ap017) << c.n;
  }
}

TEST_F(RequestForm, DamagedPackedFilesGiveNoForm) {
  tagPackExtra extra{{0, 4096000, 0, 0}};
  const std::string packed = Pack("K720A050", 8208, 0x1400, extra);
  std::string bytes = Read(packed);
  bytes[300] ^= 1;  // the file sum no longer holds
  ASSERT_TRUE(pfs::WriteFileAtomic(packed, bytes));
  PackedForm form;
  EXPECT_FALSE(ReadPackedForm(packed.c_str(), form));
  ASSERT_TRUE(pfs::WriteFileAtomic(packed, bytes.substr(0, 300)));
  EXPECT_FALSE(ReadPackedForm(packed.c_str(), form));
  EXPECT_FALSE(pfs::FileExists(m_dir + "/Demo.frm"));
}

TEST_F(RequestForm, SmallHelpers) {
  EXPECT_EQ(GetBPPinName(5, 3), "BP5.3");
  EXPECT_EQ(GetBPPinName(6, 0), "Unknown");
  EXPECT_STREQ(GetNoteName(1), "C#");
  EXPECT_STREQ(GetNoteName(12), "None");
  const uint8_t words[4] = {0xFF, 0xC0, 0x00, 0x40};  // 1023 and 1
  EXPECT_EQ(SumRomWords10(words, 4), 1024);
}

}  // namespace
