// Build report: header, per-file instruments/events/pins, power ratios, index sections, sources and placement.
#include "project/prj_stat_info_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "audio/action_event_mgr.h"
#include "audio/resource_type.h"
#include "base/cu_path.h"
#include "base/cu_time.h"
#include "base/messages.h"
#include "base/path_text.h"
#include "base/safe_file.h"
#include "platform/sys/clock.h"
#include "project/lumetra_pin_map_info_mgr.h"

namespace {

const std::string kDashes(79, '-');

// Formats into a fixed buffer of 2048 bytes, so a text longer than 2047 bytes is cut there. The
// attribute lets the compiler check the arguments against the format, as it does for printf.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...) {
  char buf[2048];
  va_list a;
  va_start(a, format);
  vsnprintf(buf, sizeof buf, format, a);
  va_end(a);
  return buf;
}

void Put(FILE* f, const std::string& s) { fputs(s.c_str(), f); }

void PutF(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PutF(FILE* f, const char* format, ...) {
  va_list a;
  va_start(a, format);
  vfprintf(f, format, a);
  va_end(a);
}

void SectionTitle(FILE* f, const char* title) { Put(f, kDashes + "\n  " + title + "\n" + kDashes + "\n"); }

// The extension cu_path::SplitDriveDirNameExt gives the text: from the last dot of the part after the drive
// and the last separator (separators inside double-byte characters do not count).
std::string_view SplitExt(std::string_view path, bool* hasDrive) {
  // The scan starts after a drive of the form "C:", so its colon is never part of the name.
  // Without a separator the name starts right there. The result keeps its dot, and is empty when
  // the name has no dot.
  size_t pos = 0;
  *hasDrive = path.size() >= 2 && path[1] == ':';
  if (*hasDrive) pos = 2;
  size_t nameStart = pos;
  bool high = false;
  for (char c : path) high |= static_cast<unsigned char>(c) >= 0x80;
  if (!high) {
    // Without double-byte characters the name part starts after the last separator.
    for (size_t i = path.size(); i > pos; --i)
      if (path[i - 1] == '\\' || path[i - 1] == '/') {
        nameStart = i;
        break;
      }
    std::string_view rest = path.substr(nameStart);
    size_t dot = rest.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : rest.substr(dot);
  }
  // This path walks forward because a byte can only be told from the second half of a double-byte
  // character by reading from the front. In code pages such as Shift-JIS that second byte may have
  // the value of a backslash, so the pair is skipped as a whole.
  for (size_t i = pos; i < path.size(); ++i) {
    if (cu_mb::IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') nameStart = i + 1;  // cu_path::IsSeparator
  }
  std::string_view rest = path.substr(nameStart);
  size_t dot = rest.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view() : rest.substr(dot);
}

// True for an extension of a dot and plain characters (".mid"): no dot, colon or separator after
// the first byte, and no byte of 0x80 or above.
bool PlainExt(const char* ext, size_t n) {
  // ExtIs relies on this test before it compares only the tail of a name. An extension with a
  // second dot, as ".a.b", could match a tail although the real extension is just ".b", so such
  // texts go through the full split.
  if (n < 2 || ext[0] != '.') return false;
  for (size_t i = 1; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(ext[i]);
    if (c >= 0x80 || c == '.' || c == ':' || c == '\\' || c == '/') return false;
  }
  return true;
}

// Changes only a to z, whatever the locale: 'm' (109) becomes 'M' (77). Other bytes, those of
// double-byte characters included, stay as they are.
unsigned char UpperAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// The extension as C_CUPath gives it, without filling a whole path object per name.
bool ExtIs(std::string_view name, const char* ext) {
  // A name ending in a plain extension has it as its own: the last dot of the name starts it, and
  // no separator follows. So the name's end is compared without splitting the name.
  const size_t n = std::char_traits<char>::length(ext);
  if (PlainExt(ext, n)) {
    if (name.size() < n) return false;
    const char* tail = name.data() + name.size() - n;
    for (size_t i = 0; i < n; ++i)
      if (UpperAscii(static_cast<unsigned char>(tail[i])) != UpperAscii(static_cast<unsigned char>(ext[i])))
        return false;
    return true;
  }
  bool drive = false;
  std::string_view found = SplitExt(name, &drive);
  if (!drive) {
    // When the colon is not the second character, the text is split again after its first colon.
    // For "x.y:z" the first split gives ".y:z", but the part after the colon is "z", which has no
    // extension.
    size_t colon = name.find(':');
    if (colon != std::string_view::npos) found = SplitExt(name.substr(colon + 1), &drive);
  }
  // Texts from names may hold a NUL only at their end, so the view compares as a C string.
  char buf[64];
  if (found.size() < sizeof buf) {
    found.copy(buf, found.size());
    buf[found.size()] = 0;
    return prj_stat::NamesEqual(buf, ext);
  }
  return prj_stat::NamesEqual(std::string(found).c_str(), ext);
}

// printf's %0*X for an unsigned number.
void AppendHex(std::string& out, unsigned value, int width) {
  // The digits are made from the lowest up, so the buffer is filled from its end towards its
  // start. The do loop writes one digit even for 0. The width is a minimum: with width 4, 0x1F
  // gives "001F" and 0x12345 gives all five digits.
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = "0123456789ABCDEF"[value & 15u];
    value >>= 4;
  } while (value);
  if (end - p < width) out.append(static_cast<size_t>(width - (end - p)), '0');
  out.append(p, static_cast<size_t>(end - p));
}

// printf's %0*d for a number of at most nine digits, else printf itself.
void AppendPadded(std::string& out, int value, int width) {
  // A negative number needs its minus sign in front of the zeros and counted in the width, which
  // the digit loop below does not do, so it goes to snprintf. With width 3, 7 gives "007" and -7
  // gives "-07".
  if (value < 0 || value > 999999999) {
    char buf[32];
    snprintf(buf, sizeof buf, "%0*d", width, value);
    out += buf;
    return;
  }
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  if (end - p < width) out.append(static_cast<size_t>(width - (end - p)), '0');
  out.append(p, static_cast<size_t>(end - p));
}

std::string FileNameAndExt(const char* path) {
  C_CUPath p(path);
  return p.GetFileNameAndExt().str();
}

// Items in a line buffer: after perLine items the line ends and restarts with blanks. The lines
// go to the end of out, which holds the whole block; the line starts with the first item (or at
// Finish), so a buffer made early does not put its prefix in front of another one's line.
class LineBuffer {
 public:
  // Keeps a reference to out and the bare prefix pointer, so both must outlive the buffer; the
  // callers here pass literals. The restart width is the number of blanks that continued lines
  // begin with. Two buffers on the same out must be filled one after the other, or their items mix
  // in the text.
  LineBuffer(std::string& out, const char* prefix, int restart, int perLine)
      : m_out(out), m_prefix(prefix), m_restart(static_cast<size_t>(restart)), m_perLine(perLine) {}
  void Add(const std::string& item) { Add(item.data(), item.size()); }
  void Add(const char* item) { Add(item, std::char_traits<char>::length(item)); }
  void Add(const char* item, size_t size) {
    Start();
    m_out.append(item, size);
    // The break follows the item that fills the line, not the one that would overflow it. When the
    // number of items is an exact multiple of perLine, Finish therefore closes a last line that
    // holds only the restart blanks.
    if (++m_count == m_perLine) {
      m_out += '\n';
      m_out.append(m_restart, ' ');
      m_count = 0;
    }
  }
  // Writes the prefix even if no item was added. A caller that wants no line for an empty group
  // must not call it, which is why the events and drums are guarded by a flag.
  void Finish() {
    Start();
    m_out += '\n';
  }

 private:
  void Start() {
    if (m_started) return;
    m_started = true;
    m_out += m_prefix;
  }

  std::string& m_out;
  const char* m_prefix;
  size_t m_restart;
  int m_perLine, m_count = 0;
  bool m_started = false;
};

// printf's "%03d " of an instrument or drum number.
void AppendItem3(std::string& out, int value) {
  AppendPadded(out, value, 3);
  out += ' ';
}

// Asks the record for its placement interface and gives null for a null record or one without that
// interface. The result passes through a void pointer, so the cast is right only if QueryInfo
// hands out exactly this interface type. WriteAllocationEntry and AddRomSize both accept the null.
I_PrjStatResUIDInfo* InfoOf(I_PrjStatResInfo* r) {
  void* p = nullptr;
  return r && r->QueryInfo(kStatInfo, &p) ? static_cast<I_PrjStatResUIDInfo*>(p) : nullptr;
}
I_PrjStatResUIDInfo* InfoOf(I_PrjStatAudioEquInfo* r) {
  void* p = nullptr;
  return r && r->QueryInfo(kStatInfo, &p) ? static_cast<I_PrjStatResUIDInfo*>(p) : nullptr;
}
I_PrjStatResUIDInfo* InfoOf(I_PrjStatSectionInfo* r) {
  void* p = nullptr;
  return r && r->QueryInfo(kStatInfo, &p) ? static_cast<I_PrjStatResUIDInfo*>(p) : nullptr;
}

std::string GroupThousands(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in where the number of digits still to come is a multiple of three. For
    // "1234567" that is before positions 1 (six left) and 4 (three left), giving "1,234,567". The
    // test for i > 0 keeps "123" from starting with a comma.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<size_t>(i)];
  }
  return out;
}

}  // namespace

