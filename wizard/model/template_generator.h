// C_TemplateGenerator: expands a template file line by line, replacing value ("%%name%%"), list
// ("%<name>%") and conditional ("%#condition#%") markers by the text a derived value provider supplies.
#pragma once

#include <cstdio>
#include <string>

#include "base/cu_string.h"
#include "base/cu_string_list.h"

class C_TemplateLineInput {
 public:
  virtual ~C_TemplateLineInput() = default;
  virtual bool ReadLine(C_CUString& out) = 0;
  virtual bool IsEnd() = 0;
  virtual void Rewind() = 0;
};

// Lines of a C stream (not owned), read in chunks of at most 2047 characters; the line end is kept.
class C_TemplateLineInputFromFile : public C_TemplateLineInput {
 public:
  explicit C_TemplateLineInputFromFile(FILE* file) : m_file(file) {}
  bool ReadLine(C_CUString& out) override;
  bool IsEnd() override;
  void Rewind() override;

 private:
  FILE* m_file;
};

class C_TemplateLineInputFromLineList : public C_TemplateLineInput {
 public:
  explicit C_TemplateLineInputFromLineList(C_CUStringList* list) : m_list(list) {}
  bool ReadLine(C_CUString& out) override;
  bool IsEnd() override;
  void Rewind() override { m_index = 0; }

 private:
  C_CUStringList* m_list;
  int m_index = 0;
};

// The pass phrase of enciphered templates: setting "TOOLSET_TEMPLATE_PASSPHRASE", by default the
// phrase enciphered ini stores are read with (the same 8-character phrase).
const std::string& TemplatePassPhrase();

class C_TemplateGenerator {
 public:
  C_TemplateGenerator() = default;
  virtual ~C_TemplateGenerator() = default;
  C_TemplateGenerator(const C_TemplateGenerator&) = delete;
  C_TemplateGenerator& operator=(const C_TemplateGenerator&) = delete;

  virtual C_TemplateGenerator* CreateSubGenerator(int listId, int listArgument) = 0;
  virtual bool GetValue(const char* name, C_CUString& value) = 0;
  virtual bool GetConditionalValue(const char* marker, C_CUString& value) = 0;
  virtual bool OnListMarker(const char* name, int* kind, int* count, int* listId) = 0;
  virtual bool IsListEnd(const char* name) = 0;

  // 1 when the whole template was expanded and written. An enciphered template gives an enciphered
  // output under the same pass phrase; its plain text stays in memory.
  int Generate(const char* templatePath, const char* outputPath);
  int Expand(C_TemplateLineInput* input, FILE* output);
  // Expand over the lines of a stream into a text in memory.
  int ExpandToText(FILE* in, std::string& text);

  static C_CUString GetField(const char* text, int field, char separator);

  int GetLoopIndex() const { return m_loopIndex; }
  void SetLoopIndex(int i) { m_loopIndex = i; }
  int GetMarkerArgument() const { return m_markerArgument; }

 protected:
  // Splits "Name(arg)" into the cut name and the parsed argument (-1 without both parentheses).
  static void ParseMarkerName(const std::string& marker, std::string& name, int& argument);

 private:
  enum { kValue = 0, kList = 1, kConditional = 2 };
  bool ReadNextSegment(C_TemplateLineInput* input, FILE* output, std::string& name, int& kind);
  static int FindMarker(const std::string& line, std::string& name, int& kind, size_t& start, size_t& end);
  static int FindMarkerPair(const std::string& line, const char* opening, const char* closing, std::string& name,
                            size_t& start, size_t& end);

  C_CUString m_pending;
  int m_collecting = 0;
  C_CUStringList m_collected;
  int m_loopIndex = 0;
  int m_markerArgument = -1;
};

// The digit-count lowest bits of value as "0"/"1", highest first, followed by "B" (at most 31 digits).
const char* FormatBinaryText(unsigned value, int digits);
