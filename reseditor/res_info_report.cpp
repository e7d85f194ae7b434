// The resource information report.
#include "reseditor/res_info_report.h"

#include <cstdarg>
#include <cstdio>

#include "audio/resource_type.h"
#include "interfaces/svresmgr.h"
#include "reseditor/res_path_rules.h"

namespace {

// Turns the state of a resource manager into tab-separated text in three passes: directories,
// sounds, equations. Each pass appends rows to one string, and the small helpers above the builder
// shape single cells. The capability record decides whether optional columns show real values or a
// plain "X" or 0. The sound and equation lists carry their own read position, so each is reset
// before it is walked, and the equation pass looks its sounds up by id in the same resource list.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buf[2048];
  va_list args;
  va_start(args, format);
  // The output is bounded by the buffer: a row is cut after 2047 characters, which leaves room for
  // the terminating zero.
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

std::string Upper(std::string s) {
  // The comparison is limited to a-z, so the result does not depend on the locale and other bytes
  // pass through unchanged.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string FileName(const char* path) {
  std::string p = path ? path : "";
  // The last separator of either kind counts: "snd\a/b.wav" gives "b.wav". A null path gives empty
  // text.
  size_t cut = p.find_last_of("\\/");
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

std::string Title(const char* path) {
  std::string n = FileName(path);
  // Cuts at the last dot, so "a.b.wav" gives "a.b".
  size_t dot = n.rfind('.');
  return dot == std::string::npos ? n : n.substr(0, dot);
}

const char* Mark(int enabled) { return enabled ? "V" : "X"; }

}  // namespace

std::string BuildResInfoReport(I_ResourceMgr* manager) {
  if (!manager) return std::string();
  tagResMgrCapabilities none{};
  tagResMgrCapabilities* caps = manager->GetCapabilities();
  // The zeroed record answers "not allowed" to every capability test below, so the pointer needs
  // no further null checks.
  if (!caps) caps = &none;
  auto* resources = static_cast<I_ResList*>(manager->GetResources());
  auto* equations = static_cast<I_EquList*>(manager->GetEquations());
  std::string out;
  out += "Resource Directory\n";
  out += Format("\t%s\t%s", "Disable(X)", "*Directory\n");
  out += "\n";
  std::string file = manager->GetFileName() ? manager->GetFileName() : "";
  size_t cut = file.find_last_of("\\/");
  // The base keeps its trailing separator because MakeRelativePath counts a folder by the
  // separator after it. A file name without a folder gives an empty base, which leaves the
  // directories as they are.
  std::string base = cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
  for (int i = 0; i < manager->GetDirectoryCount(); ++i) {
    std::string folder = manager->GetDirectory(i) ? manager->GetDirectory(i) : "";
    MakeRelativePath(base.c_str(), folder);
    out += Format("\tV\t%s\n", folder.c_str());
  }
  out += "\n";
  out += "Sound Resource List\n";
  out += Format("\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", "Disable(X)", "*Sound Name", "EXT(V)", "Format", "R-Size", "NSC",
                "Boost Volume(db)", "ReSample", "Encoded Size");
  out += "\n";
  resources->Reset();
  while (I_Resource* r = resources->Next()) {
    int kind = r->GetKind();
    if (kind != kResSpeech && kind != kResMelody) continue;
    bool speech = kind == kResSpeech;
    const S_ResourceType* type = FindResourceType(static_cast<DWORD>(r->GetFile()->GetFormat()));
    // NSC, boost and resampling hold for speech alone, so a melody row prints 0 there. The boost
    // is rounded to a whole number: 2.6 prints as "3".
    out += Format("\t%s\t%s\t%s\t%s\t%d\t%d\t%.f\t%d\t%d\n", Mark(r->IsEnabled()),
                  Upper(FileName(r->GetFile()->GetPath())).c_str(),
                  caps->externalAllowed && r->GetLocation() == kResLocationExternal ? "V" : "X", type ? type->name : "",
                  caps->externalAllowed ? r->GetReservedSize() : 0,
                  caps->nscAllowed && speech ? r->GetSettings()->GetLevel(kResLevelNsc) : 0,
                  caps->volumeBoost && speech ? static_cast<double>(r->GetSettings()->GetVolumeBoost()) : 0.0,
                  caps->resampling && speech ? r->GetSettings()->GetResampleRate() : 0, r->GetEncodedSize());
  }
  out += "\n";
  out += "Equation List\n";
  out += Format("\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", "Disable(X)", "&Equation Name", "EXT(V)", "*Sound Name", "Repeat",
                "SR/TPO", "Volume");
  out += "\n";
  equations->Reset();
  while (I_Equation* e = equations->Next()) {
    tagEquEntry entry{};
    for (int i = 0; e->GetEntry(i, &entry); ++i) {
      I_Resource* r = resources->FindById(entry.resourceId);
      // The name stays empty when the id finds no resource or one of another kind. A silence of
      // 200 prints as "[200 MSEC]".
      std::string name;
      if (r && (r->GetKind() == kResSpeech || r->GetKind() == kResMelody)) name = Upper(Title(r->GetFile()->GetPath()));
      else if (r && r->GetKind() == kResSilence) name = Format("[%d MSEC]", r->GetSilence()->GetLength());
      // The first entry carries the equation's own columns. Later entries start with four tabs,
      // which puts their sound name under the fourth column again.
      if (i == 0)
        out += Format("\t%s\t%s\t%s\t%s\t%d\t%d\t%d\n", Mark(e->IsEnabled()), e->GetName(),
                      caps->externalAllowed && e->IsExternal() ? "V" : "X", name.c_str(), entry.repeat, entry.rate,
                      entry.volume);
      else
        out += Format("\t\t\t\t%s\t%d\t%d\t%d\n", name.c_str(), entry.repeat, entry.rate, entry.volume);
    }
  }
  return out;
}