// Compares only the start of the chip name, without regard to case, so longer names of the same
// family match too. The first group needs its letter after the number, while the second accepts
// whatever follows. The result decides the event limit and whether pin lines and the pin section
// are written.
bool C_PrjStatInfoReport::IsPinChip(const char* chip) {
  for (const char* p : {"K722D", "K722C", "K722L", "K728C", "K745D", "K745C", "K745J"})
    if (cu_text::StartsWithNoCase(chip, p)) return true;
  for (const char* p : {"Q745", "Q722", "K786"})
    if (cu_text::StartsWithNoCase(chip, p)) return true;
  return false;
}

// Builds the text in memory and then copies it to the output with changed line ends. The per-run
// members are set before the first section because the writers below read them. Returns 0 if the
// path or hub is null, or if opening, allocating the stream or committing fails. With bit 0 of
// flags set the run also changes the hub, since AddRomSize stores a size in each resource record.
int C_PrjStatInfoReport::WriteReport(HWND window, const char* chip, const char* projectPath, const char* reportPath,
                                     I_ModuleStatInfoMgr* mgr, int flags) {
  if (!reportPath || !mgr) return 0;
  cu_file::C_AtomicOutput out;
  // Written as bytes: the line ends become CR LF here, in one pass over the whole report.
  if (!out.Open(reportPath, "wb", pfs::Durability::Regenerable)) return 0;
  // The report is put together in memory and written at once.
  char* body = nullptr;
  size_t bodySize = 0;
  FILE* f = open_memstream(&body, &bodySize);
  if (!f) return 0;
  m_window = window;
  m_pUserCmd = mgr->GetUserCmdIndex();
  m_bPinChip = IsPinChip(chip);
  // On pin chips the main indexes 208 to 253 stand for pins and are listed by WriteFilePins, so
  // the event lists stop at 207. Other chips list events up to 255.
  m_nEventLimit = m_bPinChip ? 207 : 255;
  void* pm = nullptr;
  // Without a pin map part the method stays 1 and the events are listed. With another method the
  // event lines are left out and the event section further down has only its title, because
  // WriteFileEvents is what fills idx.events.
  int method = 1;
  if (mgr->QueryPart(kPartLumetraPinMap, &pm) && pm) method = static_cast<I_LumetraPinMapInfoMgr*>(pm)->GetConvertMethod();
  m_bListEvents = method == 1;

  WriteHeader(f, chip, projectPath);
  WriteHeaderExtra(f);
  const char* cmdFile = m_pUserCmd ? m_pUserCmd->GetSrcFile() : nullptr;
  if (cmdFile && *cmdFile) {
    SectionTitle(f, "Command indexes definition information");
    PutF(f, "Command indexes are defined in %s\n", cmdFile);
    PutF(f, "--> Line number is : %d\n--> Max. index number is : %03d\n\n", m_pUserCmd->GetSrcLineNo(),
               m_pUserCmd->GetMaxIndexNo());
  }
  SectionTitle(f, "Instruments/Events defined in audio files, by file");
  // Filled while the resource blocks are written and read by the WriteIndexSection calls after
  // them. Those sections must stay behind this loop, or they would come out empty.
  Indexes idx;
  if (I_PrjStatResInfoList* res = mgr->GetResInfoList())
    for (int i = 0; i < res->GetCount(); ++i) WriteResourceBlock(f, res->GetAt(i), idx);
  WritePowerSavingRatio(f, chip, mgr);
  WriteIndexSection(f, idx.events, "Event", true);
  WriteIndexSection(f, idx.instruments, "Instrument", false);
  WriteIndexSection(f, idx.drums, "Drum", false);
  if (m_bPinChip) WriteIndexSection(f, idx.pins, "Lumetra Pin", false);
  WriteSourceFileSection(mgr, f);
  if (flags & 1) WriteResourceAllocation(mgr, f);
  if (flags & 2) WriteSectionAllocation(mgr, f);
  // The stream's buffer pointer and size are sure to be up to date only after a flush or close, so
  // body may be read only from here on. The buffer then belongs to this method and is freed after
  // the copy.
  fclose(f);
  // The CR LF form goes out in chunks from one buffer that stays in the cache.
  constexpr size_t kChunk = 64 * 1024;
  std::string chunk;
  // The chunk is flushed only after a whole line was added, so it can pass kChunk by the length of
  // that line. The extra 256 bytes take most such overruns without a new allocation.
  chunk.reserve(kChunk + 256);
  auto flush = [&] {
    size_t written = fwrite(chunk.data(), 1, chunk.size(), out.File());
    (void)written;  // write errors show when the file is committed
    chunk.clear();
  };
  for (const char* p = body; p < body + bodySize;) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(body + bodySize - p)));
    // Text after the last newline is copied as it is, with no line end added. The flush after the
    // loop writes it along with whatever is left of the last chunk.
    if (!nl) {
      chunk.append(p, static_cast<size_t>(body + bodySize - p));
      break;
    }
    chunk.append(p, static_cast<size_t>(nl - p));
    chunk += "\r\n";
    p = nl + 1;
    if (chunk.size() >= kChunk) flush();
  }
  free(body);
  flush();
  return out.Commit() ? 1 : 0;
}

