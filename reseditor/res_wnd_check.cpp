// The resource settings check before a build: exact error and warning lines, repairs, and counts.
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/messages.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "reseditor/res_wnd.h"

namespace {

// Checks the resources and then the enabled equations against what the chip and its channels can
// do, and sends a line for each finding. Supported formats are gathered first, as one set per
// channel and one joint set: the resource pass uses the joint set, the equation pass the set of
// the entry's channel. Settings the chip lacks are switched off or reset in the model with a
// warning, while other faults count as errors and stay as they are. Only errors make the result 0.
std::string FileName(const char* path) {
  std::string p = path ? path : "";
  size_t cut = p.find_last_of("\\/");
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

// The format attribute makes the compiler check the arguments against the format string. It sits
// on a separate declaration because GCC does not accept it in this position on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Longer text is cut to 1023 characters plus the terminator, which can happen with long names.
  char buf[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// Changes ASCII letters only, independent of the locale. The equation pass uses the result as its
// key, so "Intro" and "INTRO" count as the same name.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

// Returns 1 when no error was found, also when there is no manager to check; warnings do not fail
// the check. The run is not read-only, since it repairs locations, sizes and levels on the way.
int C_ResWndSettingsCheck::RunSettingsCheck() {
  if (!m_state.m_manager) return 1;
  int errors = 0, warnings = 0;
  // Counting and sending happen together here, so the totals match the lines sent. Findings must
  // go through this helper to be counted.
  auto line = [&](int kind, const std::string& text) {
    if (kind == kOutputError) ++errors;
    if (kind == kOutputWarning) ++warnings;
    m_state.SendRecord(kind, text);
  };
  line(kOutputInfo, "Start checking resource settings ......");
  m_state.m_manager->Query(1, nullptr, nullptr);
  m_wnd.RefreshEquationList();

  tagResMgrCapabilities none{};
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  // Without capabilities a zeroed set stands in, so nothing optional is allowed and the code below
  // needs no null test. The totals written at the end then go to this local and are dropped.
  if (!caps) caps = &none;
  svide::I_ResProjectOptions* options = m_state.m_project ? m_state.m_project->GetOptions() : nullptr;
  svide::I_ResChannelRecord* record7 = options ? options->GetRecord7() : nullptr;
  int channels = record7 ? record7->GetChannelCount() : 0;
  int format45Channels = record7 ? record7->GetFormat45ChannelCount() : 0;
  std::vector<std::set<int>> channelFormats(static_cast<size_t>(channels));
  // Formats 9 and 45 pass the resource check even if no channel lists them; the equation pass
  // tests format 45 and melodies separately.
  std::set<int> supported = {9, 45};
  for (int ch = 0; ch < channels; ++ch) {
    // The reset rewinds the channel's format cursor, which NextFormat then moves on until it
    // answers false.
    record7->ResetFormats(ch);
    int f = 0;
    while (record7->NextFormat(ch, &f)) {
      channelFormats[static_cast<size_t>(ch)].insert(f);
      supported.insert(f);
    }
  }
  // The bypass silences the general format and channel messages, but not the format 45 test of the
  // equation pass.
  const bool bypass = m_state.m_settings.byPassCheckingSupportedFormat == 1;
  I_ResList* resources = m_state.ResourceList();
  I_EquList* equations = m_state.EquationListModel();
  auto formatName = [&](int format) {
    const char* n = resources ? resources->GetFormatName(format) : nullptr;
    return std::string(n ? n : "");
  };

  if (resources) {
    resources->Reset();
    while (I_Resource* r = resources->Next()) {
      if (r->GetFlag(2)) continue;
      int kind = r->GetKind();
      // Other kinds, such as silence, are passed over before the file is touched.
      if (kind != kResSpeech && kind != kResMelody) continue;
      std::string name = FileName(r->GetFile()->GetPath());
      const char* n = name.c_str();
      if (!IsValidResourceName(r->GetFile()->GetPath(), 1)) line(kOutputError, Format("Error: (%s) Invalid resource name.", n));
      if (r->IsEnabled() && !r->FileExists()) line(kOutputError, Format("Error: (%s) File not found.", n));
      // An external location the chip cannot take is repaired on the spot, so it costs a warning
      // and not an error.
      if (r->GetLocation() == kResLocationExternal && !caps->externalAllowed) {
        r->SetLocation(kResLocationInternal);
        line(kOutputWarning, Format("Warning: (%s) Auto adjust location from 'EXTERNAL' to 'INTERNAL'.", n));
      }
      int format = r->GetFile()->GetFormat();
      if (!bypass && !supported.count(format))
        line(kOutputError, Format("Error: (%s) Format not support \"%s\".", n, formatName(format).c_str()));
      int reserved = r->GetReservedSize();
      // 0 and -1 both mean that no size is reserved, so neither is reported; a size of 512 would
      // be reset to 0.
      if (!caps->externalAllowed && reserved != 0 && reserved != -1) {
        line(kOutputWarning, Format("Warning: (%s) Auto reset the reserved size.", n));
        r->SetReservedSize(0);
      }
      if (kind != kResSpeech) continue;
      I_ResSettings* s = r->GetSettings();
      if (s->IsNscOn()) {
        int level = s->GetLevel(kResLevelNsc);
        // With NSC on the chip the level must be 1 to 3, and a level of 4 is reported but left
        // alone. Without NSC it is switched off and its level zeroed; the level was read before
        // that, so the warning can still name it.
        if (caps->nscAllowed) {
          if (level < 1 || level > 3)
            line(kOutputError,
                 Format("Error: (%s) Noise Shaping Compensation Level(%d) out of range (%d~%d).", n, level, 1, 3));
        } else {
          s->SetNscOn(0);
          s->SetLevel(kResLevelNsc, 0);
          line(kOutputWarning, Format("Warning: (%s) Auto adjust \"NSC\" from 'Level%d' to 'OFF'.", n, level));
        }
      }
      int spc = s->GetLevel(kResLevelSpc);
      if (spc != 0 && !caps->velAllowed) {
        s->SetLevel(kResLevelSpc, 0);
        // The chip calls the save-power level "VEL" (its capability flag); the line uses the chip's name.
        line(kOutputWarning, Format("Warning: (%s) Auto adjust \"VEL\" from 'Level%d' to 'OFF'.", n, spc));
      }
    }
  }

  if (equations && resources) {
    std::set<std::string> seen;
    equations->Reset();
    while (I_Equation* e = equations->Next()) {
      // A disabled equation is skipped completely, so its name does not clash with that of an
      // enabled one either.
      if (!e->IsEnabled()) continue;
      std::string name = e->GetName();
      const char* n = name.c_str();
      if (!IsValidResourceName(n, 0)) line(kOutputError, Format("Error: (%s) Invalid equation name.", n));
      // The insert fails when the name is already in the set, so three equations of one name give
      // two errors, none for the first.
      if (!seen.insert(Upper(name)).second) line(kOutputError, Format("Error: (%s) Has already defined.", n));
      if (e->IsExternal() && !caps->externalAllowed) {
        e->SetExternal(0);
        line(kOutputWarning, Format("Warning: (%s) Auto adjust location from 'EXTERNAL' to 'INTERNAL'.", n));
      }
      if (e->GetEntryCount() == 0) line(kOutputError, Format("Error: (%s) Cannot be empty.", n));
      tagEquEntry entry{};
      for (int i = 0; e->GetEntry(i, &entry); ++i) {
        I_Resource* r = resources->FindById(entry.resourceId);
        if (!r) continue;
        int kind = r->GetKind();
        // Entries without a sound file are tested only for being enabled, and the message
        // therefore names the equation alone.
        if (kind != kResSpeech && kind != kResMelody) {
          if (!r->IsEnabled()) line(kOutputError, Format("Error: (%s) Disabled resource used. Please enable it.", n));
          continue;
        }
        std::string file = FileName(r->GetFile()->GetPath());
        const char* f = file.c_str();
        if (!r->IsEnabled()) line(kOutputError, Format("Error: (%s - %s) Disabled resource used. Please enable it.", n, f));
        if (kind == kResSpeech) {
          int format = r->GetFile()->GetFormat();
          if (format == 45) {
            // Channels in entries count from 1, and 0 is treated like the first. Channel 3 becomes
            // index 2, which fails when only 2 channels take format 45, and the message prints 3
            // again.
            int ch = entry.channel > 0 ? entry.channel - 1 : 0;
            if (!caps->format45Allowed || ch >= format45Channels)
              line(kOutputError, Format("Error: (%s - %s) Channel (%d) not support format \"%s\".", n, f, ch + 1,
                                        formatName(45).c_str()));
          } else if (static_cast<unsigned>(entry.channel) <= static_cast<unsigned>(channels)) {
            int index = entry.channel > 0 ? entry.channel - 1 : 0;
            // With no channels at all, entry channel 0 still reaches this point, so the index is
            // tested before the vector is read. A negative channel does not get here: as unsigned
            // it is huge and falls into the range error below.
            bool has = index < channels && channelFormats[static_cast<size_t>(index)].count(format);
            if (!has && !bypass)
              line(kOutputError, Format("Error: (%s - %s) Channel (%d) not support format \"%s\".", n, f, index + 1,
                                        formatName(format).c_str()));
          } else if (!bypass) {
            line(kOutputError, Format("Error: (%s - %s) Channel (%d) not support.", n, f, entry.channel));
          }
        } else if (!caps->melodyAllowed) {
          line(kOutputError, Format("Error: (%s - %s) Melody not support.", n, f));
        }
        // As unsigned, a volume of -1 becomes 4294967295 and fails the upper limit; the message
        // prints the signed value.
        unsigned volume = static_cast<unsigned>(entry.volume);
        if (volume < static_cast<unsigned>(m_state.m_volumeMin) || volume > static_cast<unsigned>(m_state.m_volumeMax))
          line(kOutputError, Format("Error: (%s - %s) Volume (%d) out of range (%d ~ %d).", n, f, entry.volume,
                                    m_state.m_volumeMin, m_state.m_volumeMax));
        if (caps->repeatLimited && static_cast<unsigned>(entry.repeat) > caps->repeatMax)
          line(kOutputError,
               Format("Error: (%s - %s) Repeat number (%d) large than %d.", n, f, entry.repeat, caps->repeatMax));
      }
    }
  }
  const char* current = m_state.m_manager->GetFileName();
  m_state.SendRecord(kOutputInfo, Format("%s: %d error(s), %d warning(s)", current ? current : "", errors, warnings));
  // The totals are left in the capabilities, where they can be read after the run.
  caps->errors = errors;
  caps->warnings = warnings;
  return errors == 0 ? 1 : 0;
}
