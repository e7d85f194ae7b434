// The stand-in's resource model and its .qres text form.
#include "outside/svresmgr/res_model.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/cu_string_list.h"

namespace svresmgr {

namespace {

// Turns tab-separated resource text into plain ModelData records and back, and wraps those records
// in live objects that callers edit through the list interfaces. ParseQres yields a ModelData,
// which ResModel::Load splits: resources and equations move into heap objects, while the remaining
// fields stay in m_data. Snapshot joins the two again, giving what WriteQres needs. The live
// objects all point to the model's single m_changed mark, so an edit to a resource, an equation or
// a list shows up in the next PollChange.
struct FormatRow {
  int id;
  const char* name;
  const char* extension;
};
// Both lookups scan from the top and stop at the first match, so ids and extensions must stay
// unique. The extension cannot be derived from the name: EVO goes with .20m.
constexpr FormatRow kFormats[] = {
    {1, "SRC", ".src"},   {2, "WAV", ".wav"},   {3, "KAM", ".kam"},   {5, "APM", ".apm"},  {9, "MIDI", ".mid"},
    {15, "MDM", ".mdm"},  {44, "20P", ".20p"},  {45, "EVO", ".20m"},  {47, "MD4", ".md4"}, {50, "QM4", ".qm4"},
    {52, "QM4S", ".qms"}, {129, "LFM", ".lfm"}, {130, "BMP", ".bmp"},
};

// Keeps empty fields, because ParseQres tells records apart by their exact field count: DIR
// followed by a tab and nothing else still gives two fields, the second one empty.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

// Accepts a field only if all of it is one decimal number in int range; on failure *out is left
// alone.
bool ToInt(const std::string& s, int* out) {
  // The empty test is needed because strtol reads an empty string as 0 with end on the terminator,
  // which would pass the check below. Twelve characters leave room for -2147483648, which has
  // eleven.
  if (s.empty() || s.size() > 12) return false;
  // strtol sets errno on overflow but does not reset it on success, so an older error would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ToFloat(const std::string& s, float* out) {
  if (s.empty() || s.size() > 24) return false;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  // Only a NaN differs from itself, so this refuses the text "nan", which strtof accepts.
  if (*end || v != v) return false;
  *out = v;
  return true;
}

bool NoControl(const std::string& s) {
  // The unsigned type matters: as signed char, bytes from 0x80 up would be negative, fall below
  // 0x20 and refuse paths with non-ASCII letters.
  for (unsigned char c : s)
    if (c < 0x20) return false;
  return true;
}

}  // namespace

// Null means the id has no row, 0 included; callers then choose their own text.
const char* FormatName(int format) {
  for (const FormatRow& r : kFormats)
    if (r.id == format) return r.name;
  return nullptr;
}

// Expects the dot and ignores case, so .WAV gives 2. An unknown or null extension gives 0, the
// same value as a resource without a format.
int FormatOfExtension(const char* extension) {
  if (!extension) return 0;
  for (const FormatRow& r : kFormats)
    if (strcasecmp(r.extension, extension) == 0) return r.id;
  return 0;
}

// Fills a local model that reaches the caller only by the move at the end. Tag and field count
// together select the record type, so a known tag with the wrong number of fields ends up as an
// unknown line.
bool ParseQres(const std::string& text, ModelData* out, std::string* error) {
  ModelData d;
  size_t pos = 0;
  int lineNo = 0;
  bool header = false;
  // Reads lineNo by reference, so the message names the line being parsed when a check fails;
  // returning false lets each check be a single return. Empty lines count too.
  auto fail = [&](const char* why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    // A last line without a line end moves pos to the end of the text and is still parsed; the
    // check after the loop then refuses the file.
    pos = nl == std::string::npos ? text.size() : nl + 1;
    ++lineNo;
    // Lets files with CR LF line ends read the same as those with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> f = SplitTabs(line);
    // The first line that is not empty must be the header; nothing else is interpreted before it
    // has been seen.
    if (!header) {
      if (f.size() != 2 || f[0] != "SVQRES" || f[1] != "1") return fail("not a resource file");
      header = true;
      continue;
    }
    // Tabs are already gone after the split, so this catches other control bytes inside a field,
    // such as a carriage return in the middle of a line.
    for (const std::string& s : f)
      if (!NoControl(s)) return fail("control character");
    const std::string& tag = f[0];
    if (tag == "CHIP" && f.size() == 2) {
      d.chip = f[1];
    } else if (tag == "SIZE" && f.size() == 5) {
      if (!ToInt(f[1], &d.totalSize) || !ToInt(f[2], &d.usedSize) || !ToInt(f[3], &d.addedSize) ||
          !ToInt(f[4], &d.usedPercent))
        return fail("bad size");
    } else if (tag == "DIR" && f.size() == 2) {
      d.folders.push_back(f[1]);
    } else if (tag == "RES" && f.size() == 21) {
      ResourceData r;
      // The pointers follow the column order of WriteQres: f[1] goes to id and f[7] to flags. The
      // 21 fields are the tag, these 7, the time, 5 more, 6 mixed ones and the path. A new field
      // must be added at the same place in both functions and the count raised.
      int* ints[] = {&r.id, &r.kind, &r.format, &r.location, &r.enabled, &r.reservedSize, &r.flags};
      for (int i = 0; i < 7; ++i)
        if (!ToInt(f[1 + i], ints[i])) return fail("bad resource field");
      // The unsigned time travels as a signed number: 4294967295 is written as -1, and the cast
      // below restores the same bits.
      int t = 0;
      if (!ToInt(f[8], &t)) return fail("bad time");
      r.fileTime = static_cast<uint32_t>(t);
      int* more[] = {&r.encodedSize, &r.nscOn, &r.nscLevel, &r.spcLevel, &r.resampleRate};
      for (int i = 0; i < 5; ++i)
        if (!ToInt(f[9 + i], more[i])) return fail("bad resource field");
      if (!ToFloat(f[14], &r.volumeBoost) || !ToInt(f[15], &r.sampleRate) || !ToInt(f[16], &r.fileRate) ||
          !ToFloat(f[17], &r.playLength) || !ToInt(f[18], &r.silenceMs) || !ToInt(f[19], &r.levelsLocked))
        return fail("bad resource field");
      r.path = f[20];
      if (r.kind < 2 || r.kind > 5) return fail("bad kind");
      // Entries and the list methods refer to a resource by id alone, so a second resource with
      // the same id could not be reached.
      for (const ResourceData& o : d.resources)
        if (o.id == r.id) return fail("duplicate resource id");
      d.resources.push_back(std::move(r));
    } else if (tag == "EQU" && f.size() == 5) {
      EquationData e;
      if (!ToInt(f[1], &e.id) || !ToInt(f[2], &e.external) || !ToInt(f[3], &e.enabled))
        return fail("bad equation field");
      e.name = f[4];
      d.equations.push_back(std::move(e));
    } else if (tag == "ENT" && f.size() == 6) {
      // An entry line carries no equation id; it belongs to the nearest equation line above it, so
      // the order of lines is part of the format.
      if (d.equations.empty()) return fail("entry without equation");
      tagEquEntry en{};
      int32_t* v[] = {&en.resourceId, &en.repeat, &en.volume, &en.channel, &en.rate};
      for (int i = 0; i < 5; ++i) {
        int x = 0;
        if (!ToInt(f[1 + i], &x)) return fail("bad entry field");
        *v[i] = x;
      }
      d.equations.back().entries.push_back(en);
    } else {
      return fail("unknown line");
    }
  }
  // A file of no lines is a resource file without content (a new project's file). Every other file the
  // writer makes ends with a line end: one cut short is refused.
  if (!text.empty() && (!header || text.back() != '\n')) return fail(header ? "cut short" : "not a resource file");
  *out = std::move(d);
  return true;
}

// Emits records in the order ParseQres relies on: header first, each equation directly followed by
// its entries, and free text as the last field of its line. An empty chip gets no line and reads
// back as empty.
std::string WriteQres(const ModelData& d) {
  std::string s = "SVQRES\t1\n";
  // Holds number fields only. Names and paths are appended as strings, so the buffer does not
  // limit their length.
  char buf[256];
  if (!d.chip.empty()) s += "CHIP\t" + d.chip + "\n";
  std::snprintf(buf, sizeof buf, "SIZE\t%d\t%d\t%d\t%d\n", d.totalSize, d.usedSize, d.addedSize, d.usedPercent);
  s += buf;
  for (const std::string& f : d.folders) s += "DIR\t" + f + "\n";
  for (const ResourceData& r : d.resources) {
    // Both floats keep six significant digits, so 1.2345678 is stored as 1.23457. The format ends
    // in a tab because the path follows as the last field.
    std::snprintf(buf, sizeof buf, "RES\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%g\t%d\t%d\t%.6g\t%d\t%d\t",
                  r.id, r.kind, r.format, r.location, r.enabled, r.reservedSize, r.flags,
                  static_cast<int>(r.fileTime), r.encodedSize, r.nscOn, r.nscLevel, r.spcLevel, r.resampleRate,
                  static_cast<double>(r.volumeBoost), r.sampleRate, r.fileRate, static_cast<double>(r.playLength),
                  r.silenceMs, r.levelsLocked);
    s += buf + r.path + "\n";
  }
  for (const EquationData& e : d.equations) {
    std::snprintf(buf, sizeof buf, "EQU\t%d\t%d\t%d\t", e.id, e.external, e.enabled);
    s += buf + e.name + "\n";
    for (const tagEquEntry& en : e.entries) {
      std::snprintf(buf, sizeof buf, "ENT\t%d\t%d\t%d\t%d\t%d\n", en.resourceId, en.repeat, en.volume, en.channel,
                    en.rate);
      s += buf;
    }
  }
  return s;
}

// ---- live objects -------------------------------------------------------------------------------

namespace {

// Owns one resource record and serves it through the interface. The settings, file and silence
// parts are views holding a pointer back to this object, so it must keep its address; the list
// stores it by unique_ptr, and pointers to the views last as long as the object.
class ResObj final : public I_Resource {
 public:
  ResObj(ResourceData d, int* changed) : m_d(std::move(d)), m_changed(changed), m_settings(this), m_file(this),
                                         m_silence(this) {}
  ResourceData& D() { return m_d; }
  // Setters do not compare with the old value, so storing the same value again also counts as a
  // change.
  void Touch() { *m_changed = 1; }