void C_PrjStatInfoReport::WriteHeader(FILE* f, const char* chip, const char* projectPath) {
  SYSTEMTIME t = m_time;
  // A time given through SetBuiltTime wins over the clock, so two runs with the same time and the
  // same statistics can give the same header.
  if (!m_bTimeSet) GetLocalTime(&t);
  C_CUTime time;
  time.SetTime(t);
  PutF(f, "%sQIDE %s Project -- Build Report\n\n", std::string(20, ' ').c_str(), chip ? chip : "");
  PutF(f, "Project Path : %s\n", projectPath ? projectPath : "");
  PutF(f, "Built time : %s\n", time.GetText());
  Put(f, std::string(79, '=') + "\n\n");
}

void C_PrjStatInfoReport::WriteResourceBlock(FILE* f, I_PrjStatResInfo* r, Indexes& idx) {
  if (!r) return;
  C_ActionEventMgr* events = r->GetEventMgr();
  if (!events || !events->GetEventList()) return;
  I_CUElementList<unsigned long>* ins = r->GetInstrumentList();
  // A record with neither events nor instruments gets no block. One without an event list is left
  // out even if it has instruments, and since the writers below do not test the event manager
  // again, this check must come before them.
  if (events->GetEventList()->GetCount() == 0 && (!ins || ins->GetCount() == 0)) return;
  // The block is put together in one buffer, kept for the next block, and written at once; so is
  // the name the block goes by.
  static thread_local std::string out, shown;
  out.clear();
  const char* replace = r->GetReplaceName();
  out += "In ";
  if (replace && *replace) {
    shown = replace;
    out += shown;
    out += " : (Replace from ";
    out += FileNameAndExt(r->GetName());
    out += ")\n";
  } else {
    shown = r->GetName();
    out += shown;
    out += " :\n";
  }
  // Points into shown, which must not change until the block is done. The index lists get this
  // same name, so a replaced file appears in the later sections under its replacement, and the
  // test for ".mid" looks at the replacement too.
  const char* name = shown.c_str();
  if (m_bListEvents) WriteFileEvents(out, r, name, idx);
  WriteFileInstruments(out, r, name, idx);
  if (m_bPinChip) WriteFilePins(out, r, name, idx);
  out += '\n';
  fwrite(out.data(), 1, out.size(), f);
}

