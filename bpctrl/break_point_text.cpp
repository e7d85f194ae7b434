// Writer and reader of the breakpoint text form.
#include "bpctrl/break_point_text.h"

#include <cctype>
#include <cstdint>

namespace {

// Writes breakpoints as text lines and reads them back. FormatBreakPointTable puts out the count
// and calls FormatBreakPointRecord for the entries; ParseBreakPointTable does the reverse with
// ReadRecord, which pulls fields off a shared Reader in the order they were written. The Reader
// keeps one position and the first error, and its steps return false on failure so they chain with
// ||. Quotes are doubled here and Quoted() undoes it, so the two must change together; a null text
// is written as an empty pair of quotes.
void AppendQuoted(std::string& out, const char* text) {
  out += '"';
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '"') out += '"';
    out += *p;
  }
  out += '"';
}

// The cast keeps the 32 bits, so -1 is written as 4294967295 and Number() turns it back into -1.
void AppendUnsigned(std::string& out, int value) { out += std::to_string(static_cast<uint32_t>(value)); }

class Reader {
 public:
  // Keeps a reference to the text, which must outlive the Reader.
  explicit Reader(const std::string& text) : s_(text) {}

  bool AtEnd() const { return pos_ >= s_.size(); }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  bool Fail(const std::string& why) {
    // The first reason is kept, so a caller that fails again on the way out does not hide it.
    if (error_.empty()) error_ = why + " (at character " + std::to_string(pos_) + ")";
    return false;
  }

  // Blanks within the line; a line end here means the record was cut short.
  void SkipBlanks() {
    while (pos_ < s_.size() && s_[pos_] != '\n' && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }

  bool Char(char* c) {
    if (AtEnd()) return Fail("text ends early");
    *c = s_[pos_++];
    return true;
  }

  // Reads up to and including c, within the line.
  bool SkipPast(char c) {
    // Characters before c are dropped without an error, blanks and others alike.
    while (pos_ < s_.size()) {
      char got = s_[pos_++];
      if (got == c) return true;
      if (got == '\n') return Fail(std::string("line ends before '") + c + "'");
    }
    return Fail(std::string("text ends before '") + c + "'");
  }

  // Decimal digits with an optional sign; the 32 bits of the value. Unsigned fields take
  // 0..4294967295 (and, as the stream conversions do, a minus sign); signed ones -2147483648..2147483647.
  bool Number(int* out, bool isSigned, const char* what) {
    SkipBlanks();
    bool negative = false;
    if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) negative = s_[pos_++] == '-';
    uint64_t v = 0;
    size_t digits = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      v = v * 10 + static_cast<uint64_t>(s_[pos_++] - '0');
      // Tested after each digit, so v is at most 4294967295 before the next multiplication and the
      // 64 bits cannot overflow.
      if (v > 0xFFFFFFFFull) return Fail(std::string(what) + " out of range");
      ++digits;
    }
    if (digits == 0) return Fail(std::string(what) + " is not a number");
    // A negative signed value may reach 2147483648 in size, one more than a positive one.
    if (isSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return Fail(std::string(what) + " out of range");
    if (!isSigned && negative && v > 0x80000000ull) return Fail(std::string(what) + " out of range");
    uint32_t bits = static_cast<uint32_t>(v);
    // Two's complement by unsigned subtraction: -1 gives 0xFFFFFFFF, with no signed overflow for
    // -2147483648.
    if (negative) bits = 0u - bits;
    *out = static_cast<int>(bits);
    return true;
  }

  // After the opening quote: the text up to the closing one; a doubled quote is one quote.
  bool Quoted(std::string* out) {
    out->clear();
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') {
        // The next character decides: a""b" yields a"b and stops at the last quote.
        if (pos_ < s_.size() && s_[pos_] == '"') {
          out->push_back('"');
          ++pos_;
          continue;
        }
        return true;
      }
      // A name is a C text: a NUL would silently cut it.
      if (c == '\0') return Fail("NUL inside quotes");
      out->push_back(c);
    }
    return Fail("text ends inside quotes");
  }

  // Only blanks up to the line end (or the end of the text); the line end is taken.
  bool EndOfLine() {
    // SkipBlanks also takes a carriage return, so lines that end in CR LF pass.
    SkipBlanks();
    if (AtEnd()) return true;
    if (s_[pos_] == '\n') {
      ++pos_;
      return true;
    }
    return Fail("more on the line than one record");
  }

  // Blank lines and trailing blanks only.
  bool OnlyBlanksLeft() {
    while (pos_ < s_.size()) {
      if (!std::isspace(static_cast<unsigned char>(s_[pos_]))) return Fail("more records than the count says");
      ++pos_;
    }
    return true;
  }

 private:
  const std::string& s_;
  size_t pos_ = 0;
  std::string error_;
};

