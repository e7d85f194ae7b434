// Template expansion engine: markers, list blocks, and enciphered templates expanded in memory.
#include "wizard/model/template_generator.h"
#include "wizard/model/template_text_io.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/cipher_settings.h"
#include "base/encrypt_new_pc1.h"
#include "base/file_helpers.h"
#include "base/text_utils.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"

namespace {

// One line buffer for the whole library, as the template readers share it.
char g_lineBuffer[2048];
// Holds 31 digits, the "B" and the ending zero. The buffer is shared, so a text returned by
// FormatBinaryText lasts only until its next call.
char g_binaryText[33];

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Compares the first four raw bytes; a file that cannot be opened or is shorter gives false.
bool HasCipherTag(const char* path) {
  FilePtr f(pfs::OpenFile(path, "rb"));
  char tag[4] = {};
  return f && std::fread(tag, 1, 4, f.get()) == 4 && std::memcmp(tag, "KENC", 4) == 0;
}

}  // namespace

const std::string& TemplatePassPhrase() {
  // Evaluated on the first call only, so a later change of the environment variable has no effect.
  // An empty variable counts as unset.
  static const std::string phrase = [] {
    const char* v = std::getenv("TOOLSET_TEMPLATE_PASSPHRASE");
    return v && *v ? std::string(v) : CU_IniPassPhrase();
  }();
  return phrase;
}

bool C_TemplateLineInputFromFile::ReadLine(C_CUString& out) {
  if (!m_file || !std::fgets(g_lineBuffer, sizeof g_lineBuffer, m_file)) return false;
  out.Assign(g_lineBuffer);
  return true;
}

// feof turns true only once a read has hit the end: after a last line that ends in a line feed it
// takes one more failed read, after one without it is true at once.
bool C_TemplateLineInputFromFile::IsEnd() { return !m_file || std::feof(m_file) != 0; }

void C_TemplateLineInputFromFile::Rewind() {
  if (m_file) std::rewind(m_file);
}

bool C_TemplateLineInputFromLineList::ReadLine(C_CUString& out) {
  const char* t = m_list ? m_list->GetAt(m_index) : nullptr;
  if (!t) return false;
  out.Assign(t);
  // The index moves only on success, so this input is at its end as soon as the last line is
  // handed out, unlike the file input.
  ++m_index;
  return true;
}

bool C_TemplateLineInputFromLineList::IsEnd() { return !m_list || m_index >= m_list->GetCount(); }

// FormatBinaryText(5, 4) gives "0101B"; zero or negative digits give just "B".
const char* FormatBinaryText(unsigned value, int digits) {
  if (digits < 0) digits = 0;
  if (digits > 31) digits = 31;
  int n = 0;
  for (int i = digits - 1; i >= 0; --i) g_binaryText[n++] = (value >> i) & 1 ? '1' : '0';
  g_binaryText[n++] = 'B';
  g_binaryText[n] = '\0';
  return g_binaryText;
}

// Fields count from 1: field 2 of "a;b;c" is "b", a field past the last is empty, and 0 or less
// takes the whole text. The result is trimmed in either case.
C_CUString C_TemplateGenerator::GetField(const char* text, int field, char separator) {
  C_CUString out;
  if (!text) return out;
  if (field <= 0) {
    out.Assign(text);
  } else {
    const char* start = text;
    int n = 1;
    for (const char* p = text;; ++p) {
      if (*p == separator || *p == '\0') {
        // Tested before the end of the text, so that the last field, which has no separator after
        // it, is still returned.
        if (n == field) {
          out.str().assign(start, static_cast<size_t>(p - start));
          break;
        }
        if (*p == '\0') break;
        ++n;
        start = p + 1;
      }
    }
  }
  out.TrimLeft(" \t\n");
  out.TrimRight(" \t\n");
  return out;
}

// "Item(3)" gives the name "Item" and argument 3; without parentheses the name is the whole
// marker.
void C_TemplateGenerator::ParseMarkerName(const std::string& marker, std::string& name, int& argument) {
  argument = -1;
  name = marker;
  size_t open = marker.find('(');
  size_t close = marker.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return;
  int v = -1;
  ParseNumber(marker.substr(open + 1, close - open - 1).c_str(), v);
  argument = v;
  name = marker.substr(0, open);
}

