// The content manager's user-event and silence-region text file.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/path_text.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "platform/fs/fs.h"
#include "platform/sys/text.h"

namespace {

const char* const kHeader =
    "// any text behind the '//' is treated as remark\n"
    "//User Event format : SamplePosition,EventMainIndex,EventSubIndex\n"
    "//User Silence Region format : SILENCE,SamplePosition,SampleLength\n\n";
const char* const kSilenceKeyword = "SILENCE";

// The decimal value at the start of a text (leading blanks allowed, trailing text ignored), held to
// the 64-bit range so that no sum below wraps.
int64_t Value(const std::string& s) {
  const long long limit = 1LL << 40;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  return static_cast<int64_t>(v < -limit ? -limit : v > limit ? limit : v);
}

}  // namespace

int C_LMTContentMgr::ExportUserEvents(const char* path) {
  if (!path || !*path || !m_data) return LMT_CONTENT_BAD_TEXT_FILE;
  // Written beside the target and renamed over it: a failed write leaves the old file as it was.
  const std::string target = pfs::ResolvePath(path);
  std::string temp;
  if (!pfs::MakePrivateTempFile(cu_path::FolderOf(target), ".evt", ".tmp", temp)) return LMT_CONTENT_BAD_TEXT_FILE;
  FILE* f = pfs::OpenFile(temp, "w");
  if (!f) {
    std::remove(temp.c_str());
    return LMT_CONTENT_BAD_TEXT_FILE;
  }
  bool ok = std::fputs(kHeader, f) >= 0;
  C_ActionEventList* events = m_data->GetEventMgr()->GetEventList();
  for (int i = 0; ok && i < events->GetCount(); ++i) {
    C_ActionEvent* e = events->At(i);
    ok = std::fprintf(f, "%d,%d,%d\n", static_cast<int>(e->GetPosition()), e->GetMainIndex(), e->GetSubIndex()) > 0;
  }
  C_ActionSilenceRegionList* regions = m_data->GetEventMgr()->GetRegionList();
  for (int i = 0; ok && i < regions->GetCount(); ++i) {
    C_ActionSilenceRegion* r = regions->At(i);
    ok = std::fprintf(f, "SILENCE,%d,%d\n", static_cast<int>(r->GetStart()), static_cast<int>(r->GetLength())) > 0;
  }
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) {
    mode_t mask = umask(0);
    umask(mask);
    chmod(temp.c_str(), 0666 & ~mask);
    ok = std::rename(temp.c_str(), target.c_str()) == 0;
  }
  if (!ok) {
    std::remove(temp.c_str());
    return LMT_CONTENT_WRITE_FAILED;
  }
  return LMT_CONTENT_OK;
}

int C_LMTContentMgr::ImportUserEvents(const char* path, const S_LMTUserEventImportOptions& options) {
  // The file is opened first, so a file that cannot be read keeps the present events and regions.
  FILE* f = path ? pfs::OpenFile(path, "r") : nullptr;
  if (!f) return LMT_CONTENT_BAD_TEXT_FILE;
  C_ActionEventMgr* mgr = m_data ? m_data->GetEventMgr() : nullptr;
  if (mgr && !options.keepEvents) mgr->ClearEvents();
  if (mgr && !options.keepRegions) mgr->ClearRegions();
  const int64_t n = GetSampleCount();

  std::string line;
  int c;
  bool more = true;
  while (more) {
    line.clear();
    // Whole lines, however long: a long line is one record, not several.
    while ((c = std::fgetc(f)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    more = c != EOF;
    if (!mgr || line.empty()) continue;
    if (line.size() >= 2 && line[0] == '/' && line[1] == '/') continue;
    const size_t comma1 = line.find(',');
    if (comma1 == std::string::npos) continue;
    const std::string field1 = cu_text::Trimmed(line.substr(0, comma1));
    if (field1.empty()) continue;
    const size_t comma2 = line.find(',', comma1 + 1);
    if (comma2 == std::string::npos) continue;
    const std::string field2 = cu_text::Trimmed(line.substr(comma1 + 1, comma2 - comma1 - 1));
    const std::string field3 = cu_text::Trimmed(line.substr(comma2 + 1));
    if (field2.empty() || field3.empty()) continue;

    if (!sys::EqualNoCase(field1, kSilenceKeyword)) {
      // The line itself must start with the position's digits: a blank or a sign before it skips the line.
      bool digits = field1.size() <= 18;
      for (size_t i = 0; digits && i < field1.size(); ++i)
        digits = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
      if (!digits) continue;
      const int64_t position = Value(field1);
      if (position >= n) continue;
      const int64_t mainIndex = Value(field2);
      if (mainIndex < 0 || mainIndex > LMT_USER_EVENT_MAX_MAIN) continue;
      const int64_t subIndex = Value(field3);
      if (subIndex < 0 || subIndex > LMT_USER_EVENT_MAX_SUB) continue;
      mgr->AddEventAtSample(static_cast<int>(mainIndex), static_cast<DWORD>(position), nullptr,
                            static_cast<int>(subIndex));
    } else {
      const int64_t start = Value(field2);
      const int64_t length = Value(field3);
      // Negative values would wrap into a sum that passes the check; they are refused instead.
      if (start < 0 || length < 0 || start + length > n) continue;
      mgr->AddRegion(static_cast<DWORD>(start), static_cast<DWORD>(length));
    }
  }
  std::fclose(f);
  return LMT_CONTENT_OK;
}