  int GetKind() override { return m_d.kind; }
  int GetId() override { return m_d.id; }
  int GetLocation() override { return m_d.location; }
  void SetLocation(int v) override { m_d.location = v, Touch(); }
  I_ResSettings* GetSettings() override { return &m_settings; }
  I_ResSilence* GetSilence() override { return &m_silence; }
  I_ResFile* GetFile() override { return &m_file; }
  int FileExists() override;
  int GetReservedSize() override { return m_d.reservedSize; }
  void SetReservedSize(int v) override { m_d.reservedSize = v, Touch(); }
  int IsEnabled() override { return m_d.enabled; }
  void SetEnabled(int v) override { m_d.enabled = v, Touch(); }
  // Flags 0 to 30 are usable; bit 31 would be the sign bit. With m_flags of 5, flags 0 and 2 read
  // as 1 and flag 1 as 0. Other indexes read as 0.
  int GetFlag(int k) override { return k >= 0 && k < 31 ? (m_d.flags >> k) & 1 : 0; }
  void SetFlag(int k, int v) override {
    if (k < 0 || k >= 31) return;
    // Any nonzero v sets the bit: from 5, setting flag 1 gives 7, and clearing flag 0 gives 4.
    m_d.flags = v ? (m_d.flags | (1 << k)) : (m_d.flags & ~(1 << k));
    Touch();
  }
  int GetEncodedSize() override { return m_d.encodedSize; }
  void SetEncodedSize(int v) override { m_d.encodedSize = v, Touch(); }
  uint32_t GetFileTime() override { return m_d.fileTime; }
  void SetFileTime(uint32_t t) override { m_d.fileTime = t, Touch(); }