void C_PrjStatInfoReport::WriteFileEvents(std::string& out, I_PrjStatResInfo* r, const char* name, Indexes& idx) {
  C_ActionEventList* list = r->GetEventMgr()->GetEventList();
  if (list->GetCount() == 0) return;
  bool midi = ExtIs(name, ".mid");
  // The restart of 15 is the length of the prefix, so continued items line up under the first.
  // MIDI items carry no time and are shorter, so eight fit on a line instead of four.
  LineBuffer line(out, "--> Event(s) : ", 15, midi ? 8 : 4);
  bool any = false;
  static thread_local std::string item;
  for (int i = 0; i < list->GetCount(); ++i) {
    I_ActionEvent* e = list->GetAt(i);
    int index = e->GetMainIndex(), sub = e->GetSubIndex();
    // Events above the limit are dropped before anything else: they get no item, no index entry
    // and no check against the command index file. If all are dropped, any stays false and the
    // line is not written.
    if (index > m_nEventLimit) continue;
    any = true;
    // The key holds the main index in the high 16 bits and the sub index in the low 16. Index 5
    // with sub index 2 gives 0x00050002, which WriteIndexSection takes apart again to print
    // "005-002". AddUnique keeps a file that uses the event twice from being listed twice.
    idx.events.GetOrInsert((static_cast<uint32_t>(index) << 16) | static_cast<uint32_t>(sub & 0xFFFF))->AddUnique(name);
    DWORD ms = e->GetTime();
    item.clear();
    AppendPadded(item, index, 3);
    item += '-';
    AppendPadded(item, sub, 3);
    if (midi) {
      item += ' ';
    } else if (ms < 10000) {
      item += '@';
      AppendPadded(item, static_cast<int>(ms), 4);
      item += "ms ";
    } else {
      item += '@';
      AppendPadded(item, static_cast<int>(ms / 1000), 2);
      item += '.';
      AppendPadded(item, static_cast<int>((ms % 1000) / 10), 2);
      item += "s ";
    }
    line.Add(item);
    // Posts a message for each event beyond the highest defined command index, pointing at the
    // line of the definitions. Repeated events post again. Both sides are compared as unsigned, so
    // a negative maximum counts as very large and reports nothing. Index 207 is exempt.
    if (m_pUserCmd && static_cast<unsigned>(index) > static_cast<unsigned>(m_pUserCmd->GetMaxIndexNo()) &&
        index != 207) {
      std::string text = Fmt("Event Index %d in '%s' not defined !!", index, name);
      PostToMessageWindow(m_window, kOutputError, text.c_str(), m_pUserCmd->GetSrcFile(), m_pUserCmd->GetSrcLineNo());
    }
  }
  if (any) line.Finish();
}

