// Resource converters with the converter-module stand-ins loaded by name: output names, records sent,
// up-to-date rules, the LMT/Ex/plain fallback, failures, event listing and the ".mid" route of other families
// (the K720 route is in melody_route_test.cpp).
#include <gtest/gtest.h>

#include <memory>

#include "base/file_helpers.h"
#include "platform/fs/fs.h"
#include "resources/elf_object_file.h"
#include "resources/tests/converter_fixture.h"

using namespace res_test;

// Converts small sounds, melodies, instruments and silences through the converter and compares
// three traces of the run: the output file, the text records the host window received and the
// calls each module logged. The output path argument works both ways: it carries a folder in and
// the path of the written file out. A conversion first decides whether the output is still
// current, then runs the module, then asks for events. Tests that convert twice therefore clear
// the logs or records in between, so that a later check sees only the second run.
TEST_F(ConverterTest, SoundBecomesTheChipFormatBesideItsName) {
  std::string wav = src.write("hello.wav", Wave(8000, 400));
  C_CUString outPath;
  ASSERT_TRUE(ToBinary("K722D", wav, outPath, 6));
  EXPECT_EQ(outPath.str(), out.file("hello.wav.rbf"));
  EXPECT_EQ(testsupport::ReadFile(outPath.str()).substr(0, 4), "KMPM");
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"Process " + wav + " ....."});
  // The pin-map part is there, so the LMT export is taken first.
  EXPECT_NE(logs.Read("CSND722X").find("ConvertResourceToBinaryByChipItemLMT K722D " + wav), std::string::npos);
  I_PrjStatResInfo* record = mgr.FindResInfo(wav.c_str());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetType(), 6);
  void* p = nullptr;
  record->QueryInfo(kStatInfo, &p);
  EXPECT_EQ(static_cast<I_PrjStatResUIDInfo*>(p)->GetValue3(), static_cast<int>(pfs::GetFileLength(outPath.str())));
}

// What follows the last separator of the given folder counts as a file name and is replaced. With
// "<out>/sub" the result is "<out>/hello.wav.rbf", so callers must end a folder with a separator.
// The null window and manager show that a conversion needs neither of them.
TEST_F(ConverterTest, OutputFolderWithoutSeparatorLosesItsLastPart) {
  std::string wav = src.write("hello.wav", Wave(8000, 100));
  std::unique_ptr<C_ResConverter> conv(C_ResConverterMgr::CreateConverter("K722D", nullptr, nullptr));
  C_CUString outPath((out.path() + "/sub").c_str());
  ASSERT_TRUE(conv->ConvertToBinary(wav.c_str(), outPath, "", 5, nullptr, nullptr));
  EXPECT_EQ(outPath.str(), out.file("hello.wav.rbf"));
}

TEST_F(ConverterTest, UpToDateOutputSkipsTheModule) {
  std::string wav = src.write("hello.wav", Wave(8000, 100));
  C_CUString outPath;
  ASSERT_TRUE(ToBinary("K722D", wav, outPath, 6));
  // Moves the source 100 seconds back, so the output just written is clearly newer. Without it
  // both files could carry the same time.
  SetAge(wav, -100);
  logs.Clear();
  host.records.clear();
  ASSERT_TRUE(ToBinary("K722D", wav, outPath, 6));
  std::string log = logs.Read("CSND722X");
  // The searched name is also the start of the LMT and Ex export names, so this one check rules
  // out all three.
  EXPECT_EQ(log.find("ConvertResourceToBinaryByChipItem"), std::string::npos) << log;
  // An up-to-date sound still asks for its events.
  EXPECT_NE(log.find("GetResourceEventInfo " + wav), std::string::npos) << log;
  // Even the "Process" line is missing, because it is sent only when a conversion really starts.
  EXPECT_TRUE(host.records.empty());
}