// Returns 1 for a complete pair, 0 without an opening and -1 for an opening that is never closed.
// Opening and closing are two characters each, hence the steps of 2: "a%%x%%b" gives name "x",
// start 1 and end 6.
int C_TemplateGenerator::FindMarkerPair(const std::string& line, const char* opening, const char* closing,
                                        std::string& name, size_t& start, size_t& end) {
  size_t s = line.find(opening);
  if (s == std::string::npos) return 0;
  size_t c = line.find(closing, s + 2);
  if (c == std::string::npos) return -1;
  name = line.substr(s + 2, c - s - 2);
  start = s;
  end = c + 2;
  return 1;
}

int C_TemplateGenerator::FindMarker(const std::string& line, std::string& name, int& kind, size_t& start,
                                    size_t& end) {
  // The order must match kValue, kList and kConditional, as the row index is returned as the kind.
  // Rows are tried in this order, not by position on the line.
  static const char* const pairs[3][2] = {{"%%", "%%"}, {"%<", ">%"}, {"%#", "#%"}};
  for (int k = 0; k < 3; ++k) {
    int r = FindMarkerPair(line, pairs[k][0], pairs[k][1], name, start, end);
    if (r == -1) return -1;
    if (r == 1) {
      kind = k;
      return 1;
    }
  }
  return 0;
}

// Copies plain text to the output up to the next marker and returns that marker. The rest of its
// line waits in m_pending for the next call. While a list is being collected, fresh lines are
// stored in m_collected instead of written.
bool C_TemplateGenerator::ReadNextSegment(C_TemplateLineInput* input, FILE* output, std::string& name, int& kind) {
  for (;;) {
    std::string line;
    bool fresh = false;
    if (!m_pending.IsEmpty()) {
      line = m_pending.str();
    } else {
      C_CUString read;
      if (!input->ReadLine(read)) return false;
      line = read.str();
      fresh = true;
    }
    size_t start = 0, end = 0;
    std::string marker;
    int k = 0;
    if (fresh && m_collecting) {
      int r = FindMarker(line, marker, k, start, end);
      // Only a list marker that IsListEnd accepts stops the collecting. Other lines, with any
      // markers in them, are stored unexpanded for the sub-generator.
      if (r == 1 && k == kList) {
        std::string cut;
        int arg = -1;
        ParseMarkerName(marker, cut, arg);
        if (IsListEnd(cut.c_str())) {
          // The name keeps its argument here, because Expand parses the marker again.
          name = marker;
          kind = kList;
          m_pending.Clear();
          return true;
        }
      }
      m_collected.Add(line.c_str());
      continue;
    }
    int r = FindMarker(line, marker, k, start, end);
    // An opening pair without its closing pair ends the run; the run still counts as finished when
    // reading that line used up the template (its last line, without a line end).
    if (r == -1) return false;
    if (r == 0) {
      std::fputs(line.c_str(), output);
      m_pending.Clear();
      continue;
    }
    // Text before the marker must go out now, ahead of the value that Expand writes. "a%%x%%b"
    // writes "a", then the value of x, then "b" on the next call.
    std::fwrite(line.data(), 1, start, output);
    m_pending.Assign(line.substr(end).c_str());
    name = marker;
    kind = k;
    return true;
  }
}

// Alternates between ReadNextSegment and the virtual providers until the input ends. A provider
// that returns false stops the run with 0, while text already written stays in the output.
int C_TemplateGenerator::Expand(C_TemplateLineInput* input, FILE* output) {
  if (!input || !output) return 0;
  C_CUString value;
  for (;;) {
    std::string marker;
    int kind = 0;
    // False means either used-up input or an unclosed marker; IsEnd tells them apart.
    if (!ReadNextSegment(input, output, marker, kind)) return input->IsEnd() ? 1 : 0;
    std::string name;
    // Stored in the member before any provider runs, so that they can read it through
    // GetMarkerArgument.
    ParseMarkerName(marker, name, m_markerArgument);
    // Each marker starts from an empty text, so a value that writes nothing writes nothing.
    value.Clear();
    if (kind == kValue || kind == kConditional) {
      bool ok = kind == kValue ? GetValue(name.c_str(), value) : GetConditionalValue(name.c_str(), value);
      if (!ok) return 0;
      std::fputs(value.GetString(), output);
      continue;
    }
    int listKind = 0, count = 0, id = 0;
    if (!OnListMarker(name.c_str(), &listKind, &count, &id)) return 0;
    // Kind 1 opens a list and starts collecting its lines; kind 2 closes it and expands them.
    if (listKind == 1) {
      m_collecting = 1;
      m_collected.RemoveAll();
    } else if (listKind == 2) {
      // Count, id and argument come from the closing marker, since that is the one being handled
      // here. Without a sub-generator the list writes nothing.
      std::unique_ptr<C_TemplateGenerator> sub(CreateSubGenerator(id, m_markerArgument));
      bool failed = false;
      if (sub) {
        C_TemplateLineInputFromLineList lines(&m_collected);
        for (int i = 0; i < count; ++i) {
          // The previous pass left the line list at its end. With a count of 3 the same lines are
          // expanded three times, with loop index 0, 1 and 2.
          lines.Rewind();
          sub->SetLoopIndex(i);
          if (!sub->Expand(&lines, output)) {
            failed = true;
            break;
          }
        }
      }
      if (failed) return 0;
      m_collecting = 0;
    }
    // Drops whatever follows a list marker on its line, the line end included, so a marker alone
    // on a line leaves no blank line behind.
    m_pending.Clear();
  }
}