 private:
  // Holds no values of its own; each call reads or writes the owner's record, so the views and the
  // owner cannot disagree.
  struct Settings final : I_ResSettings {
    explicit Settings(ResObj* o) : o(o) {}
    ResObj* o;
    int GetResampleRate() override { return o->m_d.resampleRate; }
    void SetResampleRate(int v) override { o->m_d.resampleRate = v, o->Touch(); }
    int IsNscOn() override { return o->m_d.nscOn; }
    void SetNscOn(int v) override { o->m_d.nscOn = v, o->Touch(); }
    int GetLevel(int k) override { return k == kResLevelNsc ? o->m_d.nscLevel : k == kResLevelSpc ? o->m_d.spcLevel : 0; }
    // A level other than these two stores nothing but still raises the change mark.
    void SetLevel(int k, int v) override {
      if (k == kResLevelNsc) o->m_d.nscLevel = v;
      if (k == kResLevelSpc) o->m_d.spcLevel = v;
      o->Touch();
    }
    void SetPlayLength(float s) override { o->m_d.playLength = s, o->Touch(); }
    float GetPlayLength() override { return o->m_d.playLength; }
    int GetSampleRate() override { return o->m_d.sampleRate; }
    void SetSampleRate(int v) override { o->m_d.sampleRate = v, o->Touch(); }
    float GetVolumeBoost() override { return o->m_d.volumeBoost; }
    void SetVolumeBoost(float v) override { o->m_d.volumeBoost = v, o->Touch(); }
    void SetFileRate(int v) override { o->m_d.fileRate = v, o->Touch(); }
    int GetFileRate() override { return o->m_d.fileRate; }
  };
  struct File final : I_ResFile {
    explicit File(ResObj* o) : o(o) {}
    ResObj* o;
    int GetFormat() override { return o->m_d.format; }
    void SetFormat(int v) override { o->m_d.format = v, o->Touch(); }
    // The pointer goes into the stored string and holds only until the path is set again or the
    // resource is destroyed.
    const char* GetPath() override { return o->m_d.path.c_str(); }
    void SetPath(const char* p) override { o->m_d.path = p ? p : "", o->Touch(); }
    // The value is returned as well as stored, so the pointer may be null.
    int QueryLevelsLocked(int* locked) override {
      if (locked) *locked = o->m_d.levelsLocked;
      return o->m_d.levelsLocked;
    }
  };
  struct Silence final : I_ResSilence {
    explicit Silence(ResObj* o) : o(o) {}
    ResObj* o;
    int GetLength() override { return o->m_d.silenceMs; }
    void SetLength(int ms) override { o->m_d.silenceMs = ms, o->Touch(); }
  };

