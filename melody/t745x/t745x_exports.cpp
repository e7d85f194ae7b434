// Exports of T745x: chip defaults, filtering into melody binaries or MIDI, file checks, event info, asm text, preview.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/cu_path.h"
#include "base/text_utils.h"
#include "melody/t745x/cmf746.h"
#include "melody/t745x/melody_reporter.h"
#include "melody/t745x/midi_event_info.h"
#include "melody/t745x/midi_filter_variants.h"
#include "melody/t745x/midi_preview.h"
#include "melody/t745x/prj_stat_sink.h"
#include "platform/core/wintypes.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/profile/profile.h"

namespace {

// The chip names of key "Series" in section "Chip" of the filter configuration.
bool ChipInSeries(const std::string& chip) {
  char buf[1024] = {0};
  GetPrivateProfileString("Chip", "Series", "", buf, sizeof buf, C_MidiFilter::ConfigPath().c_str());
  std::string value(buf);
  // Whatever follows a semicolon in the value is a remark and would otherwise end up in the last
  // chip name.
  size_t semi = value.find(';');
  if (semi != std::string::npos) value.resize(semi);
  C_CUStringList list;
  SplitToStringList(value.c_str(), list);
  return FindInStringList(chip.c_str(), &list) >= 0;
}

std::string ReplaceExtension(const std::string& path, const char* ext) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.find_last_of('.');
  // A dot counts as the start of an extension only after the last slash: out/song.mid becomes
  // out/song.log, while out.v2/song becomes out.v2/song.log.
  std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? path.substr(0, dot) : path;
  return stem + "." + ext;
}

// Does the work of both filter exports and returns a kMelody code. The checks run from cheap to
// costly, and the output is written only after the filter run and the conversion have succeeded.
// The stream goes to the compressed writer alone.
int Filter(HWND window, const char* source, const char* output, tagMidiFilterSettings* record,
           I_MelodyAudioStream* stream) {
  // Declared before the filter, which keeps a pointer to it, so that it is destroyed after the
  // filter.
  C_MelodyReporter reporter(window, source, C_MelodyReporter::kDefaultLimit);
  reporter.ReportStart();
  if (record == nullptr || output == nullptr) {
    reporter.Report(kMelodyInternalError);
    return kMelodyInternalError;
  }
  const std::string chip = ChipNameOf(*record);
  if (!ChipInSeries(chip)) {
    reporter.Report(kMelodyCantConvert);
    return kMelodyCantConvert;
  }
  // A new output file is made only if the record allows it; an existing one may be replaced either
  // way.
  if (!pfs::FileExists(output) && record->createOutput == 0) return kMelodyCantOpen;
  std::unique_ptr<C_MidiFilter> filter(CreateMidiFilterFor(chip.c_str(), &reporter));
  if (!filter) {
    // Listed in the configuration but without a filter class: it cannot be converted.
    reporter.Report(kMelodyCantConvert);
    reporter.ReportSummary();
    return kMelodyCantConvert;
  }
  // Has to be set before the log is written, because WriteLog gives up on an empty path. The log
  // lands beside the output under the same name.
  filter->SetLogPath(ReplaceExtension(output, "log").c_str());
  int code = filter->Run(source, record);
  if (code != kMelodyOk) {
    reporter.Report(code);
    reporter.ReportSummary();
    return code;
  }
  // Format 0 means a single track by the MIDI file standard, and both ways of writing below start
  // from that form.
  if (!filter->ConvertFile(0)) {
    reporter.Report(kMelodyFormatError);
    reporter.ReportSummary();
    return kMelodyFormatError;
  }
  // Done on the file in memory before the choice of writer, so compressed and plain MIDI output
  // both lose the silence.
  if (record->RemoveSilence) filter->File()->RemoveLeadingSilence();
  bool written = true;
  if (record->CompressedFormat) {
    std::unique_ptr<C_CompressedMidi> writer(CreateMelodyWriterFor(chip, filter->File(), record, &reporter, stream));
    if (writer) written = writer->Write(output);
  } else {
    written = filter->SaveMidi(output);
  }
  if (!written) reporter.Report(kMelodyCantWrite);
  reporter.ReportSummary();
  return written ? kMelodyOk : kMelodyCantWrite;
}