using namespace template_text;

int C_TemplateGenerator::ExpandToText(FILE* in, std::string& text) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* mem = open_memstream(&buffer, &size);
  if (!mem) return 0;
  C_TemplateLineInputFromFile input(in);
  int result = Expand(&input, mem);
  // The stream must be closed before buffer and size are used, as open_memstream settles them on
  // flush or close. The buffer is then ours to free.
  std::fclose(mem);
  text.assign(buffer ? buffer : "", size);
  std::free(buffer);
  return result;
}

// Handles plain and enciphered templates on separate paths. Both expand completely in memory
// before the output is touched, so a failing marker leaves the old output alone.
int C_TemplateGenerator::Generate(const char* templatePath, const char* outputPath) {
  if (!templatePath || !outputPath) return 0;
  C_EncryptNewPC1 cipher;
  WORD names = 0;
  int size = 0;
  if (!cipher.IsEncryptedFile(templatePath, &names, &size)) {
    // A file with the cipher's tag whose header does not read is a damaged enciphered template, not a
    // plain one: its bytes are no template text.
    if (HasCipherTag(templatePath)) return 0;
    // Read whole and expanded in memory, then written at once: a failed run leaves the output as it
    // was, never half written.
    std::string source;
    if (!pfs::ReadTextFile(templatePath, source)) return 0;
    // fmemopen may refuse a size of zero, so an empty template reads from /dev/null. The stream
    // reads directly from source, which must outlive it.
    FilePtr in(source.empty() ? std::fopen("/dev/null", "r") : fmemopen(source.data(), source.size(), "r"));
    std::string text;
    if (!in || !ExpandToText(in.get(), text)) return 0;
    // An existing output may be read-only, so the flag is cleared before writing.
    if (FileExists(outputPath)) pfs::SetReadOnly(outputPath, false);
    // The same text again keeps the file and its time: what is built from it stays up to date.
    std::string old;
    if (pfs::ReadTextFile(outputPath, old) && old == text) return 1;
    return pfs::WriteTextFileAtomic(outputPath, text, pfs::Durability::Regenerable) ? 1 : 0;
  }
  std::string plain;
  if (cipher.DecryptToMemory(templatePath, TemplatePassPhrase().c_str(), plain) != kEncOk) return 0;
  // The deciphered bytes still have disk line ends; they are folded to "\n" for the expansion and
  // turned back into CR LF below.
  plain = FromDiskText(plain);
  FilePtr in(plain.empty() ? std::fopen("/dev/null", "r") : fmemopen(plain.data(), plain.size(), "r"));
  std::string text;
  if (!in || !ExpandToText(in.get(), text)) return 0;
  std::string disk = ToDiskText(text.data(), text.size());
  // EncryptFile reads its input by path, and this path works only while the descriptor is open, so
  // memory must live until that call returns.
  C_MemoryFile memory;
  if (!memory.Write(disk)) return 0;
  C_EncryptNewPC1 writer;
  if (FileExists(outputPath)) pfs::SetReadOnly(outputPath, false);
  return writer.EncryptFile(memory.Path().c_str(), outputPath, TemplatePassPhrase().c_str(), nullptr) == kEncOk ? 1 : 0;
}