  ResourceData m_d;
  int* m_changed;
  Settings m_settings;
  File m_file;
  Silence m_silence;
};

// A silence needs no file and counts as present. For other kinds the test is an actual open for
// reading, so a file that exists but cannot be read counts as missing.
int ResObj::FileExists() {
  if (m_d.kind == kResSilence) return 1;
  FILE* f = std::fopen(m_d.path.c_str(), "rb");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

// Owns one equation record. Entries are copied in and out and addressed by index, so callers never
// hold a pointer into the vector; calls refused for a null entry or a bad index leave the change
// mark alone.
class EquObj final : public I_Equation {
 public:
  EquObj(EquationData d, int* changed) : m_d(std::move(d)), m_changed(changed) {}
  EquationData& D() { return m_d; }
  int GetEntry(int i, tagEquEntry* out) override {
    if (i < 0 || static_cast<size_t>(i) >= m_d.entries.size() || !out) return 0;
    *out = m_d.entries[static_cast<size_t>(i)];
    return 1;
  }
  int AddEntry(const tagEquEntry* e) override {
    if (!e) return 0;
    m_d.entries.push_back(*e);
    *m_changed = 1;
    return 1;
  }
  int GetEntryCount() override { return static_cast<int>(m_d.entries.size()); }
  void ClearEntries() override {
    m_d.entries.clear();
    *m_changed = 1;
  }
  // Later entries move down by one: after removing index 0, the old entry 1 is at 0. A caller
  // removing several by index should go from the end.
  int RemoveEntry(int i) override {
    if (i < 0 || static_cast<size_t>(i) >= m_d.entries.size()) return 0;
    m_d.entries.erase(m_d.entries.begin() + i);
    *m_changed = 1;
    return 1;
  }
  int SetEntry(int i, const tagEquEntry* e) override {
    if (!e || i < 0 || static_cast<size_t>(i) >= m_d.entries.size()) return 0;
    m_d.entries[static_cast<size_t>(i)] = *e;
    *m_changed = 1;
    return 1;
  }
  int GetId() override { return m_d.id; }
  void SetName(const char* n) override { m_d.name = n ? n : "", *m_changed = 1; }
  const char* GetName() override { return m_d.name.c_str(); }
  int IsExternal() override { return m_d.external; }
  void SetExternal(int v) override { m_d.external = v, *m_changed = 1; }
  int IsEnabled() override { return m_d.enabled; }
  void SetEnabled(int v) override { m_d.enabled = v, *m_changed = 1; }

 private:
  EquationData m_d;
  int* m_changed;
};

}  // namespace

// Holds the live objects and the two list interfaces over them. Because the vectors store
// unique_ptrs, growing or reordering them does not move the objects; a pointer given to a caller
// holds until Remove, Load or the end of the model destroys its object.
struct ResModel::Impl {
  explicit Impl(ResModel* m) : model(m), resources(this), equations(this) {}
  ResModel* model;
  std::vector<std::unique_ptr<ResObj>> res;
  std::vector<std::unique_ptr<EquObj>> equ;
  // Each list has one cursor shared by all its callers, so a nested Next walk over the same list
  // also advances the outer one.
  size_t resCursor = 0, equCursor = 0;
  C_CUStringList exts[3];

