// The spreadsheet form of a resource file.
#include "outside/svresmgr/res_table.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace svresmgr {

namespace {

// Writes a ModelData as a delimited table, reads such a table back, and merges the result into an
// existing model. Ids are not part of the table: ReadTable numbers the rows afresh, and entries
// find their resource by path, or by length for a silence. MergeModel then maps those ids to ids
// of the target model. The enumerators index TableColumns and the cell vectors, so both orders
// must agree and kCount must stay last.
enum Column { kKind, kName, kPath, kFormat, kLocation, kEnabled, kReserved, kRepeat, kVolume, kChannel, kRate, kCount };

const char* KindName(int kind) {
  switch (kind) {
    case kResSpeech: return "Speech";
    case kResMelody: return "Melody";
    case kResSilence: return "Silence";
    case kResLcdImage: return "Image";
    default: return "";
  }
}

// Compares against KindName, so reading accepts exactly the names that writing produces, in any
// case. 0 means no resource kind.
int KindOf(const std::string& name) {
  for (int k : {kResSpeech, kResMelody, kResSilence, kResLcdImage})
    if (strcasecmp(KindName(k), name.c_str()) == 0) return k;
  return 0;
}

std::string FileName(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string SilenceName(int ms) { return "[" + std::to_string(ms) + " msec]"; }

// Reverses SilenceName; *ms is set only on success.
bool SilenceLength(const std::string& name, int* ms) {
  int v = 0;
  char tail = 0;
  // sscanf counts conversions, not trailing literals, so the closing bracket is read as a
  // character and checked. "[500 msec]" gives 2 conversions, v 500 and tail the bracket.
  if (std::sscanf(name.c_str(), "[%d msec%c", &v, &tail) != 2 || tail != ']' || v < 0) return false;
  *ms = v;
  return true;
}

// Quotes only fields holding the delimiter, a quote or a line break, and doubles inner quotes: a"b
// becomes "a""b", which SplitRecords undoes.
std::string Quote(const std::string& field, char delimiter) {
  if (field.find_first_of(std::string(1, delimiter) + "\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// An empty cell succeeds with the fallback, so an absent column takes its default, while text that
// is no number is an error.
bool ToInt(const std::string& s, int* out, int fallback = 0) {
  if (s.empty()) {
    *out = fallback;
    return true;
  }
  if (s.size() > 12) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno || *end || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

// Gives 0 for an empty cell, the id for a known name, the number itself for a numeric cell, and -1
// otherwise. Numbers are needed because WriteTable writes formats without a name that way.
int FormatOfName(const std::string& name) {
  if (name.empty()) return 0;
  for (int id = 1; id < 256; ++id)
    if (const char* n = FormatName(id))
      if (strcasecmp(n, name.c_str()) == 0) return id;
  int v = 0;
  return ToInt(name, &v) ? v : -1;
}

}  // namespace

// The spellings here are the ones written; WriteTable compares them exactly, whereas headers being
// read may differ in case.
const std::vector<std::string>& TableColumns() {
  static const std::vector<std::string> columns = {"Kind",   "Name",   "Path",    "Format",  "Location", "Enabled",
                                                   "Reserved Size", "Repeat", "Volume", "Channel", "Rate"};
  return columns;
}

// Walks the text once, with quoted telling whether delimiters and line ends are plain text. Rows
// may differ in length. On false, rows still holds the finished records, which ReadTable uses to
// number the failing row.
bool SplitRecords(const std::string& text, char delimiter, std::vector<std::vector<std::string>>* rows) {
  rows->clear();
  std::vector<std::string> record;
  std::string field;
  // any separates a blank line, which is dropped, from a record whose fields are empty, such as a
  // lone pair of quotes.
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    // A quote opens quoting only at the start of a field; later in an unquoted field it is
    // ordinary text, so 5"x stays as it is.
    if (c == '"' && field.empty()) {
      quoted = any = true;
    } else if (c == delimiter) {
      record.push_back(field);
      field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line end; a lone CR or LF ends the record as well.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !field.empty()) {
        record.push_back(field);
        rows->push_back(record);
      }
      record.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (quoted) return false;
  // Keeps a last record that has no line end.
  if (any || !field.empty()) {
    record.push_back(field);
    rows->push_back(record);
  }
  return true;
}

// Takes known columns from the reference's header row in its order, each once, ignoring unknown
// names. It returns the spelling of TableColumns, not that of the reference, because WriteTable
// matches exactly.
std::vector<std::string> TableLayout(const std::string& referenceText, char delimiter) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> layout;
  if (SplitRecords(referenceText, delimiter, &rows) && !rows.empty())
    for (const std::string& name : rows.front())
      for (const std::string& known : TableColumns())
        if (strcasecmp(known.c_str(), name.c_str()) == 0 &&
            std::find(layout.begin(), layout.end(), known) == layout.end())
          layout.push_back(known);
  if (layout.empty()) return TableColumns();
  // The rows cannot be read back without their kind.
  if (std::find(layout.begin(), layout.end(), "Kind") == layout.end()) layout.insert(layout.begin(), "Kind");
  return layout;
}

std::string WriteTable(const ModelData& data, const std::vector<std::string>& columns, char delimiter) {
  // Maps output position to column index: Kind and Path give 0 and 2. Rows are always built with
  // all cells, and emit picks from them, the header included.
  std::vector<int> order;
  for (const std::string& c : columns)
    for (int k = 0; k < kCount; ++k)
      if (TableColumns()[static_cast<size_t>(k)] == c) order.push_back(k);
  std::string out;
  auto emit = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < order.size(); ++i)
      out += (i ? std::string(1, delimiter) : std::string()) + Quote(cells[static_cast<size_t>(order[i])], delimiter);
    out += "\r\n";
  };
  emit(TableColumns());
  // Points into data.resources, which stays unchanged for the whole call. Entries use it to name
  // their resource.
  std::map<int, const ResourceData*> byId;
  for (const ResourceData& r : data.resources) {
    byId[r.id] = &r;
    std::vector<std::string> cells(kCount);
    cells[kKind] = KindName(r.kind);
    cells[kName] = r.kind == kResSilence ? SilenceName(r.silenceMs) : FileName(r.path);
    cells[kPath] = r.kind == kResSilence ? "" : r.path;
    const char* format = FormatName(r.format);
    // Falls back from name to number to an empty cell for 0; FormatOfName reads all three forms.
    cells[kFormat] = format ? format : r.format ? std::to_string(r.format) : "";
    cells[kLocation] = r.location == kResLocationExternal ? "External" : "Internal";
    cells[kEnabled] = r.enabled ? "1" : "0";
    cells[kReserved] = std::to_string(r.reservedSize);
    emit(cells);
  }
  // Equations follow all resources because ReadTable looks up an entry only among the resource
  // rows above it.
  for (const EquationData& e : data.equations) {
    std::vector<std::string> cells(kCount);
    cells[kKind] = "Equation";
    cells[kName] = e.name;
    cells[kLocation] = e.external ? "External" : "Internal";
    cells[kEnabled] = e.enabled ? "1" : "0";
    emit(cells);
    for (const tagEquEntry& en : e.entries) {
      auto it = byId.find(en.resourceId);
      if (it == byId.end()) continue;
      const ResourceData& r = *it->second;
      std::vector<std::string> entry(kCount);
      entry[kKind] = "Entry";
      entry[kName] = r.kind == kResSilence ? SilenceName(r.silenceMs) : FileName(r.path);
      entry[kPath] = r.kind == kResSilence ? "" : r.path;
      entry[kRepeat] = std::to_string(en.repeat);
      entry[kVolume] = std::to_string(en.volume);
      entry[kChannel] = std::to_string(en.channel);
      entry[kRate] = std::to_string(en.rate);
      emit(entry);
    }
  }
  return out;
}

bool ReadTable(const std::string& text, char delimiter, ModelData* out, std::string* error) {
  std::vector<std::vector<std::string>> rows;
  // Rows count from 1 with the header as row 1; blank lines were dropped by SplitRecords and do
  // not count.
  auto fail = [&](size_t row, const std::string& why) {
    if (error) *error = "row " + std::to_string(row + 1) + ": " + why;
    return false;
  };
  if (!SplitRecords(text, delimiter, &rows)) return fail(rows.size(), "a quote is not closed");
  if (rows.empty()) return fail(0, "no header row");
  // Position of each known column in this table, or -1 if absent. Columns may come in any order,
  // and unknown ones are ignored.
  int at[kCount];
  std::fill(at, at + kCount, -1);
  for (size_t i = 0; i < rows[0].size(); ++i)
    for (int k = 0; k < kCount; ++k)
      if (strcasecmp(rows[0][i].c_str(), TableColumns()[static_cast<size_t>(k)].c_str()) == 0) at[k] = static_cast<int>(i);
  if (at[kKind] < 0) return fail(0, "no \"Kind\" column");
  ModelData d;
  for (size_t n = 1; n < rows.size(); ++n) {
    const std::vector<std::string>& row = rows[n];
    // An absent column and a row that is too short both give an empty cell, so the defaults below
    // apply to either.
    auto cell = [&](int k) { return at[k] >= 0 && static_cast<size_t>(at[k]) < row.size() ? row[static_cast<size_t>(at[k])] : std::string(); };
    std::string kind = cell(kKind);
    bool external = strcasecmp(cell(kLocation).c_str(), "External") == 0;
    int enabled = 1;
    if (!ToInt(cell(kEnabled), &enabled, 1)) return fail(n, "bad \"Enabled\"");
    if (strcasecmp(kind.c_str(), "Equation") == 0) {
      if (cell(kName).empty()) return fail(n, "an equation without name");
      EquationData e;
      e.id = static_cast<int>(d.equations.size()) + 1;
      e.name = cell(kName);
      e.external = external ? 1 : 0;
      e.enabled = enabled ? 1 : 0;
      d.equations.push_back(std::move(e));
      continue;
    }
    if (strcasecmp(kind.c_str(), "Entry") == 0) {
      if (d.equations.empty()) return fail(n, "an entry before any equation");
      // Resource id 0 marks an entry not yet matched; this works because the ids given below start
      // at 1.
      tagEquEntry en{0, 1, 0, 0, 0};
      int values[4];
      if (!ToInt(cell(kRepeat), &values[0], 1) || !ToInt(cell(kVolume), &values[1]) ||
          !ToInt(cell(kChannel), &values[2]) || !ToInt(cell(kRate), &values[3]))
        return fail(n, "bad entry value");
      std::string path = cell(kPath);
      int ms = 0;
      // With a path, the first resource of that path matches, ignoring case. Without one, the name
      // must give the length of a silence row, so entries of two equal silences both take the
      // first.
      for (const ResourceData& r : d.resources)
        if ((!path.empty() && r.kind != kResSilence && strcasecmp(r.path.c_str(), path.c_str()) == 0) ||
            (path.empty() && r.kind == kResSilence && SilenceLength(cell(kName), &ms) && r.silenceMs == ms)) {
          en.resourceId = r.id;
          break;
        }
      if (!en.resourceId) return fail(n, "an entry of no resource row: " + (path.empty() ? cell(kName) : path));
      en.repeat = values[0];
      en.volume = values[1];
      en.channel = values[2];
      en.rate = values[3];
      d.equations.back().entries.push_back(en);
      continue;
    }
    int k = KindOf(kind);
    if (!k) return fail(n, "unknown kind \"" + kind + "\"");
    ResourceData r;
    r.id = static_cast<int>(d.resources.size()) + 1;
    r.kind = k;
    r.location = external ? kResLocationExternal : kResLocationInternal;
    r.enabled = enabled ? 1 : 0;
    if (!ToInt(cell(kReserved), &r.reservedSize)) return fail(n, "bad \"Reserved Size\"");
    r.format = FormatOfName(cell(kFormat));
    if (r.format < 0) return fail(n, "unknown format \"" + cell(kFormat) + "\"");
    if (k == kResSilence) {
      if (!SilenceLength(cell(kName), &r.silenceMs)) return fail(n, "a silence without \"[ms msec]\"");
    } else {
      r.path = cell(kPath);
      if (r.path.empty()) return fail(n, "a resource without path");
    }
    d.resources.push_back(std::move(r));
  }
  *out = std::move(d);
  return true;
}

void MergeModel(const ModelData& incoming, const ImportChoices& choices, ModelData* model, int* skipped) {
  if (skipped) *skipped = 0;
  // Emptied before the next ids are worked out, so numbering restarts at 1. The model's other
  // fields, such as chip and folders, stay.
  if (choices.replace) {
    model->resources.clear();
    model->equations.clear();
  }
  auto wanted = [&](bool external) { return external ? choices.external : choices.internal; };
  int nextRes = 1, nextEqu = 1;
  for (const ResourceData& r : model->resources) nextRes = std::max(nextRes, r.id + 1);
  for (const EquationData& e : model->equations) nextEqu = std::max(nextEqu, e.id + 1);
  std::map<int, int> ids;  // incoming id -> model id
  for (const ResourceData& r : incoming.resources) {
    // Silences pass whatever location is chosen, so an accepted equation does not lose its silence
    // entries.
    if (r.kind != kResSilence && !wanted(r.location == kResLocationExternal)) continue;
    if (r.kind != kResSilence) {
      // A path already in the model keeps the model's record and only the id is mapped. Resources
      // added earlier in this loop are searched too, so repeated incoming paths become one.
      auto same = std::find_if(model->resources.begin(), model->resources.end(), [&](const ResourceData& o) {
        return o.kind != kResSilence && strcasecmp(o.path.c_str(), r.path.c_str()) == 0;
      });
      if (same != model->resources.end()) {
        ids[r.id] = same->id;
        continue;
      }
    }
    ResourceData added = r;
    added.id = nextRes++;
    // The chosen formats fill in only where the incoming resource has none.
    if (!added.format && added.kind == kResSpeech) added.format = choices.speechFormat;
    if (!added.format && added.kind == kResMelody) added.format = choices.melodyFormat;
    ids[r.id] = added.id;
    model->resources.push_back(std::move(added));
  }
  for (const EquationData& e : incoming.equations) {
    if (!wanted(e.external != 0)) continue;
    // Names are compared ignoring case, also against equations just added. Only these clashes
    // count as skipped, not equations left out by location.
    bool taken = std::any_of(model->equations.begin(), model->equations.end(),
                             [&](const EquationData& o) { return strcasecmp(o.name.c_str(), e.name.c_str()) == 0; });
    if (taken) {
      if (skipped) ++*skipped;
      continue;
    }
    EquationData added = e;
    added.id = nextEqu++;
    // Entries are rebuilt with model ids: if incoming resource 1 became 8, its entries now name 8.
    added.entries.clear();
    for (const tagEquEntry& en : e.entries) {
      auto it = ids.find(en.resourceId);
      if (it == ids.end()) continue;  // a resource of the other location stays out, and its entry too
      tagEquEntry copy = en;
      copy.resourceId = it->second;
      added.entries.push_back(copy);
    }
    model->equations.push_back(std::move(added));
  }
}

}  // namespace svresmgr
