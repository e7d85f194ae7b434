// K720Link: the linker stand-in. RunLink places the assembler stand-in's objects and the resource
// objects into 10-bit ROM words, resolves their symbols (an undefined one is an error) and writes the
// image and a map of placements and symbols (see README.md); inputs of another kind, and RunLib,
// join the files as they are. The map's "Total size of used memory" line gives the words used;
// with $K720LINK_LOG set (not "0") "<linked>.lnklog" keeps the record's fields for the tests to read.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/messages.h"
#include "builder/tool_records.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "platform/module/resources.h"
#include "project/build_options_k720.h"
#include "project/module_stat_info_interfaces.h"
#include "project/prj_stat_interfaces.h"
#include "resources/elf_object_file.h"

namespace {
// The kind prefixes of the records this module posts: each module looks up its own string table.
const sys::StringEntry kStrings[] = {{IDS_CU_ERROR_PREFIX, "Error: "}, {IDS_CU_WARNING_PREFIX, "Warning: "}};
sys::ResourceRegistrar g_registrar(kStrings);


std::atomic<int> g_stop{0};

// The call log beside the image is for the tests; a person's build leaves none in the project.
void WriteCallLog(const std::string& path, const std::string& text) {
  const char* v = std::getenv("K720LINK_LOG");
  if (v && *v && std::strcmp(v, "0") != 0) pfs::WriteTextFileAtomic(path, text, pfs::Durability::Regenerable);
}

std::vector<std::string> Multi(const char* block) {
  std::vector<std::string> out;
  for (const char* p = block; p && *p; p += std::strlen(p) + 1) out.emplace_back(p);
  return out;
}

std::vector<std::string> Commas(const char* text) {
  std::vector<std::string> out;
  std::string t = text ? text : "";
  size_t at = 0;
  while (!t.empty() && at <= t.size()) {
    size_t end = t.find(',', at);
    out.push_back(t.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

std::string Resolve(const std::string& input, const std::vector<std::string>& folders) {
  if (pfs::IsRegularFile(input)) return input;
  for (std::string f : folders) {
    if (!f.empty() && f.back() != '/' && f.back() != '\\') f += "/";
    if (pfs::IsRegularFile(f + input)) return f + input;
  }
  return "";
}

// ---- placing and resolving ------------------------------------------------------------------
// Objects of the assembler stand-in ("K720OBJ" text) and resource objects (the ELF-derived ".oc" of
// the resource pipeline) are placed into the chip's ROM words (see README.md): words 0 to 0x1E are the
// head the assembler's AddHeadTail fills, word 0x1F the packer's checksum, code goes from word 0x800
// on in input order, each resource section at the address the resource locator gave it (the ranges
// of the build's statistics, handed over with the link settings), a section without one after the
// code; the last 8 words stay free for the packer's trailer. Labels, constants and the resource
// objects' global symbols form one table (names without regard to case); a reference to a name
// outside it is an error. The image holds each word in two bytes, high byte first: a code word's
// 10-bit value in the upper 10 bits, a resource word as its two data bytes.

constexpr uint32_t kWordMask = 0x3FF;
constexpr uint32_t kProgramStart = 0x800;
constexpr uint32_t kTrailerWords = 8;

// One entry of a relocation's expression: the operation and, for a symbol, where its value comes from.
struct Term {
  uint32_t op = 0, operand = 0;
  std::string external;  // a name another object defines
  int segment = -1;      // a symbol of this object: its segment, and its byte offset there in operand
  bool bad = false;      // a symbol the object does not place
};

// A field of a resource section that the linker fills from an expression (see README.md).
struct Reloc {
  uint32_t offset = 0;  // in 16-bit words of the section
  uint32_t width = 0;   // bits - 1
  std::vector<Term> expr;
};

struct Segment {
  size_t id = 0;       // its place among the inputs' segments, which relocations name
  std::string input;   // the file it came from
  std::string name;    // source, or resource section
  bool resource = false;
  bool fixed = false;  // placed at the locator's address
  uint32_t base = 0, words = 0;
  std::vector<std::string> lines;  // object entries (code)
  std::string bytes;               // section contents (resource)
  std::vector<std::pair<std::string, uint32_t>> labels, constants;
  std::vector<Reloc> relocs;  // resource fields that name symbols
};

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The objects of an assembler text (a library holds several); false when it is not one.
bool ParseObjects(const std::string& path, const std::string& text, std::vector<Segment>* out) {
  if (text.rfind("K720OBJ ", 0) != 0) return false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.rfind("K720OBJ ", 0) == 0) {
      out->push_back(Segment());
      out->back().id = out->size() - 1;
      out->back().input = path;
      continue;
    }
    if (out->empty() || line.empty()) continue;
    Segment& p = out->back();
    char name[256] = {};
    unsigned long v = 0;
    if (line.rfind("SOURCE ", 0) == 0) p.name = line.substr(7);
    else if (std::sscanf(line.c_str(), "LABEL %255s %lu", name, &v) == 2) p.labels.emplace_back(name, v);
    else if (std::sscanf(line.c_str(), "CONST %255s %lu", name, &v) == 2) p.constants.emplace_back(name, v);
    else if (line.rfind("W ", 0) == 0 || line.rfind("R ", 0) == 0) p.lines.push_back(line), ++p.words;
  }
  return true;
}

bool ParseResource(const std::string& path, const std::string& bytes, std::vector<Segment>* out,
                   std::vector<std::string>* errors) {
  S_ObjImage image;
  if (!ReadObjectImage(bytes, image)) return false;
  size_t first = out->size();
  std::vector<int> pieceOf(image.sections.size(), -1);
  for (size_t i = 1; i < image.sections.size(); ++i) {
    const S_ObjSection& s = image.sections[i];
    if (s.header.type != kElfTypeProgBits || s.contents.empty()) continue;
    Segment p;
    p.id = out->size();
    p.input = path;
    p.name = s.name;
    p.resource = true;
    p.bytes = s.contents;
    if (p.bytes.size() % 2) p.bytes += '\0';
    p.words = static_cast<uint32_t>(p.bytes.size() / 2);
    pieceOf[i] = static_cast<int>(out->size());
    out->push_back(std::move(p));
  }
  for (const S_ObjSymbol& sym : image.symbols) {
    if (sym.name.empty() || sym.section >= pieceOf.size() || pieceOf[sym.section] < 0) continue;
    if ((sym.info >> 4) == 0) continue;  // local
    (*out)[static_cast<size_t>(pieceOf[sym.section])].labels.emplace_back(sym.name, sym.value);
  }
  // A resource object without public names is known by its sections' names.
  for (size_t k = first; k < out->size(); ++k)
    if ((*out)[k].labels.empty()) (*out)[k].labels.emplace_back((*out)[k].name, 0);
  // ".relxeb" and its numbered siblings: one table a data section, its expressions in ".exprtab".
  for (const S_ObjSection& table : image.sections) {
    if (table.header.type != kElfTypeRelxeb) continue;
    const uint32_t data = table.header.info, exprAt = table.header.link;
    if (table.header.entrySize != kElfRelxeSize || table.contents.size() % kElfRelxeSize || data >= pieceOf.size() ||
        exprAt >= image.sections.size() || image.sections[exprAt].header.type != kElfTypeExprTab ||
        image.sections[exprAt].contents.size() % kElfExprSize) {
      if (errors) errors->push_back("bad relocation table '" + table.name + "'");
      continue;
    }
    if (pieceOf[data] < 0) {
      if (errors) errors->push_back("relocation table '" + table.name + "' names an empty section");
      continue;
    }
    const std::string& exprs = image.sections[exprAt].contents;
    const size_t exprCount = exprs.size() / kElfExprSize;
    Segment& owner = (*out)[static_cast<size_t>(pieceOf[data])];
    for (size_t at = 0; at < table.contents.size(); at += kElfRelxeSize) {
      Reloc rel;
      rel.offset = U32(table.contents, at);
      rel.width = static_cast<unsigned char>(table.contents[at + 10]) |
                  static_cast<unsigned>(static_cast<unsigned char>(table.contents[at + 11])) << 8;
      const uint32_t firstEntry = U32(table.contents, at + 12), lastEntry = U32(table.contents, at + 16);
      if (firstEntry > lastEntry || lastEntry >= exprCount) {
        if (errors)
          errors->push_back("relocation at word " + std::to_string(rel.offset) + " of '" + owner.name +
                            "' names expressions beyond the table");
        continue;
      }
      for (uint32_t e = firstEntry; e <= lastEntry; ++e) {
        Term t;
        t.op = U32(exprs, e * kElfExprSize);
        t.operand = U32(exprs, e * kElfExprSize + 4);
        if (t.op == 13) {
          if (t.operand >= image.symbols.size()) {
            t.bad = true;
          } else {
            const S_ObjSymbol& sym = image.symbols[t.operand];
            if (sym.section == 0) {
              t.external = sym.name;
            } else if (sym.section == kElfAbsoluteSection) {
              t.op = 12;  // an absolute value
              t.operand = sym.value;
            } else if (sym.section < pieceOf.size() && pieceOf[sym.section] >= 0) {
              t.segment = pieceOf[sym.section];
              t.operand = sym.value;
            } else {
              t.bad = true;
            }
          }
        }
        rel.expr.push_back(std::move(t));
      }
      owner.relocs.push_back(std::move(rel));
    }
  }
  return true;
}

// Names match without regard to case, as the chip's assembler and the resource objects' labels do.
std::string Key(const std::string& name) {
  std::string k = name;
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// A 10-bit word as the ROM holds it in two bytes: the value in the upper 10 bits.
uint16_t RomWord(uint32_t value) { return static_cast<uint16_t>((value & kWordMask) << 6); }

struct Placed {
  std::vector<Segment> segments;
  std::map<std::string, std::pair<std::string, uint32_t>> symbols;  // by Key: name as defined, address
  std::vector<uint16_t> words;  // the whole image
  // Words the code and the resources take.
  size_t Used() const {
    size_t n = 0;
    for (const Segment& s : segments) n += s.words;
    return n;
  }
};

// Errors sent in this link; past the record's allowance one closing line is sent and no more.
int g_reported = 0;

void Report(tagLinkParam* r, const std::string& source, const std::string& text) {
  const int allowed = r->errorsAllowed;
  if (allowed > 0 && g_reported > allowed) return;
  ++g_reported;
  if (!r->hOutputWnd) return;
  if (allowed > 0 && g_reported > allowed) {
    std::string stop = "more than " + std::to_string(allowed) + " errors; the rest are not listed";
    PostToMessageWindow(r->hOutputWnd, kOutputError, stop.c_str(), source.c_str(), 0);
    return;
  }
  PostToMessageWindow(r->hOutputWnd, kOutputError, text.c_str(), source.c_str(), 0);
}

// A symbol's word address: its value counts words from the start of its section (the resource
// writers of the chip family give their labels word offsets, as the relocations do).
uint32_t AddressIn(const Segment& s, uint32_t offset) { return s.base + offset; }

// Evaluates each relocation of the resource segments and writes its field; the number of errors.
int ApplyRelocations(tagLinkParam* r, Placed& p) {
  int errors = 0;
  std::map<size_t, size_t> byId;
  for (size_t i = 0; i < p.segments.size(); ++i) byId[p.segments[i].id] = i;
  for (Segment& segment : p.segments) {
    std::set<std::string> undefined;  // each name once a section
    for (const Reloc& rel : segment.relocs) {
      std::vector<uint64_t> stack;
      bool ok = true;
      for (const Term& t : rel.expr) {
        if (t.op == 12) {
          stack.push_back(t.operand);
        } else if (t.op == 13) {
          auto local = t.segment >= 0 ? byId.find(static_cast<size_t>(t.segment)) : byId.end();
          auto global = t.external.empty() ? p.symbols.end() : p.symbols.find(Key(t.external));
          if (local != byId.end()) {
            stack.push_back(AddressIn(p.segments[local->second], t.operand));
          } else if (global != p.symbols.end()) {
            stack.push_back(global->second.second);
          } else {
            if (t.external.empty()) {
              Report(r, segment.input, "relocation in '" + segment.name + "' names a symbol the object does not place");
              ++errors;
            } else if (undefined.insert(Key(t.external)).second) {
              Report(r, segment.input, "undefined symbol '" + t.external + "'");
              ++errors;
            }
            ok = false;
            break;
          }
        } else if ((t.op == 1 || t.op == 14) && stack.size() >= 2) {
          uint64_t b = stack.back();
          stack.pop_back();
          uint64_t& a = stack.back();
          a = t.op == 1 ? a + b : (b >= 64 ? 0 : a >> b);
        } else {
          Report(r, segment.input,
                 "relocation in '" + segment.name + "' has a bad expression (operation " + std::to_string(t.op) + ")");
          ++errors;
          ok = false;
          break;
        }
      }
      if (!ok) continue;
      if (stack.size() != 1) {
        Report(r, segment.input, "relocation in '" + segment.name + "' has a bad expression");
        ++errors;
        continue;
      }
      // The field is the low byte, or the whole 16-bit word (low byte first), of the word at the offset.
      const size_t bytes = rel.width == 7 ? 1 : rel.width == 15 ? 2 : 0;
      const size_t at = 2 * static_cast<size_t>(rel.offset);
      if (bytes == 0 || at + bytes > segment.bytes.size()) {
        Report(r, segment.input,
               "relocation at word " + std::to_string(rel.offset) + " of '" + segment.name +
                   "' does not fit the section (" + std::to_string(rel.width + 1) + " bits)");
        ++errors;
        continue;
      }
      for (size_t k = 0; k < bytes; ++k) segment.bytes[at + k] = static_cast<char>((stack.back() >> (8 * k)) & 0xFF);
    }
  }
  return errors;
}

// The resource locator's address of every section name: the ranges of the resources and equations.
std::map<std::string, uint32_t> LocatedSections(I_ModuleStatInfoMgr* mgr) {
  std::map<std::string, uint32_t> out;
  if (!mgr) return out;
  auto take = [&out](I_PrjStatResUIDInfo* info) {
    I_CUList<I_PrjStatAddrRange>* ranges = info ? info->GetAddrRangeList() : nullptr;
    for (int i = 0; ranges && i < ranges->GetCount(); ++i) {
      I_PrjStatAddrRange* r = ranges->GetAt(i);
      if (!r || !r->GetName()) continue;
      int bank = 0, address = 0;
      r->GetStart(&bank, &address);
      if (bank >= 0 && address >= 0) out[Key(r->GetName())] = static_cast<uint32_t>(bank) * 0x10000u + static_cast<uint32_t>(address);
    }
  };
  void* p = nullptr;
  if (I_PrjStatResInfoList* list = mgr->GetResInfoList())
    for (int i = 0; i < list->GetCount(); ++i)
      if (I_PrjStatResInfo* r = list->GetAt(i); r && r->QueryInfo(kStatInfo, &p)) take(static_cast<I_PrjStatResUIDInfo*>(p));
  if (I_PrjStatAudioEquInfoList* list = mgr->GetAudioEquInfoList())
    for (int i = 0; i < list->GetCount(); ++i)
      if (I_PrjStatAudioEquInfo* e = list->GetAt(i); e && e->QueryInfo(kStatInfo, &p)) take(static_cast<I_PrjStatResUIDInfo*>(p));
  return out;
}

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof(text), "%06X", v);
  return text;
}

// Places and resolves; the number of errors reported.
int Place(tagLinkParam* r, Placed& p) {
  int errors = 0;
  std::stable_partition(p.segments.begin(), p.segments.end(), [](const Segment& x) { return !x.resource; });
  I_ModuleStatInfoMgr* mgr = r->family.linkSettings ? r->family.linkSettings->statInfo : nullptr;
  std::map<std::string, uint32_t> located = LocatedSections(mgr);
  uint32_t at = kProgramStart;
  for (Segment& segment : p.segments) {
    auto known = segment.resource ? located.find(Key(segment.name)) : located.end();
    if (known != located.end()) {
      segment.base = known->second;
      segment.fixed = true;
    } else {
      segment.base = at;
      at += segment.words;
    }
  }
  // The image reaches past the last placed word by the trailer; the head, the checksum word and a
  // non-empty program region are always there.
  uint32_t end = kProgramStart;
  for (const Segment& segment : p.segments) end = std::max(end, segment.base + segment.words);
  p.words.assign(end + kTrailerWords, 0);
  std::vector<int> owner(p.words.size(), -1);
  for (size_t i = 0; i < p.segments.size(); ++i) {
    Segment& segment = p.segments[i];
    if (segment.base < kProgramStart) {
      Report(r, segment.input, "'" + segment.name + "' lies below the program start at word " + Hex(segment.base));
      ++errors;
      continue;
    }
    for (uint32_t w = segment.base; w < segment.base + segment.words; ++w) {
      if (owner[w] >= 0) {
        Report(r, segment.input, "'" + segment.name + "' overlaps '" + p.segments[owner[w]].name + "' at word " + Hex(w));
        ++errors;
        break;
      }
      owner[w] = static_cast<int>(i);
    }
    for (const auto& l : segment.labels) {
      uint32_t value = AddressIn(segment, l.second);
      if (!p.symbols.emplace(Key(l.first), std::make_pair(l.first, value)).second) {
        Report(r, segment.input, "symbol '" + l.first + "' defined more than once (" + segment.name + ")");
        ++errors;
      }
    }
  }
  errors += ApplyRelocations(r, p);
  std::vector<std::map<std::string, uint32_t>> locals(p.segments.size());
  for (size_t i = 0; i < p.segments.size(); ++i)
    for (const auto& c : p.segments[i].constants) locals[i][c.first] = c.second;
  for (size_t i = 0; i < p.segments.size(); ++i) {
    const Segment& segment = p.segments[i];
    uint32_t w = segment.base;
    if (segment.resource) {
      // Resource binaries count two bytes a ROM word (the locator's sizes): each word keeps both.
      for (size_t k = 0; k + 1 < segment.bytes.size() && w < p.words.size(); k += 2, ++w)
        p.words[w] = static_cast<uint16_t>((static_cast<unsigned char>(segment.bytes[k]) << 8) |
                                           static_cast<unsigned char>(segment.bytes[k + 1]));
      continue;
    }
    std::set<std::string> undefined;  // a PLAY names its target twice (high and low part): one error
    for (const std::string& line : segment.lines) {
      unsigned value10 = 0;
      char name[256] = {};
      int part = 0;
      if (std::sscanf(line.c_str(), "W %x", &value10) == 1) {
        if (w < p.words.size()) p.words[w++] = RomWord(value10);
        continue;
      }
      if (std::sscanf(line.c_str(), "R %255s %d", name, &part) != 2) continue;
      uint32_t value = 0;
      auto local = locals[i].find(name);
      auto global = p.symbols.find(Key(name));
      if (local != locals[i].end()) {
        value = local->second;
      } else if (global != p.symbols.end()) {
        value = global->second.second;
      } else if (undefined.insert(Key(name)).second) {
        Report(r, segment.name, std::string("undefined symbol '") + name + "'");
        ++errors;
      }
      if (part == 1) value >>= 10;
      if (part == 0 && value > kWordMask) {
        Report(r, segment.name, std::string("'") + name + "' does not fit a 10-bit word");
        ++errors;
      }
      if (w < p.words.size()) p.words[w++] = RomWord(value);
    }
  }
  return errors;
}

std::string MapText(const std::string& linked, const Placed& p) {
  std::string m = "Map of " + linked + "\n\nPlacement (word address, words, kind, name, file)\n";
  char line[1024];
  for (const Segment& segment : p.segments) {
    std::snprintf(line, sizeof(line), "  %06X %6u %-8s %s %s\n", segment.base, segment.words,
                  segment.resource ? "resource" : "code", segment.name.c_str(), segment.input.c_str());
    m += line;
  }
  m += "\nSymbols (word address, name)\n";
  for (const auto& s : p.symbols) {
    std::snprintf(line, sizeof(line), "  %06X %s\n", s.second.second, s.second.first.c_str());
    m += line;
  }
  std::snprintf(line, sizeof(line), "\nMemory summary      Total size of used memory ( %zu) words\n", p.Used());
  return m + line;
}

std::string MapPath(const std::string& linked) {
  std::string map = linked;
  size_t slash = map.find_last_of('/');
  size_t dot = map.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) map.erase(dot);
  return map + ".map";
}

