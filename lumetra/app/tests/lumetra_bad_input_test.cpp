// The batch import against damaged inputs and awkward output paths: each case ends with its exit status and
// message, and leaves the target and the output as they were, byte for byte (or writes where it should).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/byte_order.h"
#include "lumetra/app/lmt_samples.h"
#include "lumetra/app/tests/standin_test_util.h"

// Starts the built Lumetra program as a child process on damaged or awkward files and checks its
// exit code, its printed text and the files it leaves behind. A separate process lets a run that
// hangs be killed and reported, which matters for the FIFO cases. The fixture makes one good
// effect file and one good tone and keeps their bytes in strings; the tests patch copies of these,
// write them under the names passed to the program and compare afterwards. The child gets the
// test's own environment through environ.
extern char** environ;

namespace {

using namespace lmttest;

// The code stays -1 when the program could not be started or was ended by a signal, so neither can
// be taken for an exit status, which runs from 0 to 255.
struct RunResult {
  int code = -1;  // -2: still running after the time allowed (killed)
  std::string said;  // standard output and standard error together
};

// Runs bin/Lumetra, killing it when it has not ended within the time allowed.
RunResult RunLumetra(const std::string& folder, const std::vector<std::string>& args) {
  const std::string program = pfs::JoinPath(BinDir(), "Lumetra"), log = pfs::JoinPath(folder, "said.txt");
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of all, so all must not change until the program is
  // started. The null after them marks the end of the list.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty, so a program that reads it sees the end at once and does not wait for
  // the terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the open of descriptor 1. Sharing that one open file gives both streams a common
  // write position; opened twice, they would write over each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  RunResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    bool ended = false;
    // 300 waits of 50 ms allow about 15 seconds.
    for (int i = 0; i < 300 && !ended; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
      else usleep(50000);
    }
    if (!ended) {
      kill(pid, SIGKILL);
      // Collects the killed child, so that no zombie is left and the log is no longer being
      // written when it is read below.
      waitpid(pid, &status, 0);
      result.code = -2;
    } else {
      result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  result.said = ReadText(log);
  return result;
}

// Offset of the first chunk with the id in a RIFF file, or npos.
size_t ChunkOffset(const std::string& riff, const char* id) {
  // The chunks begin after the 12 bytes of "RIFF", size and form type.
  size_t at = 12;
  while (at + 8 <= riff.size()) {
    if (riff.compare(at, 4, id) == 0) return at;
    const uint32_t size = LeReader::U32At(reinterpret_cast<const uint8_t*>(riff.data() + at + 4));
    // Chunk data is padded to an even length. A chunk at 12 with 16 bytes of data leads to 12 + 8
    // + 16 = 36; one with 5 bytes is followed by a pad byte, so 6 are skipped.
    at += 8 + size + (size & 1);
  }
  return std::string::npos;
}

// Overwrites four bytes in place, lowest byte first as RIFF stores them. The string must already
// reach to at + 4.
void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

void PutU16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}

// Uses lstat, so a link is reported as a link and not as the file it points to. A missing path
// gives 0, which matches no file type.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

class BadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("lmtbad", m_dir));
    ASSERT_TRUE(LMTMakeSampleWio(Path("sample.wio")));
    ASSERT_TRUE(LMTMakeToneWave(Path("tone.wav"), 2 * S_LMTSampleLayout::kSamples, S_LMTSampleLayout::kRate, 660.0));
    m_wio = ReadText(Path("sample.wio"));
    m_wav = ReadText(Path("tone.wav"));
    ASSERT_FALSE(m_wio.empty());
    ASSERT_FALSE(m_wav.empty());
  }
  void TearDown() override {
    ::chmod(Path("out.wio").c_str(), 0644);
    pfs::RemoveTree(m_dir);
  }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) { ASSERT_TRUE(pfs::WriteFileAtomic(Path(name), bytes)); }
  // The sample .wio cut four bytes into the header of a chunk.
  std::string CutInHeader(const char* id) const {
    const size_t at = ChunkOffset(m_wio, id);
    EXPECT_NE(at, std::string::npos) << id;
    // Keeps the four letters of the id and drops the size after them. A missing chunk gives an
    // empty string, because npos + 4 would wrap round to 3.
    return m_wio.substr(0, at == std::string::npos ? 0 : at + 4);
  }
  std::string m_dir, m_wio, m_wav;
};