// Values below 128 are instruments and the rest are drums, shown less 128, so 163 is printed as
// drum 035. The list is read twice so that all instruments come before the drums in the shared
// text, whatever their order in the list.
void C_PrjStatInfoReport::WriteFileInstruments(std::string& out, I_PrjStatResInfo* r, const char* name, Indexes& idx) {
  I_CUElementList<unsigned long>* list = r->GetInstrumentList();
  if (!list || list->GetCount() == 0) return;
  LineBuffer ins(out, "--> Instrument(s) : ", 20, 14);
  LineBuffer drums(out, "--> Drum(s) : ", 20, 15);
  std::string item;
  bool anyDrum = false;
  for (int i = 0; i < list->GetCount(); ++i) {
    unsigned long v = 0;
    list->GetAt(i, &v);
    if (v < 128) {
      item.clear();
      AppendItem3(item, static_cast<int>(v));
      ins.Add(item);
      idx.instruments.GetOrInsert(static_cast<uint32_t>(v))->AddUnique(name);
    }
  }
  // Finished without a test, so a file that has only drums still gets an instrument line with
  // nothing after its prefix.
  ins.Finish();
  for (int i = 0; i < list->GetCount(); ++i) {
    unsigned long v = 0;
    list->GetAt(i, &v);
    if (v >= 128) {
      anyDrum = true;
      item.clear();
      AppendItem3(item, static_cast<int>(v - 128));
      drums.Add(item);
      idx.drums.GetOrInsert(static_cast<uint32_t>(v - 128))->AddUnique(name);
    }
  }
  if (anyDrum) drums.Finish();
}

// Reads the event list again, without the event limit, because the pin events are the ones
// WriteFileEvents leaves out on these chips. It also runs when event listing is off, so the pin
// section does not depend on the convert method.
void C_PrjStatInfoReport::WriteFilePins(std::string& out, I_PrjStatResInfo* r, const char* name, Indexes& idx) {
  C_ActionEventList* list = r->GetEventMgr()->GetEventList();
  std::vector<std::string> texts;
  for (int i = 0; i < list->GetCount(); ++i) {
    int index = list->GetAt(i)->GetMainIndex();
    if (index < 208 || index > 253) continue;
    // The pins count down as the index goes up: 253 is pin 1 and 208 is pin 46. All numbers have
    // two digits after padding, so sorting the texts below also puts the pins in numeric order.
    int pin = 254 - index;
    idx.pins.GetOrInsert(static_cast<uint32_t>(pin))->AddUnique(name);
    std::string t = Fmt("LMT%02d", pin);
    if (std::find(texts.begin(), texts.end(), t) == texts.end()) texts.push_back(t);
  }
  if (texts.empty()) return;
  std::sort(texts.begin(), texts.end());
  LineBuffer line(out, "--> Lumetra Pin Index(es) : ", 28, 6);
  for (const std::string& t : texts) line.Add(t + " ");
  line.Finish();
}