// A newer time alone does not make an output current: its first four bytes must also fit the type.
// The file here is newer than the source but begins with KPC8 instead of KMPM, so it is written
// again.
TEST_F(ConverterTest, OutputOfAnotherMagicIsConvertedAgain) {
  std::string wav = src.write("hello.wav", Wave(8000, 100));
  SetAge(wav, -100);
  out.write("hello.wav.rbf", "KPC8-another-type");
  C_CUString outPath;
  ASSERT_TRUE(ToBinary("K722D", wav, outPath, 6));
  EXPECT_EQ(testsupport::ReadFile(outPath.str()).substr(0, 4), "KMPM");
}

TEST_F(ConverterTest, SilenceKindIsConvertedOnlyWhenItsOutputIsMissing) {
  // A silence resource has no file of its own: the module makes the silence from the name.
  std::string wav = src.file("{100}.sil");
  std::string old = out.write("{100}.sil.rbf", "old output");
  // There is no source whose time could be compared, so even an output 1000 seconds old has to
  // count as current.
  SetAge(old, -1000);
  C_CUString outPath;
  ASSERT_TRUE(ToBinary("K722D", wav, outPath, 11));
  // Unchanged bytes prove that the module did not write the file, which the return value alone
  // would not show.
  EXPECT_EQ(testsupport::ReadFile(old), "old output");
  // An up-to-date silence does not ask the module for event information.
  EXPECT_EQ(logs.Read("CSND722X"), "");
  pfs::RemoveTree(old);
  ASSERT_TRUE(ToBinary("K722D", wav, outPath, 11));
  EXPECT_NE(testsupport::ReadFile(old), "old output");
  // The limit is 200 bytes. The old text had only 10, so a leftover or nearly empty file cannot
  // pass.
  EXPECT_GT(pfs::GetFileLength(old), 800u / 4);
  // Converting it neither asks for events nor warns that there are none.
  const std::string log = logs.Read("CSND722X");
  EXPECT_EQ(log.find("GetResourceEventInfo"), std::string::npos) << log;
  // Comparing the whole list, not just searching it, also catches an extra warning record.
  EXPECT_EQ(host.Texts(), std::vector<std::string>{"Process " + wav + " ....."});
}

// The exports are tried from the most to the least specific, and the first one the module has is
// used. The melody module therefore logs the Ex call and the instrument module the plain one. A
// module without the newer exports must still convert.
TEST_F(ConverterTest, ExportFallbackLmtThenExThenPlain) {
  // T744x has no LMT export, CIns744x neither LMT nor Ex.
  std::string mid = src.write("tune.mid", Melody(1, {3}, {}));
  C_CUString outPath;
  ASSERT_TRUE(ToBinary("K722D", mid, outPath, 9));
  EXPECT_NE(logs.Read("T744X").find("ConvertResourceToBinaryByChipItemEx K722D " + mid), std::string::npos);
  std::string ins = src.write("piano.ins", "INS744\nCHIP K744A\nBLOCK AUDIO _P 01 02\n");
  ASSERT_TRUE(ToBinary("K722D", ins, outPath, 10));
  EXPECT_NE(logs.Read("CINS744X").find("ConvertResourceToBinaryByChipItem K722D " + ins), std::string::npos);
  // The output is just the two bytes listed in the BLOCK line, so the plain export's result
  // reaches the file with nothing added.
  EXPECT_EQ(testsupport::ReadFile(outPath.str()), "\x01\x02");
}

// The extension is checked before a module is chosen. The error names the full source path, and
// the empty logs show that neither the sound nor the melody module was called.
TEST_F(ConverterTest, UnknownExtensionIsReportedWithoutLoadingAModule) {
  std::string res = src.write("note.txt", "text");
  C_CUString outPath;
  EXPECT_FALSE(ToBinary("K722D", res, outPath, 0));
  EXPECT_TRUE(host.Has("Error: File extension of " + res + " is not supported!")) << ::testing::PrintToString(host.Texts());
  EXPECT_EQ(logs.Read("CSND722X"), "");
  EXPECT_EQ(logs.Read("T744X"), "");
}