// Returns null with the reason left in r. A kind that is neither source nor address has no
// location fields, so the expression follows the enabled flag directly.
std::unique_ptr<C_DBGInfoLogicBreakPoint> ReadRecord(Reader& r) {
  char c = 0;
  if (!r.Char(&c)) return nullptr;
  if (c != '<') {
    r.Fail("a record starts with '<'");
    return nullptr;
  }
  auto bp = std::make_unique<C_DBGInfoLogicBreakPoint>();
  int kind = 0, enabled = 0;
  if (!r.Number(&kind, false, "kind") || !r.SkipPast(',')) return nullptr;
  if (!r.Number(&enabled, false, "enabled flag")) return nullptr;
  if (enabled != 0 && enabled != 1) {
    r.Fail("enabled flag is neither 0 nor 1");
    return nullptr;
  }
  if (!r.SkipPast(',')) return nullptr;
  bp->SetKind(kind);
  bp->SetEnabled(static_cast<char>(enabled));
  if (kind == DBGINFO_KIND_SOURCE) {
    int line = 0;
    std::string file;
    // The || chain stops at the first failed field, so SetSourceLocation gets complete values.
    if (!r.Number(&line, false, "line") || !r.SkipPast(',') || !r.SkipPast('"') || !r.Quoted(&file) ||
        !r.SkipPast(','))
      return nullptr;
    bp->SetSourceLocation(file.c_str(), line);
  } else if (kind == DBGINFO_KIND_ADDRESS) {
    int bank = 0, offset = 0;
    if (!r.Number(&bank, false, "bank") || !r.SkipPast(',') || !r.Number(&offset, false, "offset") ||
        !r.SkipPast(','))
      return nullptr;
    bp->SetAddress(bank, offset);
  }
  std::string expression;
  int skip = 0;
  if (!r.SkipPast('"') || !r.Quoted(&expression) || !r.SkipPast(',') || !r.Number(&skip, false, "skip count"))
    return nullptr;
  bp->Condition().SetExpression(expression.c_str());
  bp->Condition().SetSkipCount(skip);
  // Records written before the owner tag end after the skip count; they are the caller's own.
  for (;;) {
    // Other characters before the comma or '>' are passed over; running out of text ends the loop
    // through Char().
    if (!r.Char(&c)) return nullptr;
    if (c == '>') break;
    if (c == '\n') {
      r.Fail("line ends inside a record");
      return nullptr;
    }
    if (c == ',') {
      int tag = -1;
      if (!r.Number(&tag, true, "owner tag") || !r.SkipPast('>')) return nullptr;
      bp->SetOwnerTag(tag);
      break;
    }
  }
  if (!r.EndOfLine()) return nullptr;
  return bp;
}

}  // namespace

// The locals start with the values to write when a getter supplies nothing, such as tag -1 and an
// empty expression.
std::string FormatBreakPointRecord(I_DBGInfoLogicBreakPoint* bp) {
  std::string out = "< ";
  int kind = 0, line = 0, bank = 0, offset = 0, skip = 0, tag = -1;
  char enabled = 0;
  char* file = nullptr;
  char* expression = nullptr;
  I_DBGInfoCondition* condition = nullptr;
  bp->GetKind(&kind);
  bp->IsEnabled(&enabled);
  AppendUnsigned(out, kind);
  out += ", ";
  out += enabled ? '1' : '0';
  out += ", ";
  if (kind == DBGINFO_KIND_SOURCE) {
    bp->GetLine(&line);
    bp->GetFileName(&file);
    AppendUnsigned(out, line);
    out += ", ";
    AppendQuoted(out, file);
    out += ", ";
  } else if (kind == DBGINFO_KIND_ADDRESS) {
    bp->GetAddress(&bank, &offset);
    AppendUnsigned(out, bank);
    out += ", ";
    AppendUnsigned(out, offset);
    out += ", ";
  }
  if (bp->GetCondition(&condition) >= 0 && condition) {
    condition->GetExpression(&expression);
    condition->GetSkipCount(&skip);
  }
  AppendQuoted(out, expression);
  out += ", ";
  AppendUnsigned(out, skip);
  bp->GetOwnerTag(&tag);
  out += ", " + std::to_string(tag) + "> ";
  return out;
}

std::string FormatBreakPointTable(I_DBGInfoBreakPointTable* table) {
  int count = 0;
  if (table) table->GetCount(&count);
  // A null table gives a count of 0 and so just the line "0".
  std::string out = std::to_string(static_cast<uint32_t>(count)) + "\n";
  for (int i = 0; i < count; ++i) {
    I_DBGInfoLogicBreakPoint* entry = nullptr;
    if (table->GetAt(i, &entry) >= 0 && entry) out += FormatBreakPointRecord(entry);
    out += "\n";
  }
  return out;
}

bool ParseBreakPointTable(const std::string& text, std::vector<std::unique_ptr<C_DBGInfoLogicBreakPoint>>* out,
                          std::string* error) {
  Reader r(text);
  std::vector<std::unique_ptr<C_DBGInfoLogicBreakPoint>> made;
  r.SkipBlanks();
  if (r.AtEnd()) {
    out->clear();
    return true;
  }
  int count = 0;
  bool ok = r.Number(&count, false, "count") && r.EndOfLine();
  // Counts as unsigned to match the 32-bit field. An inflated count ends at the first record that
  // is not there, since memory grows with the records read and not with the count.
  for (uint32_t i = 0; ok && i < static_cast<uint32_t>(count); ++i) {
    std::unique_ptr<C_DBGInfoLogicBreakPoint> bp = ReadRecord(r);
    if (!bp) ok = false;
    else made.push_back(std::move(bp));
  }
  if (ok) ok = r.OnlyBlanksLeft();
  // Records gathered so far are dropped with made, and *out keeps its earlier content.
  if (!ok) {
    if (error) *error = r.Error();
    return false;
  }
  *out = std::move(made);
  return true;
}