void C_PrjStatInfoReport::WritePowerSavingRatio(FILE* f, const char* chip, I_ModuleStatInfoMgr* mgr) {
  if (!cu_text::StartsWithNoCase(chip, "K720") && !cu_text::StartsWithNoCase(chip, "Q720")) return;
  SectionTitle(f, "Power Saving Ratio in audio files, by file");
  I_PrjStatResInfoList* res = mgr->GetResInfoList();
  if (!res) return;
  for (int i = 0; i < res->GetCount(); ++i) {
    I_PrjStatResInfo* r = res->GetAt(i);
    tagPrjStatPowerInfo* p = r->GetPowerInfo();
    // Records without power data or with a level of 0 are left out. An efficiency below 100 prints
    // the ratio; at 100 or more the ratio is replaced by the warning.
    if (!p || p->velLevel == 0) continue;
    PutF(f, "In %s :\n", r->GetName());
    if (p->spcEfficiency < 100) {
      PutF(f, "--> Power Ratio : %d%s \n\n", p->powerRatio, "%");
    } else {
      Put(f, "--> Power Ratio : no change. \n");
      Put(f, "    Warning: The character of the sound source no efficient for 'SPC' at saving power.\n");
      Put(f, "    User may change the level of 'SPC' or keep original.\n\n");
    }
  }
}

// The events flag tells how the key is read: as a pair of 16-bit halves for events, or as one
// plain number for the other kinds. The key must have been built the same way in the file writers.
// An empty list leaves just the title.
void C_PrjStatInfoReport::WriteIndexSection(FILE* f, C_IndexResFileList& list, const char* kind, bool events) {
  SectionTitle(f, Fmt("%s(s) defined in audio files, by %s", kind, kind).c_str());
  for (int i = 0; i < list.GetCount(); ++i) {
    C_IndexResFile* e = list.At(i);
    if (events)
      PutF(f, "%s %03d-%03d defined in : \n", kind, static_cast<int>(e->GetKey() >> 16),
                 static_cast<int>(e->GetKey() & 0xFFFF));
    else
      PutF(f, "%s %03d defined in : \n", kind, static_cast<int>(e->GetKey()));
    static thread_local std::string out;
    out.clear();
    for (int k = 0; k < e->GetCount(); ++k) {
      out += "--> ";
      out += e->GetAt(k);
      out += '\n';
    }
    out += '\n';
    fwrite(out.data(), 1, out.size(), f);
  }
}

void C_PrjStatInfoReport::WriteSourceFileSection(I_ModuleStatInfoMgr* mgr, FILE* f) {
  SectionTitle(f, "Audio files/equations defined in source files");
  I_CUList<I_PrjStatSrcFileInfo>* files = mgr->GetSrcFileInfoList();
  if (!files) return;
  for (int i = 0; i < files->GetCount(); ++i) {
    I_PrjStatSrcFileInfo* e = files->GetAt(i);
    // Source files with the extension .UID, in either case, are left out of this section.
    if (ExtIs(e->GetName(), ".UID")) continue;
    // A file that only label calls, sections or RAM records name has nothing to show here.
    if (e->GetResInfoList()->GetCount() == 0 && e->GetAudioEquInfoList()->GetCount() == 0) continue;
    PutF(f, "In %s :\n", e->GetName());
    WriteAudioFiles(e->GetResInfoList(), f);
    WriteAudioEquations(e->GetName(), e->GetAudioEquInfoList(), f);
  }
  Put(f, "\n");
}