TEST_F(ConverterTest, FailedConversionLeavesNoOutputForTheNextBuild) {
  std::string bad = src.write("broken.wav", "RIFF-not-a-sound");
  std::string stale = out.write("broken.wav.rbf", "stale");
  // The old output is older than the source, so the conversion is attempted and its failure path
  // is reached.
  SetAge(stale, -100);
  C_CUString outPath;
  EXPECT_FALSE(ToBinary("K722D", bad, outPath, 5));
  EXPECT_TRUE(host.Has("Error: Convert " + bad + " failed!!"));
  // The old output must go as well. If it stayed, a later build could link data that no longer
  // matches the source.
  EXPECT_FALSE(pfs::FileExists(stale));
  // A later build converts again instead of taking the output as up to date.
  host.records.clear();
  // The records were cleared above, so the "Process" line found next can only come from this
  // second attempt.
  EXPECT_FALSE(ToBinary("K722D", bad, outPath, 5));
  EXPECT_TRUE(host.Has("Process " + bad + " ....."));
}

TEST_F(ConverterTest, EventInstrumentAndDrumLines) {
  std::string mid = src.write("tune.mid", Melody(7, {1, 5}, {2, 3}));
  C_CUString outPath;
  ASSERT_TRUE(ToBinary("K722D", mid, outPath, 9));
  std::vector<std::string> texts = host.Texts();
  ASSERT_EQ(texts.size(), 5u) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts[0], "Process " + mid + " .....");
  // Each event is shown as a pair of three-digit numbers, here n and n + 9: event 1 gives 001-010
  // and event 7 gives 007-016.
  EXPECT_EQ(texts[1], "--> Event(s) defined: 001-010 002-011 003-012 004-013 005-014 006-015 007-016 ");
  // The 22 blanks are as wide as "--> Event(s) defined: ". Seven events fill the first line, so
  // the continuation line holds its indentation and nothing else.
  EXPECT_EQ(texts[2], std::string(22, ' '));
  EXPECT_EQ(texts[3], "--> Instrument(s) used: 001 005 ");
  EXPECT_EQ(texts[4], "--> Drum(s) used: 002 003 ");
}

// Both chips ask the module whether the melody is filtered, but only K744 turns the answer into a
// warning. The log checks matter: without them the first half would also pass if the question were
// never asked.
TEST_F(ConverterTest, NotFilteredMelodyWarnsOnlyForK744) {
  std::string mid = src.write("tune.mid", Melody(0, {}, {}));
  C_CUString outPath;
  ASSERT_TRUE(ToBinary("K722D", mid, outPath, 9));
  EXPECT_FALSE(host.Has("Warning: " + mid + " is not filtered!"));
  EXPECT_NE(logs.Read("T744X").find("IsFiltered " + mid), std::string::npos);
  logs.Clear();
  std::unique_ptr<C_ResConverter> conv(C_ResConverterMgr::CreateConverter("K744A100", host.hwnd, &mgr));
  // The first conversion left a file path in this variable, so it is set back to the folder before
  // it is used again.
  outPath.Assign(Out().c_str());
  // The result is not checked, since only the warning and the logged question count here.
  conv->ConvertToApp(mid.c_str(), outPath, "", 9, nullptr);
  EXPECT_TRUE(host.Has("Warning: " + mid + " is not filtered!"));
  EXPECT_NE(logs.Read("T744X").find("IsFiltered " + mid), std::string::npos);
}