int Link(tagLinkParam* r, const char* entry) {
  g_stop = 0;
  g_reported = 0;
  std::vector<std::string> inputs = Multi(r->inputFiles);
  std::vector<std::string> names = Multi(r->linkedName);
  std::vector<std::string> folders = Commas(r->libraryFolders);
  std::string linked = names.empty() ? "" : names[0];
  std::string log = std::string("entry=") + entry + "\n";
  log += "chip=" + std::string(r->chip, strnlen(r->chip, sizeof(r->chip))) + "\n";
  for (const std::string& i : inputs) log += "input=" + i + "\n";
  log += "input_count=" + std::to_string(r->inputCount) + "\n";
  log += "linked=" + linked + "\n";
  log += std::string("library_folders=") + (r->libraryFolders ? r->libraryFolders : "") + "\n";
  log += "errors_allowed=" + std::to_string(r->errorsAllowed) + "\n";
  log += "warnings_allowed=" + std::to_string(r->warningsAllowed) + "\n";
  log += "map_flag=" + std::to_string(r->family.mapFile) + "\n";
  log += "target_type=" + std::to_string(r->family.targetType) + "\n";
  if (r->family.linkSettings)
    log += std::string("synth_lib=") + (r->family.linkSettings->synthLibPath ? r->family.linkSettings->synthLibPath : "") +
           "\n";
  if (linked.empty()) return 0;
  std::string image;
  int errors = 0;
  Placed placed;
  bool placing = !inputs.empty() && std::strcmp(entry, "RunLink") == 0;
  for (const std::string& i : inputs) {
    std::string path = Resolve(i, folders);
    std::string bytes;
    if (path.empty() || !pfs::ReadFileBytes(path, bytes)) {
      Report(r, linked, "cannot open input " + i);
      ++errors;
      continue;
    }
    image += bytes;
    std::vector<std::string> bad;
    if (placing && !ParseObjects(path, bytes, &placed.segments) && !ParseResource(path, bytes, &placed.segments, &bad))
      placing = false;  // an input of the older tests: the files are joined as they are
    for (const std::string& text : bad) Report(r, path, text);
    errors += static_cast<int>(bad.size());
  }
  if (placing && !g_stop && !errors) {
    errors += Place(r, placed);
    log += "placed=1\nwords=" + std::to_string(placed.Used()) + "\nimage_words=" + std::to_string(placed.words.size()) + "\n";
    if (!errors) {
      image.clear();
      for (uint16_t w : placed.words) image += static_cast<char>(w >> 8), image += static_cast<char>(w & 0xFF);
    }
  }
  if (g_stop || errors) {
    WriteCallLog(linked + ".lnklog", log + "result=0\n");
    return 0;
  }
  std::string mapText;
  if (placing) {
    mapText = MapText(linked, placed);
  } else {
    char line[128];
    std::snprintf(line, sizeof(line), "Memory summary      Total size of used memory ( %zu) words\n", image.size() / 2);
    mapText = std::string("Map of ") + linked + "\n" + line;
  }
  // A link whose image or map cannot be written (a full disk) fails, and leaves no image whose map is
  // missing or stale.
  if (!pfs::WriteFileAtomic(linked, image, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable)) {
    Report(r, linked, "cannot write the linked file " + linked);
    WriteCallLog(linked + ".lnklog", log + "result=0\n");
    return 0;
  }
  if (!pfs::WriteTextFileAtomic(MapPath(linked), mapText, pfs::Durability::Regenerable)) {
    Report(r, linked, "cannot write the map file " + MapPath(linked));
    DeleteFile(linked.c_str());
    WriteCallLog(linked + ".lnklog", log + "result=0\n");
    return 0;
  }
  WriteCallLog(linked + ".lnklog", log + "result=1\n");
  return 1;
}

}  // namespace

TOOLSET_EXPORT int RunLink(tagLinkParam* record) { return record ? Link(record, "RunLink") : 0; }
TOOLSET_EXPORT int RunLib(tagLinkParam* record) { return record ? Link(record, "RunLib") : 0; }
TOOLSET_EXPORT void Stop() { g_stop = 1; }
