// C_GenRamVarQ720H: the editor's keyword-colour XML word lists and the classified "Keywords" ini.
#include <tinyxml.h>

#include "backend/ramvars/gen_ram_var.h"
#include "backend/ramvars/text_files.h"
#include "backend/ramvars/text_format.h"
#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "project/kestrul_info_mgr.h"

using ramvars::Format;

namespace {

// Writes the same vocabulary twice: as XML word lists grouped by style, and as ini entries that
// class each word as KEYWORD or REGISTER. Both writers derive the words from the script's trigger,
// key and output counts and from the bytes left free in the allocators, so the layout has to come
// first. Only the edge forms are shared, through EdgeWords; the other loops stand in both writers
// and must be changed together. The CMD words go into the XML alone.
const char* const kEdgeWords[] = {"%s%dR",     "%s%dF",     "%s%d_H",     "%s%d_L",     "%s%d_HIGH",
                                  "%s%d_LOW",  "@%s%d_H",   "@%s%d_L",    "@%s%d_HIGH", "@%s%d_LOW"};

// Each pattern is given the stem and then the number, so a new one must keep %s before %d. Stem TG
// with 2 gives ten words, from TG2R to @TG2_LOW.
std::vector<std::string> EdgeWords(const char* stem, int n) {
  std::vector<std::string> words;
  for (const char* f : kEdgeWords) words.push_back(Format(f, stem, n));
  return words;
}

std::string JoinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += w + " ";
  // Removes the blank left behind the last word; an empty list gives an empty text.
  C_CUString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  return trimmed.str();
}

// The XML file beside an ini path: its extension replaced by "xml" (one added when the name has none).
std::string XmlPathOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, not to an extension: "out.v1/words" becomes
  // "out.v1/words.xml", while "out/words.ini" becomes "out/words.xml".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".xml";
  return path.substr(0, dot + 1) + "xml";
}

}  // namespace

int C_GenRamVarQ720H::WriteWordColorXml(const char* path) {
  if (!path) return 1;
  const int triggers = m_pScript->GetDirectTriggerNum();
  const int keys = m_pScript->GetKeyMatrixOutputPinNum() * m_pScript->GetKeyMatrixInputPinNum();
  const int outputs = m_pScript->GetOutputPinNum();
  std::vector<std::string> words;
  for (int i = 1; i <= triggers; ++i) {
    for (std::string& w : EdgeWords("TG", i)) words.push_back(w);
    words.push_back(Format("TG%d", i));
  }
  for (int k = 1; k <= keys; ++k) {
    for (std::string& w : EdgeWords("KEY", k)) words.push_back(w);
    words.push_back(Format("KEY%d", k));
  }
  for (int i = 1; i <= outputs; ++i) words.push_back(Format("OUT%d", i));
  // CMD00 to CMD30 are listed whatever the project contains.
  for (int c = 0; c <= 30; ++c) words.push_back(Format("CMD%02d", c));
  std::vector<std::string> registers;
  // One name for each unallocated byte: a bank of 128 with 120 allocated gives R0 to R7, and a
  // full bank gives none.
  for (int bank = 0; bank < 2 && bank < m_normalRam.GetBankCount(); ++bank)
    for (int n = 0; n < m_normalRam.GetBankSize(bank) - m_normalRam.GetAllocated(bank); ++n)
      registers.push_back(Format("%s%d", bank == 0 ? "R" : "RA", n));
  // Working bank 0 must have been set up by the layout, since GetBankSize does not check its
  // index.
  for (int n = 0; n < m_workingRam.GetBankSize(0) - m_workingRam.GetAllocated(0); ++n)
    registers.push_back(Format("WR%d", n));

  TiXmlDocument doc;
  // LinkEndChild passes ownership to the parent node, so the nodes made with new are freed
  // together with doc and must not be deleted here.
  doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  auto* language = new TiXmlElement("Language");
  language->SetAttribute("lang", "svasm");
  doc.LinkEndChild(language);
  auto* list = new TiXmlElement("KeywordList");
  language->LinkEndChild(list);
  auto addWords = [&](int style, const std::vector<std::string>& w) {
    auto* e = new TiXmlElement("Words");
    e->SetAttribute("StyleIndex", style);
    e->LinkEndChild(new TiXmlText(JoinWords(w).c_str()));
    list->LinkEndChild(e);
  };
  addWords(12, words);
  addWords(8, registers);
  TiXmlPrinter printer;
  // Printed to memory first, so that the file is written by WriteTextFiles like the other
  // generated texts.
  doc.Accept(&printer);
  return ramvars::WriteTextFiles({{XmlPathOf(path), printer.Str()}}) ? 1 : 0;
}

int C_GenRamVarQ720H::WriteKeywordIni(const char* path) {
  // No path counts as success with nothing written, as in WriteWordColorXml.
  if (!path) return 1;
  const char* kSection = "Keywords";
  C_CUIniFile store(path);
  store.Load();
  auto set = [&](const std::string& key, const char* value) { store.SetString(kSection, key.c_str(), value, 1, 0, 0); };
  // The plain words are handed over as one list under their prefix, with one KEYWORD value for
  // each trigger, key or output; a count of 0 passes an empty list.
  auto numbered = [&](const char* prefix, int count) {
    C_CUStringList list;
    for (int i = 0; i < count; ++i) list.Add("KEYWORD");
    store.SetStringList(kSection, prefix, &list, 1, 0, 0);
  };
  const int triggers = m_pScript->GetDirectTriggerNum();
  const int keys = m_pScript->GetKeyMatrixOutputPinNum() * m_pScript->GetKeyMatrixInputPinNum();
  const int outputs = m_pScript->GetOutputPinNum();
  for (int i = 1; i <= triggers; ++i)
    for (const std::string& w : EdgeWords("TG", i)) set(w, "KEYWORD");
  numbered("TG", triggers);
  for (int k = 1; k <= keys; ++k)
    for (const std::string& w : EdgeWords("KEY", k)) set(w, "KEYWORD");
  numbered("KEY", keys);
  for (int i = 1; i <= outputs; ++i) set(Format("OUT%d", i), "KEYWORD");
  numbered("OUT", outputs);
  for (int bank = 0; bank < 2 && bank < m_normalRam.GetBankCount(); ++bank)
    for (int n = 0; n < m_normalRam.GetBankSize(bank) - m_normalRam.GetAllocated(bank); ++n)
      set(Format("%s%d", bank == 0 ? "R" : "RA", n), "REGISTER");
  for (int n = 0; n < m_workingRam.GetBankSize(0) - m_workingRam.GetAllocated(0); ++n)
    set(Format("WR%d", n), "REGISTER");
  return store.Save() ? 1 : 0;
}
