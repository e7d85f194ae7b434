// C_CUTokenizer: random access to the ","/";"-separated fields of a text, empty fields included.
#pragma once

#include <string>

class C_CUTokenizer {
 public:
  explicit C_CUTokenizer(const char* text);
  virtual ~C_CUTokenizer() = default;

  // Prepares the work buffer again from the stored source.
  void SetText();
  // Field n (1-based) trimmed of blanks and tabs; n <= 0 gives the whole text trimmed.
  // The result stays valid until the next call on the tokenizer.
  const char* GetToken(int n);
  // The next field; from the start of the work buffer when flag is 1.
  const char* NextToken(int flag);
  // Trims blanks and tabs on both sides in place; returns the first non-blank character.
  static char* TrimBlanks(char* text);

 private:
  std::string m_source;
  std::string m_copy;
  std::string m_work;
  std::string m_whole;
  int m_nextField = 1;
  size_t m_pos = 0;
  std::string m_result;
};