  struct Resources final : I_ResList {
    explicit Resources(Impl* i) : i(i) {}
    Impl* i;
    // Matches the full path or just the file name after the last slash or backslash, ignoring
    // case: snd/a.wav is found by a.wav too. With equal file names the first in list order wins.
    I_Resource* Find(const char* name) override {
      if (!name) return nullptr;
      for (auto& r : i->res) {
        const std::string& p = r->D().path;
        size_t cut = p.find_last_of("\\/");
        std::string file = cut == std::string::npos ? p : p.substr(cut + 1);
        if (strcasecmp(p.c_str(), name) == 0 || strcasecmp(file.c_str(), name) == 0) return r.get();
      }
      return nullptr;
    }
    I_Resource* FindById(int id) override {
      for (auto& r : i->res)
        if (r->D().id == id) return r.get();
      return nullptr;
    }
    // Takes one above the highest id: ids 3 and 7 give 8, an empty list gives 1. Gaps are not
    // filled.
    I_Resource* Add(const void* params, const char* path) override {
      int next = 1;
      for (auto& r : i->res) next = std::max(next, r->D().id + 1);
      return AddWithId(next, params, path);
    }
    I_Resource* AddWithId(int id, const void* params, const char* path) override {
      if (!path || id <= 0 || FindById(id)) return nullptr;
      ResourceData d;
      d.id = id;
      d.path = path;
      // A dot in a folder name does no harm: a.b/c yields .b/c, which matches no row and leaves
      // format 0. A nonzero format in the parameters overrides the one from the extension.
      const char* dot = std::strrchr(path, '.');
      d.format = dot ? FormatOfExtension(dot) : 0;
      if (params) {
        const auto* p = static_cast<const tagResAddParams*>(params);
        d.kind = p->kind;
        if (p->format) d.format = p->format;
      }
      i->res.emplace_back(new ResObj(std::move(d), &i->model->m_changed));
      i->model->m_changed = 1;
      return i->res.back().get();
    }
    int Swap(int a, int b) override {
      // The list size serves as the not-found mark, since no index can reach it; both ids must be
      // found before anything is exchanged.
      size_t ka = i->res.size(), kb = i->res.size();
      for (size_t k = 0; k < i->res.size(); ++k) {
        if (i->res[k]->D().id == a) ka = k;
        if (i->res[k]->D().id == b) kb = k;
      }
      if (ka == i->res.size() || kb == i->res.size()) return 0;
      std::swap(i->res[ka], i->res[kb]);
      i->model->m_changed = 1;
      return 1;
    }
    // Destroys the object. Equation entries naming the id are left as they are; CountUsers and
    // FindUser let a caller check for them first.
    int Remove(int id) override {
      for (size_t k = 0; k < i->res.size(); ++k)
        if (i->res[k]->D().id == id) {
          i->res.erase(i->res.begin() + static_cast<long>(k));
          i->model->m_changed = 1;
          return 1;
        }
      return 0;
    }
    I_Resource* Next() override { return i->resCursor < i->res.size() ? i->res[i->resCursor++].get() : nullptr; }
    void Reset() override { i->resCursor = 0; }
    void SetExtensions(I_CUStringList* s, I_CUStringList* m, I_CUStringList* l) override {
      I_CUStringList* in[] = {s, m, l};
      for (int k = 0; k < 3; ++k) {
        // Each call replaces the earlier lists, and a null argument leaves its list empty.
        i->exts[k] = C_CUStringList();
        if (!in[k]) continue;
        in[k]->MoveFirst();
        while (const char* e = in[k]->GetNext()) i->exts[k].Add(e);
      }
    }
    int GetFormatOfExtension(const char* e) override { return FormatOfExtension(e); }
    int GetCount() override { return static_cast<int>(i->res.size()); }
    const char* GetFormatName(int format) override { return FormatName(format); }
  } resources;