void C_PrjStatInfoReport::WriteAudioFiles(I_CUElementList<I_PrjStatResInfo*>* resList, FILE* f) {
  if (!resList || resList->GetCount() == 0) return;
  Put(f, "--> Audio Files:\n");
  // Sorted as strings sort (byte-wise); only the replacement texts need storage of their own.
  std::vector<std::string> made;
  // The reserve is needed for correctness, not only for speed. The texts vector holds pointers
  // into these strings, and a growing vector would move them and leave those pointers invalid. At
  // most one string is made per record, so the reserved count is never passed.
  made.reserve(static_cast<size_t>(resList->GetCount()));
  std::vector<const char*> texts;
  for (int i = 0; i < resList->GetCount(); ++i) {
    I_PrjStatResInfo* r = nullptr;
    if (!resList->GetAt(i, &r) || !r) continue;
    const char* replace = r->GetReplaceName();
    if (replace && *replace) {
      made.push_back(Fmt("%s (Replace from %s)", replace, FileNameAndExt(r->GetName()).c_str()));
      texts.push_back(made.back().c_str());
    } else {
      texts.push_back(r->GetName());
    }
  }
  // Sorts by what is printed, so a replaced file stands where its replacement name belongs. Upper
  // case comes before lower case, and equal texts are all kept.
  std::sort(texts.begin(), texts.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  static thread_local std::string out;
  out.clear();
  for (const char* t : texts) {
    out += "    ";
    out += t;
    out += '\n';
  }
  out += '\n';
  fwrite(out.data(), 1, out.size(), f);
}

void C_PrjStatInfoReport::WriteAudioEquations(const char* sourceName, I_CUElementList<I_PrjStatAudioEquInfo*>* equList,
                                              FILE* f) {
  if (!equList || equList->GetCount() == 0) return;
  Put(f, "--> Audio Equations:\n");
  for (int i = 0; i < equList->GetCount(); ++i) {
    I_PrjStatAudioEquInfo* e = nullptr;
    if (!equList->GetAt(i, &e) || !e) continue;
    C_SrcFileLineList* lines = e->GetSrcLineList();
    // An equation record collects the places of use from all source files, so only the lines of
    // the file being written are printed. One that is used three times in this file gives three
    // entries.
    for (C_SrcFileLine* l : lines->Elements()) {
      if (!prj_stat::NamesEqual(l->GetFileName(), sourceName)) continue;
      const char* replace = e->GetReplaceName();
      if (replace && *replace)
        PutF(f, "    Line %04d : %s\n                (Replace from %s)\n", l->GetLineNo(), replace, e->GetName());
      else
        PutF(f, "    Line %04d : %s\n", l->GetLineNo(), e->GetName());
    }
  }
  Put(f, "\n");
}

void C_PrjStatInfoReport::WriteResourceAllocation(I_ModuleStatInfoMgr* mgr, FILE* f) {
  SectionTitle(f, "Resource allocation information");
  Put(f, "--> Audio File Name     Start Addr.  End Addr.    Size         Section Name\n");
  // The ROM sizes are summed while each record is at hand for its entry, not in a pass of their own.
  RomTotals totals;
  I_PrjStatResInfoList* res = mgr->GetResInfoList();
  if (res) {
    for (int i = 0; i < res->GetCount(); ++i) {
      I_PrjStatResInfo* r = res->GetAt(i);
      const char* replace = r->GetReplaceName();
      // A replaced file passes its original name without the folder, since that name only appears
      // in the "Replace from" note. Otherwise the full name is the heading.
      if (replace && *replace)
        WriteAllocationEntry(InfoOf(r), FileNameAndExt(r->GetName()).c_str(), replace, f);
      else
        WriteAllocationEntry(InfoOf(r), r->GetName(), "", f);
      // Called even when the record has no placement info: WriteAllocationEntry then prints
      // nothing, but the ROM size is still set, to 0.
      AddRomSize(r, totals);
    }
  }
  Put(f, "\n");
  if (res) WriteRomTotals(f, totals);
  Put(f, "--> Audio Equation      Start Addr.     End Addr.\n");
  if (I_PrjStatAudioEquInfoList* equ = mgr->GetAudioEquInfoList()) {
    for (int i = 0; i < equ->GetCount(); ++i) {
      I_PrjStatAudioEquInfo* e = equ->GetAt(i);
      WriteAllocationEntry(InfoOf(e), e->GetName(), e->GetReplaceName(), f);
    }
  }
  Put(f, "\n");
}

// Prints the heading of one resource, equation or section and then its address ranges. Without
// info nothing is written; with info but no ranges the heading stands alone. The replacement name,
// if there is one, decides both the heading and the test for silence.
void C_PrjStatInfoReport::WriteAllocationEntry(I_PrjStatResUIDInfo* info, const char* name, const char* replaceName,
                                               FILE* f) {
  if (!info) return;
  bool replaced = replaceName && *replaceName;
  const char* shown = replaced ? replaceName : (name ? name : "");
  // The entry is put together in one buffer, kept for the next entry, and written at once.
  static thread_local std::string out;
  out.clear();
  if (ExtIs(shown, ".sil")) {
    std::string ms = C_CUPath(shown).GetFileName().str();
    // Drops the first and last character of the file name, whatever they are, to leave the length
    // in milliseconds. A name of "_1500_" gives "1500" and is shown as "1,500"; a name shorter
    // than two characters gives an empty number.
    ms = ms.size() >= 2 ? ms.substr(1, ms.size() - 2) : std::string();
    ms = GroupThousands(ms);
    out += "    # Silence - ";
    out += ms;
    out += " ms :";
    if (replaced) {
      out += " (Replace from ";
      out += name ? name : "";
      out += ')';
    }
    out += '\n';
  } else {
    out += "    ";
    out += shown;
    if (replaced) {
      out += " : (Replace from ";
      out += name ? name : "";
      out += ")\n";
    } else {
      out += " :\n";
    }
  }
  std::vector<std::string> lines;
  I_CUList<I_PrjStatAddrRange>* ranges = info->GetAddrRangeList();
  const int count = ranges ? ranges->GetCount() : 0;
  static thread_local std::string s;
  for (int i = 0; i < count; ++i) {
    I_PrjStatAddrRange* r = ranges->GetAt(i);
    int sb = 0, sa = 0, eb = 0, ea = 0;
    r->GetStart(&sb, &sa);
    r->GetEnd(&eb, &ea);
    // The end address belongs to the range, hence the 1: from 0x0100 to 0x01FF is 256 bytes,
    // printed as [000256].
    int size = ea - sa + 1;
    // "0x%08X   0x%08X   [%06d]" or "0x%04X:%04X  0x%04X:%04X  [%06d]" after 24 blanks.
    s.assign(24, ' ');
    // The linear form prints the start and end values alone in eight digits. The other form puts
    // the first value of each pair before a colon, both in four digits.
    if (m_bLinear) {
      s += "0x";
      AppendHex(s, static_cast<unsigned>(sa), 8);
      s += "   0x";
      AppendHex(s, static_cast<unsigned>(ea), 8);
      s += "   [";
    } else {
      s += "0x";
      AppendHex(s, static_cast<unsigned>(sb), 4);
      s += ':';
      AppendHex(s, static_cast<unsigned>(sa), 4);
      s += "  0x";
      AppendHex(s, static_cast<unsigned>(eb), 4);
      s += ':';
      AppendHex(s, static_cast<unsigned>(ea), 4);
      s += "  [";
    }
    AppendPadded(s, size, 6);
    s += ']';
    const char* section = r->GetSectionName();
    if (section && *section) s += Fmt("  (%s)", section);
    s += '\n';
    if (count == 1)
      out += s;  // one line needs no sorting
    else
      lines.push_back(s);
  }
  // The text sort puts the ranges in address order, because the addresses have leading zeros and
  // upper-case digits, and '0' to '9' sort before 'A' to 'F'.
  std::sort(lines.begin(), lines.end());
  for (const std::string& l : lines) out += l;
  fwrite(out.data(), 1, out.size(), f);
}

void C_PrjStatInfoReport::AddRomSize(I_PrjStatResInfo* r, RomTotals& t) {
  I_PrjStatResUIDInfo* info = InfoOf(r);
  int sum = 0;
  I_CUList<I_PrjStatAddrRange>* ranges = info ? info->GetAddrRangeList() : nullptr;
  for (int k = 0; ranges && k < ranges->GetCount(); ++k) {
    int sa = 0, ea = 0;
    ranges->GetAt(k)->GetStart(nullptr, &sa);
    ranges->GetAt(k)->GetEnd(nullptr, &ea);
    sum += ea - sa + 1;
  }
  // Replaces the stored size instead of adding to it, so a second report does not count the
  // placements twice.
  r->SetRomSize(sum);
  // Records of a project share a few types: the category of the last one is kept.
  DWORD type = static_cast<DWORD>(r->GetType());
  // The known flag is needed for the first record: its type may be 0, which equals the initial
  // lastType, and the category would then never be looked up.
  if (!t.known || type != t.lastType) {
    t.known = true;
    t.lastType = type;
    t.lastCat = GetResourceCategory(type);
  }
  // The first match wins, so a category with several of these bits is counted once, with sound
  // before melody and melody before instrument. A type with none of them keeps its record size but
  // adds to no total.
  if (t.lastCat & RES_CAT_SOUND)
    t.speech += sum;
  else if (t.lastCat & RES_CAT_MELODY)
    t.midi += sum;
  else if (t.lastCat & RES_CAT_INSTRUMENT)
    t.ins += sum;
}

void C_PrjStatInfoReport::WriteRomTotals(FILE* f, const RomTotals& t) {
  PutF(f, "--> Ins files used total rom size:    %d(bytes)\n", t.ins);
  PutF(f, "--> Midi files used total rom size:   %d(bytes)\n", t.midi);
  PutF(f, "--> Speech files used total rom size: %d(bytes)\n", t.speech);
  Put(f, "\n");
}

void C_PrjStatInfoReport::WriteSectionAllocation(I_ModuleStatInfoMgr* mgr, FILE* f) {
  void* p = nullptr;
  // The section list is reached through the second hub interface. A hub without it, or without the
  // list, gets no section at all, since the title is written only after both checks.
  if (!mgr->QueryPart(kPartHub2, &p) || !p) return;
  I_PrjStatSectionInfoList* sections = static_cast<I_ModuleStatInfoMgr2*>(p)->GetSectionInfoList();
  if (!sections) return;
  SectionTitle(f, "Section allocation information");
  Put(f, "--> Section Name        Start Addr.  End Addr.    Size         Section Name\n");
  for (int i = 0; i < sections->GetCount(); ++i) {
    I_PrjStatSectionInfo* s = sections->GetAt(i);
    WriteAllocationEntry(InfoOf(s), s->GetName(), "", f);
  }
  Put(f, "\n");
}