TEST_F(BadInputTest, DamagedInputsAndUnwritableOutputsFailAndChangeNothing) {
  // The files are made by prepare, just before the case runs, because all cases share the same
  // three names.
  struct Case {
    const char* name;
    std::function<void()> prepare;  // makes target.wio, import.wav and out.wio (or what stands in their place)
    std::string message;            // its path parts are names in the folder
    const char* messageFile;
  };
  const std::string wio = m_wio, wav = m_wav;
  // The returned function holds its own copies of the bytes, so nothing is written until the
  // case's turn comes.
  auto files = [this](const std::string& target, const std::string& import) {
    return [this, target, import] {
      Put("target.wio", target);
      Put("import.wav", import);
      Put("out.wio", "previous output");
    };
  };
  std::string riffSize = wio, rateZero = wav, alignZero = wav, importRiffSize = wav, dataCut = wav;
  PutU32(riffSize, 4, 0xFFFFFFFFu);
  PutU32(importRiffSize, 4, 0xFFFFFFFFu);
  const size_t fmt = ChunkOffset(wav, "fmt ");
  ASSERT_NE(fmt, std::string::npos);
  // The chunk's data starts 8 bytes after its id. In it the sample rate stands at byte 4 and the
  // block align at byte 12.
  PutU32(rateZero, fmt + 8 + 4, 0);
  PutU16(alignZero, fmt + 8 + 12, 0);
  // Leaves the id and a single byte of the size field.
  dataCut = wav.substr(0, ChunkOffset(wav, "data") + 5);
  const std::string loadTarget = "Fail to load target file : ", loadWave = "Fail to load wave form from file : ";
  const std::vector<Case> cases = {
      {"wio cut in the WIOD header", files(CutInHeader("WIOD"), wav), loadTarget, "target.wio"},
      {"wio cut in the LMTI header", files(CutInHeader("LMTI"), wav), loadTarget, "target.wio"},
      {"wio cut in the cue header", files(CutInHeader("cue "), wav), loadTarget, "target.wio"},
      {"wio cut in the LIST header", files(CutInHeader("LIST"), wav), loadTarget, "target.wio"},
      {"wio with a RIFF size past the end", files(riffSize, wav), loadTarget, "target.wio"},
      {"wave with sample rate 0", files(wio, rateZero), loadWave, "import.wav"},
      {"wave with block align 0", files(wio, alignZero), loadWave, "import.wav"},
      {"wave with a RIFF size past the end", files(wio, importRiffSize), loadWave, "import.wav"},
      {"wave cut in the data header", files(wio, dataCut), loadWave, "import.wav"},
      {"import is a FIFO",
       [&] {
         files(wio, wav)();
         std::remove(Path("import.wav").c_str());
         // Nothing ever opens the other end, so a plain blocking open would wait for good. The
         // program has to turn the FIFO down and still end with code 1.
         ASSERT_EQ(::mkfifo(Path("import.wav").c_str(), 0600), 0);
       },
       loadWave, "import.wav"},
      {"target is a FIFO",
       [&] {
         files(wio, wav)();
         std::remove(Path("target.wio").c_str());
         ASSERT_EQ(::mkfifo(Path("target.wio").c_str(), 0600), 0);
       },
       loadTarget, "target.wio"},
      {"output is read-only",
       [&] {
         files(wio, wav)();
         ::chmod(Path("out.wio").c_str(), 0444);
       },
       "Fail to save to file : ", "out.wio"},
      {"output is a folder",
       [&] {
         files(wio, wav)();
         std::remove(Path("out.wio").c_str());
         ASSERT_TRUE(pfs::CreateFolderTree(Path("out.wio")));
       },
       "Fail to save to file : ", "out.wio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::chmod(Path("out.wio").c_str(), 0644);
    // The previous case may have left a file or a folder here, so it is removed as a tree, after
    // its mode was made writable again.
    pfs::RemoveTree(Path("out.wio"));
    c.prepare();
    // Reading a FIFO without a writer would block the test itself, so the target's bytes are
    // neither read nor compared in these cases.
    const bool fifo = S_ISFIFO(ModeOf(Path("target.wio"))) || S_ISFIFO(ModeOf(Path("import.wav")));
    const std::string target = fifo ? "" : ReadText(Path("target.wio"));
    const std::string output = ReadText(Path("out.wio"));
    const mode_t outputMode = ModeOf(Path("out.wio"));
    const RunResult r = RunLumetra(m_dir, {"-t", Path("target.wio"), "-i", Path("import.wav"), "-o", Path("out.wio")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.said.find(c.message + Path(c.messageFile) + "\n"), std::string::npos) << r.said;
    // The success line starts with a capital S, so the "Fail to save to" messages do not match it.
    EXPECT_EQ(r.said.find("Save to"), std::string::npos) << r.said;
    if (!fifo) {
      EXPECT_EQ(ReadText(Path("target.wio")), target);
    }
    EXPECT_EQ(ReadText(Path("out.wio")), output);
    // The mode includes the file type, so this also shows that a folder is still a folder and a
    // read-only file still read-only.
    EXPECT_EQ(ModeOf(Path("out.wio")), outputMode);
    // Removes plain files and FIFOs alike, so that the next case can write its own and the listing
    // at the end finds neither name.
    std::remove(Path("target.wio").c_str());
    std::remove(Path("import.wav").c_str());
  }
  // Nothing half-written is left beside the output.
  for (const pfs::FindEntry& e : pfs::ListFolder(m_dir))
    EXPECT_TRUE(e.name == "sample.wio" || e.name == "tone.wav" || e.name == "said.txt" || e.name == "out.wio")
        << e.name;
}

TEST_F(BadInputTest, OutputsAreWrittenWhereAskedAndKeepWhatSurroundsThem) {
  Put("target.wio", m_wio);
  Put("import.wav", m_wav);
  const std::vector<std::string> base = {"-t", Path("target.wio"), "-i", Path("import.wav"), "-o"};
  auto run = [&](const std::string& output) {
    std::vector<std::string> args = base;
    args.push_back(output);
    return RunLumetra(m_dir, args);
  };
  // Through a link: the file it points at is written, the link stays.
  Put("real.wio", "old");
  // The link's text is relative and is resolved from the folder that holds the link.
  ASSERT_EQ(::symlink("real.wio", Path("link.wio").c_str()), 0);
  RunResult r = run(Path("link.wio"));
  EXPECT_EQ(r.code, 0) << r.said;
  EXPECT_TRUE(S_ISLNK(ModeOf(Path("link.wio"))));
  // The old text is gone and a RIFF file stands in its place, so the write went through the link.
  EXPECT_EQ(ReadText(Path("real.wio")).compare(0, 4, "RIFF"), 0);
  // A replaced file keeps its mode.
  Put("shared.wio", "old");
  ::chmod(Path("shared.wio").c_str(), 0640);
  r = run(Path("shared.wio"));
  EXPECT_EQ(r.code, 0) << r.said;
  // The mask drops the file type bits and leaves the permission bits.
  EXPECT_EQ(ModeOf(Path("shared.wio")) & 07777, 0640u);
  EXPECT_EQ(ReadText(Path("shared.wio")).compare(0, 4, "RIFF"), 0);
  // A file whose name differs only in case is not the one asked for.
  Put("Notes.WIO", "unrelated");
  r = run(Path("notes.wio"));
  EXPECT_EQ(r.code, 0) << r.said;
  EXPECT_NE(r.said.find("Save to " + Path("notes.wio") + "\n"), std::string::npos) << r.said;
  EXPECT_EQ(ReadText(Path("Notes.WIO")), "unrelated");
  EXPECT_EQ(ReadText(Path("notes.wio")).compare(0, 4, "RIFF"), 0);
  // Every run named an output, so the target must still hold its first bytes after all of them.
  EXPECT_EQ(ReadText(Path("target.wio")), m_wio);
}

}  // namespace
