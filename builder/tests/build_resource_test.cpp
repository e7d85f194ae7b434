// The resource steps of a build driven through the shell stand-in: a project with two sounds, a silence, a
// melody and two equations in its resource file; adjustment warnings, converted binaries and objects, the
// sentence list, the EVP table, the play-equation tables and the sample-rate report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cu_ini_file.h"
#include "builder/tests/build_fixture.h"
#include "outside/svresmgr/resource_mgr.h"

namespace {

std::string Wave(int rate, int samples) {
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  std::string data;
  for (int i = 0; i < samples; ++i) u16(data, static_cast<uint16_t>((i * 397) & 0x7FFF));
  std::string w = "RIFF";
  u32(w, static_cast<uint32_t>(36 + data.size()));
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);
  u16(w, 1);
  u32(w, static_cast<uint32_t>(rate));
  u32(w, static_cast<uint32_t>(rate * 2));
  u16(w, 2);
  u16(w, 16);
  w += "data";
  u32(w, static_cast<uint32_t>(data.size()));
  return w + data;
}

// A one-track melody at 120 beats per minute: tempo 500000, one note.
std::string Melody() {
  std::string track = {0x00, static_cast<char>(0xFF), 0x51, 0x03, 0x07, static_cast<char>(0xA1), 0x20,
                       0x00, static_cast<char>(0x90), 0x3C, 0x40,
                       0x60, static_cast<char>(0x80), 0x3C, 0x00,
                       0x00, static_cast<char>(0xFF), 0x2F, 0x00};
  std::string m = std::string("MThd") + std::string("\0\0\0\x06\0\0\0\x01\0\x60", 10) + "MTrk";
  uint32_t n = static_cast<uint32_t>(track.size());
  m += static_cast<char>(n >> 24);
  m += static_cast<char>(n >> 16);
  m += static_cast<char>(n >> 8);
  m += static_cast<char>(n);
  return m + track;
}

std::string ResLine(int id, int kind, int format, int location, int nscOn, int nscLevel, int spcLevel, int silenceMs,
                    const std::string& path) {
  std::vector<std::string> f = {"RES", std::to_string(id), std::to_string(kind), std::to_string(format),
                                std::to_string(location), "1", "0", "0", "0", "0", std::to_string(nscOn),
                                std::to_string(nscLevel), std::to_string(spcLevel), "0", "0", "0", "0", "0",
                                std::to_string(silenceMs), "0", path};
  std::string line;
  for (size_t i = 0; i < f.size(); ++i) line += (i ? "\t" : "") + f[i];
  return line + "\n";
}

class ResourceBuild : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    settings.chip = "K720M100";
    code->outputExtension = ".oc";  // the shell's object suffix, which the resource objects share
    AddSource("main.asm", "NOP\n");
    resources = &project.AddNode("Resource");
    hello = Write("hello.wav", Wave(8000, 400));
    world = Write("world.wav", Wave(8000, 300));
    tune = Write("tune.mid", Melody());
    std::string text = "SVQRES\t1\nCHIP\tK720M100\n";
    text += ResLine(1, 2, 44, 0, 0, 0, 0, 0, hello);
    text += ResLine(2, 2, 44, 1, 1, 3, 0, 0, world);
    text += ResLine(3, 4, 0, 0, 0, 0, 0, 200, "");
    text += ResLine(4, 3, 9, 0, 0, 0, 0, 0, tune);
    text += "EQU\t1\t1\t1\tHello\nENT\t1\t1\t0\t0\t0\nENT\t3\t1\t0\t0\t0\nENT\t2\t1\t0\t0\t0\n";
    text += "EQU\t2\t0\t1\tTune\nENT\t4\t1\t0\t0\t0\n";
    qres = Write("Demo.qres", text);
    resources->files.Add(qres.c_str());
  }

  void Load() {
    Start();
    C_CUIniFile store(projectFile.path.c_str());
    build->LoadProjectOptions(&store);
  }

  std::string Dump() const {
    std::string all;
    for (const std::string& l : Lines()) all += l + "\n";
    return all;
  }

  C_HostProjectNode* resources = nullptr;
  std::string hello, world, tune, qres;
};

TEST_F(ResourceBuild, ConvertsEveryResourceWithItsWarnings) {
  Load();
  int result = build->Build(0, 0);
  EXPECT_TRUE(HasLine("2 : Warning: Equation (Hello) auto adjusted location from \"External\" to \"Internal\"")) << Dump();
  EXPECT_TRUE(HasLine("2 : Warning: Resource (world.wav) auto adjusted location from \"External\" to \"Internal\""));
  EXPECT_TRUE(HasLine("2 : Warning: Resource (world.wav) auto adjusted NSC from \"Level3\" to \"Off\""));
  EXPECT_EQ(result, 1) << Dump();
  for (const char* name : {"hello.wav", "world.wav", "tune.mid"}) {
    EXPECT_TRUE(pfs::IsRegularFile(Out(std::string(name) + ".rbf"))) << name << "\n" << Dump();
    EXPECT_TRUE(pfs::IsRegularFile(Out(std::string(name) + ".oc"))) << name;
  }
  EXPECT_TRUE(pfs::IsRegularFile(Out("SentenceList.oc"))) << Dump();
  EXPECT_TRUE(pfs::IsRegularFile(Out("EvpAddrTable.oc")));
}

}  // namespace