// The asm symbol of a destination: its file name with extension, upper-cased, blanks as '*',
// '(' as '_', ')' dropped.
std::string AsmSymbol(const char* destination) {
  // For example, "my tune (1).mid" becomes MY*TUNE*_1.MID.
  C_CUPath path(destination);
  std::string name = path.GetFileNameAndExt().GetString();
  std::string symbol;
  // The cast to unsigned char further down matters for bytes from 0x80 on, which may be negative
  // as char and are then not valid input for toupper.
  for (char c : name) {
    if (c == ' ')
      symbol.push_back('*');
    else if (c == '(')
      symbol.push_back('_');
    else if (c != ')')
      symbol.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return symbol;
}

// Steps shared by ConvertResource and ConvertResourceToBinary: the MIDI file beside the source
// named like the destination is read and its events are collected.
bool CollectFromMidiBesideSource(HWND window, const char* source, const char* destination, void* statRecord) {
  // Null paths become empty strings, so the path objects are never built from null.
  C_CUPath src(source ? source : "");
  C_CUPath dst(destination ? destination : "");
  // Nothing is put between the two parts, so the folder string has to bring its own separator.
  std::string midi = std::string(src.GetFolder().GetString()) + dst.GetFileName().GetString();
  C_MelodyReporter reporter(window, midi.c_str(), C_MelodyReporter::kDefaultLimit);
  // The plain base class is enough, since the file is just loaded and converted and no chip
  // settings are applied.
  C_MidiFilter filter(&reporter);
  if (!filter.LoadMidi(midi.c_str())) {
    reporter.Report(kMelodyCantRead);
    return false;
  }
  if (!filter.ConvertFile(0)) {
    reporter.Report(kMelodyFormatError);
    return false;
  }
  C_MidiEventInfo info;
  // A null record gives a null sink, which is passed on as it is. The smart pointer frees the sink
  // but not the caller's record.
  std::unique_ptr<I_MelodyStatSink> sink(MakePrjStatSink(statRecord));
  info.CollectEventInfo(*filter.File(), sink.get());
  return true;
}

}  // namespace

// The record is both input and output: its chip name selects the filter, then the whole record is
// overwritten with that filter's settings. On a null record or an unknown chip it returns 0 and
// leaves the record as it was.
TOOLSET_EXPORT int Initial(tagMidiFilterSettings* record) {
  if (record == nullptr) return 0;
  const std::string chip = ChipNameOf(*record);
  std::unique_ptr<C_MidiFilter> filter(CreateMidiFilterFor(chip.c_str(), nullptr));
  if (!filter) return 0;
  std::memset(filter->Settings().chipName, 0, sizeof filter->Settings().chipName);
  // Copies at most 31 characters over the zeroed field, so the last byte remains a terminator. A
  // name filling all 32 bytes loses its last character.
  std::memcpy(filter->Settings().chipName, chip.data(), chip.size() < 31 ? chip.size() : 31);
  filter->LoadDefaults();
  *record = filter->Settings();
  return 1;
}

// "_CreateInstance@4": the platform's lookup maps the decorated name to this export.
TOOLSET_EXPORT void* CreateInstance(const char* chipName) { return CreateMidiFilterFor(chipName, nullptr); }

TOOLSET_EXPORT int MidiFilter(HWND window, const char* source, const char* output, tagMidiFilterSettings* record) {
  // Callers reach this through a library export and cannot be expected to handle C++ exceptions,
  // so any exception becomes an error code.
  try {
    return Filter(window, source, output, record, nullptr);
  } catch (...) {
    return kMelodyInternalError;
  }
}

// Differs from MidiFilter only in the stream, which comes into play when the record asks for the
// compressed format.
TOOLSET_EXPORT int FilterWithAudioStream(HWND window, const char* source, const char* output,
                                         tagMidiFilterSettings* record, I_MelodyAudioStream* stream) {
  try {
    return Filter(window, source, output, record, stream);
  } catch (...) {
    return kMelodyInternalError;
  }
}

// 0 means either no mark or an unreadable file; only the second is also reported to the window.
TOOLSET_EXPORT int IsFiltered(HWND window, const char* path) {
  C_MelodyReporter reporter(window, path, C_MelodyReporter::kDefaultLimit);
  C_MidiFilter filter(&reporter);
  if (!filter.LoadMidi(path)) {
    reporter.Report(kMelodyCantRead);
    return 0;
  }
  return filter.HasFilterMark() ? 1 : 0;
}

