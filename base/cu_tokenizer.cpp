// C_CUTokenizer: random access to the separated fields of a text.
#include "base/cu_tokenizer.h"

#include <cstring>

#include "base/mb_text.h"

namespace {
// Splits a text into fields at commas and semicolons and hands them out by number. SetText builds
// a padded work buffer, NextToken walks it forward, and GetToken reaches field n by walking on or
// by starting again. All of them share the read position and the number of the next field, so a
// direct NextToken call moves the point from which GetToken continues.
bool IsSep(char c) { return c == ',' || c == ';'; }
}  // namespace

C_CUTokenizer::C_CUTokenizer(const char* text) : m_source(text ? text : "") {
  std::string w = m_source;
  m_whole.assign(TrimBlanks(w.data()));
  SetText();
}

void C_CUTokenizer::SetText() {
  m_work.clear();
  m_copy = m_source;
  m_nextField = 1;
  m_pos = 0;
  if (m_source.empty()) return;
  // A blank before every separator makes each field non-empty for the separator-run scan.
  m_work.reserve(m_copy.size() + 256);
  for (size_t i = 0; i < m_copy.size(); ++i) {
    char c = m_copy[i];
    // A lead byte and its follower are copied as a pair, so the second byte is never tested as a
    // separator.
    if (cu_mb::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < m_copy.size()) {
      m_work.push_back(c);
      m_work.push_back(m_copy[++i]);
      continue;
    }
    if (IsSep(c)) m_work.push_back(' ');
    m_work.push_back(c);
  }
  // With this last blank "a," becomes "a , ", whose second field is found and trimmed to empty.
  m_work.push_back(' ');
}

const char* C_CUTokenizer::NextToken(int flag) {
  if (flag == 1) {
    m_pos = 0;
    m_nextField = 1;
  }
  m_result.clear();
  // Skip a run of separators, then take bytes up to the next separator.
  while (m_pos < m_work.size() && IsSep(m_work[m_pos])) ++m_pos;
  if (m_pos >= m_work.size()) return m_result.c_str();
  size_t start = m_pos;
  while (m_pos < m_work.size() && !IsSep(m_work[m_pos])) {
    if (cu_mb::IsLeadByte(static_cast<unsigned char>(m_work[m_pos])) && m_pos + 1 < m_work.size()) ++m_pos;
    ++m_pos;
  }
  std::string tok = m_work.substr(start, m_pos - start);
  if (m_pos < m_work.size()) ++m_pos;  // past the separator
  ++m_nextField;
  m_result.assign(TrimBlanks(tok.data()));
  return m_result.c_str();
}

const char* C_CUTokenizer::GetToken(int n) {
  if (m_source.empty()) {
    m_result.clear();
    return m_result.c_str();
  }
  if (n <= 0) {
    m_result = m_whole;
    return m_result.c_str();
  }
  // The walk only goes forward, so an earlier or repeated field needs a restart.
  if (n < m_nextField) SetText();
  while (m_nextField < n) {
    size_t before = m_pos;
    NextToken(0);
    // NextToken leaves m_nextField alone at the end, so without this exit the loop would not stop.
    if (m_pos == before && m_pos >= m_work.size()) {  // exhausted
      m_result.clear();
      return m_result.c_str();
    }
  }
  if (m_pos >= m_work.size()) {
    m_result.clear();
    return m_result.c_str();
  }
  return NextToken(0);
}

char* C_CUTokenizer::TrimBlanks(char* text) {
  if (!text) return text;
  while (*text == ' ' || *text == '\t') ++text;
  size_t len = std::strlen(text);
  while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\t')) text[--len] = '\0';
  return text;
}