  struct Equations final : I_EquList {
    explicit Equations(Impl* i) : i(i) {}
    Impl* i;
    I_Equation* FindByName(const char* n) override {
      if (!n) return nullptr;
      for (auto& e : i->equ)
        if (strcasecmp(e->D().name.c_str(), n) == 0) return e.get();
      return nullptr;
    }
    I_Equation* FindById(int id) override {
      for (auto& e : i->equ)
        if (e->D().id == id) return e.get();
      return nullptr;
    }
    I_Equation* Add(const char* name) override {
      EquationData d;
      int next = 1;
      for (auto& e : i->equ) next = std::max(next, e->D().id + 1);
      d.id = next;
      d.name = name ? name : "";
      i->equ.emplace_back(new EquObj(std::move(d), &i->model->m_changed));
      i->model->m_changed = 1;
      return i->equ.back().get();
    }
    int Remove(int id) override {
      for (size_t k = 0; k < i->equ.size(); ++k)
        if (i->equ[k]->D().id == id) {
          i->equ.erase(i->equ.begin() + static_cast<long>(k));
          i->model->m_changed = 1;
          return 1;
        }
      return 0;
    }
    I_Equation* Next() override { return i->equCursor < i->equ.size() ? i->equ[i->equCursor++].get() : nullptr; }
    // The position counts in the list with the equation already taken out: moving A in A B C to 2
    // gives B C A. A negative position means the front, one past the end means the end.
    int MoveTo(int id, int position) override {
      for (size_t k = 0; k < i->equ.size(); ++k)
        if (i->equ[k]->D().id == id) {
          // The pointer must be taken out first; erasing the slot while it still owned the object
          // would destroy the equation.
          std::unique_ptr<EquObj> e = std::move(i->equ[k]);
          i->equ.erase(i->equ.begin() + static_cast<long>(k));
          size_t at = position < 0 ? 0 : std::min(static_cast<size_t>(position), i->equ.size());
          i->equ.insert(i->equ.begin() + static_cast<long>(at), std::move(e));
          i->model->m_changed = 1;
          return 1;
        }
      return 0;
    }
    void Reset() override { i->equCursor = 0; }
    int GetCount() override { return static_cast<int>(i->equ.size()); }
    // Counts equations, not entries: one that plays the resource twice adds 1, because the inner
    // loop stops at the first hit.
    int CountUsers(int rid) override {
      int n = 0;
      for (auto& e : i->equ)
        for (const tagEquEntry& en : e->D().entries)
          if (en.resourceId == rid) {
            ++n;
            break;
          }
      return n;
    }
    I_Equation* FindUser(int rid) override {
      for (auto& e : i->equ)
        for (const tagEquEntry& en : e->D().entries)
          if (en.resourceId == rid) return e.get();
      return nullptr;
    }
  } equations;
};

ResModel::ResModel() : m_impl(new Impl(this)) {}
// Defined here because Impl is complete only in this file, and unique_ptr needs the complete type
// to delete it.
ResModel::~ResModel() = default;

// Replaces all content. Object pointers obtained earlier become invalid, both cursors return to
// the start, and the new content counts as a change.
void ResModel::Load(ModelData data) {
  m_impl->res.clear();
  m_impl->equ.clear();
  m_impl->resCursor = m_impl->equCursor = 0;
  for (ResourceData& r : data.resources) m_impl->res.emplace_back(new ResObj(std::move(r), &m_changed));
  for (EquationData& e : data.equations) m_impl->equ.emplace_back(new EquObj(std::move(e), &m_changed));
  // Only the other fields may stay in m_data. Snapshot appends the live objects to a copy of it,
  // so records left here would come out as extra, emptied ones.
  data.resources.clear();
  data.equations.clear();
  m_data = std::move(data);
  m_changed = 1;
}

// Copies the records in current list order, so the effects of Swap and MoveTo are kept. The change
// mark is not touched.
ModelData ResModel::Snapshot() const {
  ModelData d = m_data;
  for (auto& r : m_impl->res) d.resources.push_back(r->D());
  for (auto& e : m_impl->equ) d.equations.push_back(e->D());
  return d;
}

void ResModel::Clear() { Load(ModelData()); }
I_ResList* ResModel::Resources() { return &m_impl->resources; }
I_EquList* ResModel::Equations() { return &m_impl->equations; }

// Reading clears the mark: several edits between two calls give one nonzero answer, and of two
// callers only the first sees it.
int ResModel::PollChange() {
  int c = m_changed;
  m_changed = 0;
  return c;
}

}  // namespace svresmgr