TOOLSET_EXPORT int GetMidiInfo(const char* path, int* out) {
  // The caller provides room for three ints. They are zeroed before loading, so a failed load
  // leaves zeros and not old values. With a null pointer the call just tells whether the file
  // loads.
  if (out) out[0] = out[1] = out[2] = 0;
  C_MidiFileEx file(path);
  if (!file.LoadFile()) return 0;
  if (out) {
    out[0] = file.GetFormat();
    out[1] = file.GetDivision();
    out[2] = static_cast<int>(file.GetTempo());
  }
  return 1;
}

// "_GetFormat@8".
TOOLSET_EXPORT int GetFormat(const char* path, int* out) {
  C_MidiFileEx file(path);
  if (!file.LoadFile()) return 0;
  // Written only after a successful load; on failure the caller's value is left alone.
  if (out) *out = file.GetFormat();
  return 1;
}

TOOLSET_EXPORT int GetResourceEventInfo(HWND window, void* /*chip*/, const char* path, void* statRecord) {
  C_MelodyReporter reporter(window, path, C_MelodyReporter::kDefaultLimit);
  C_MidiFileEx file(path);
  if (!file.LoadFile()) {
    reporter.Report(kMelodyCantRead);
    return 0;
  }
  C_MidiEventInfo info;
  std::unique_ptr<I_MelodyStatSink> sink(MakePrjStatSink(statRecord));
  // The events are collected from the file as loaded, without the conversion to format 0 that the
  // two convert exports make first.
  info.CollectEventInfo(file, sink.get());
  return 1;
}

TOOLSET_EXPORT int ConvertResource(HWND window, tagMidiFilterSettings* /*record*/, const char* source,
                                   const char* destination, void* statRecord) {
  // The MIDI file serves the statistics only; the bytes written below come from the source. If it
  // cannot be loaded or converted, the export stops before any output is made.
  if (!CollectFromMidiBesideSource(window, source, destination, statRecord)) return 0;
  std::string bytes;
  if (!pfs::ReadFileBytes(source, bytes)) return 0;
  const std::string symbol = AsmSymbol(destination);
  std::string text;
  text += "    SYMBOLS\r\n";
  text += "    PUBLIC  " + symbol + "\r\n";
  text += "    AUDIO_DATA:      SECTION\r\n";
  text += symbol + ":\r\n";
  // Just large enough: the longest item is the 12-character row start with two hex digits and H,
  // 15 characters and the terminator.
  char item[16];
  // Writes eight bytes to a row, so ten bytes give a row of eight and a row of two. An empty
  // source leaves just the header lines and the label.
  for (size_t i = 0; i < bytes.size(); i += 8) {
    for (size_t k = i; k < i + 8 && k < bytes.size(); ++k) {
      // The first byte of a row brings the DB directive, the others a comma. The cast keeps a byte
      // such as 0x80 from being sign-extended into eight hex digits, which would not fit the
      // buffer.
      std::snprintf(item, sizeof item, k == i ? "    DB      %02XH" : ", %02XH",
                    static_cast<unsigned char>(bytes[k]));
      text += item;
    }
    text += "\r\n";
  }
  return pfs::WriteFileAtomic(destination, text, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable) ? 1 : 0;
}

// Collects statistics as ConvertResource does but copies the source bytes unchanged, and it tells
// the user in a message box when reading or writing them fails.
TOOLSET_EXPORT int ConvertResourceToBinary(HWND window, tagMidiFilterSettings* /*record*/, const char* source,
                                           const char* destination, void* statRecord) {
  if (!CollectFromMidiBesideSource(window, source, destination, statRecord)) return 0;
  std::string bytes;
  if (!pfs::ReadFileBytes(source, bytes)) {
    MessageBox(window, "Can't open input file.", "T745x", MB_OK);
    return 0;
  }
  if (!pfs::WriteFileAtomic(destination, bytes, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable)) {
    MessageBox(window, "Can't open output file.", "T745x", MB_OK);
    return 0;
  }
  return 1;
}

TOOLSET_EXPORT int Preview(HWND window, const char* path, const unsigned* startPercent) {
  return melody_preview::Preview(window, path, startPercent);
}

TOOLSET_EXPORT int StopPreview(int /*unused*/) { return melody_preview::StopPreview(); }

TOOLSET_EXPORT int IsPreviewing() { return melody_preview::IsPreviewing(); }

TOOLSET_EXPORT int GetResourceInfo(const char* path, int** out) { return melody_preview::GetResourceInfo(path, out); }

// The library's end stops a running preview.
__attribute__((destructor)) static void T745xUnload() { melody_preview::Shutdown(); }