// K782A melodies go through the same T744X module and its Ex export, and the output keeps the MThd
// start of a standard MIDI file.
TEST_F(ConverterTest, OtherFamiliesKeepTheFormatsMelodyModule) {
  std::string mid = src.write("tune.mid", Melody(1, {2}, {}));
  C_CUString outPath;
  ASSERT_TRUE(ToBinary("K782A", mid, outPath, 9));
  EXPECT_NE(logs.Read("T744X").find("ConvertResourceToBinaryByChipItemEx K782A"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(outPath.str()).substr(0, 4), "MThd");
}

TEST_F(ConverterTest, K744WritesAssemblerTextOfTheRbf) {
  std::string wav = src.write("hi.wav", Wave(8000, 50));
  std::unique_ptr<C_ResConverter> conv(C_ResConverterMgr::CreateConverter("K744A100", host.hwnd, nullptr));
  C_CUString outPath(Out().c_str());
  ASSERT_TRUE(conv->ConvertToApp(wav.c_str(), outPath, "", 5, nullptr));
  EXPECT_EQ(outPath.str(), out.file("hi.wav.app"));
  std::string text = testsupport::ReadFile(outPath.str());
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the CHIP line.
  EXPECT_EQ(text.rfind("    CHIP 65816\r\n", 0), 0u) << text;
  // The public label is an underscore plus the file name in upper case, with the dot kept: hi.wav
  // becomes _HI.WAV.
  EXPECT_NE(text.find("    PUBLIC  _HI.WAV\r\n"), std::string::npos);
  EXPECT_FALSE(pfs::FileExists(out.file("hi.wav.rbf")));
}

TEST_F(ConverterTest, FormatInformationLivesWhileAHolderDoes) {
  // Counts are compared with this starting value, because other holders may already exist in the
  // process.
  int before = C_ResFormatInfoReader::UseCount();
  {
    std::unique_ptr<C_ResConverter> conv(C_ResConverterMgr::CreateConverter("K722D", nullptr, nullptr));
    EXPECT_EQ(C_ResFormatInfoReader::UseCount(), before + 1);
    EXPECT_NE(C_ResFormatInfoReader::GetFormatInfo(nullptr), nullptr);
  }
  EXPECT_EQ(C_ResFormatInfoReader::UseCount(), before);
}

// Modules are kept by path: the same path gives the same handle and leaves the count at 1, while a
// second module raises it to 2. The folder is joined directly to the file name, so it has to end
// with a separator.
TEST_F(ConverterTest, ConverterModulesAreLoadedOnceAndKept) {
  C_ConverterModules modules;
  const std::string folder = GetModuleDirectory(1).str();
  HMODULE first = modules.Get(folder + "CSnd722x.dll", "Resource converter", nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(modules.Get(folder + "CSnd722x.dll", "Resource converter", nullptr), first);
  EXPECT_EQ(modules.Count(), 1u) << "the second use takes the loaded module";
  EXPECT_NE(modules.Get(folder + "Tunewright.dll", "Resource converter", nullptr), nullptr);
  EXPECT_EQ(modules.Count(), 2u);
  EXPECT_EQ(modules.Get(folder + "Missing.dll", "Resource converter", nullptr), nullptr);
  EXPECT_EQ(modules.Count(), 2u) << "a failed load is not kept";
}

TEST_F(ConverterTest, K744ObjectOfAResource) {
  std::string wav = src.write("hi.wav", Wave(8000, 50));
  std::unique_ptr<C_ResConverter> conv(C_ResConverterMgr::CreateConverter("K744A100", host.hwnd, nullptr));
  std::string obj = out.file("hi.wav.oc");
  ASSERT_TRUE(conv->ConvertToObject(wav.c_str(), obj.c_str(), "", 5, nullptr));
  S_ObjImage img;
  ASSERT_TRUE(ReadObjectImage(testsupport::ReadFile(obj), img));
  bool audio = false;
  // One non-empty AUDIO_DATA section is enough. An empty section of that name does not count, as
  // it would mean the sound bytes never reached the object.
  for (const auto& s : img.sections) audio |= s.name == "AUDIO_DATA" && !s.contents.empty();
  EXPECT_TRUE(audio);
  // The intermediate binary is gone.
  EXPECT_FALSE(pfs::FileExists(wav + ".rbf"));
}
