// Thread-local last error, error texts and FormatMessage.
#include "platform/sys/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A thread's error state is these three variables, and they change together: SetLastError empties
// the detail and SetLastErrorWithDetail fills it. FormatMessage and sys::LastErrorDetail compare
// tDetailCode with tLastError, so a detail shows up only with the code it was stored for. Code
// that writes tLastError directly has to keep the other two in step.
thread_local DWORD tLastError = 0;
thread_local std::string tDetail;
thread_local DWORD tDetailCode = 0;

struct ErrorTextRow {
  DWORD code;
  const char* text;
};

// The texts carry no line end, because FormatMessage puts the detail before its "\r\n" and
// sys::ErrorText returns the bare sentence. A code without a row makes FormatMessage fail, while
// sys::ErrorText falls back to the number.
constexpr ErrorTextRow kErrorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation."},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION, "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, "The module is not a valid application."},
    {ERROR_ENVVAR_NOT_FOUND, "The system could not find the environment option that was entered."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {WAIT_TIMEOUT, "The wait operation timed out."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller."},
    {ERROR_PARTIAL_COPY, "Only part of a ReadProcessMemory or WriteProcessMemory request was completed."},
    {ERROR_NOT_LOCKED, "The segment is already unlocked."},
    {ERROR_INVALID_ADDRESS, "Attempt to access invalid address."},
    {ERROR_MAPPED_ALIGNMENT, "The base address or the file offset specified does not have the proper alignment."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_CLIPBOARD_NOT_OPEN, "Thread does not have a clipboard open."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
};

// Scans the rows in order and returns static text that nobody frees. Null means the code has no
// row, and the caller decides what that means.
const char* FindText(DWORD code) {
  for (const auto& row : kErrorTexts) {
    if (row.code == code) return row.text;
  }
  return nullptr;
}

// Message text with %1..%99 inserts taken from the argument list (strings by default, "%1!d!" style
// format specs honoured for d, u, x, X, s, c), "%%", "%n" (line end) and "%0" (end without line end).
std::string ExpandInserts(const char* pattern, DWORD flags, va_list* args) {
  std::string out;
  // Here the pattern is copied raw, so "%n", "%%" and "%0" stay as typed too, not just the
  // numbered inserts.
  if (flags & FORMAT_MESSAGE_IGNORE_INSERTS || args == nullptr) {
    out = pattern;
    return out;
  }
  // Arguments are taken in insert-number order; keep the values already read.
  std::vector<std::pair<std::string, uintptr_t>> taken;
  // A va_list can only be read forwards, so asking for one insert first reads the arguments before
  // it. For "%2 %1" the first call (index 1) stores both arguments, and the second finds index 0
  // already there.
  auto value_of = [&](size_t index, char type) -> std::string {
    while (taken.size() <= index) {
      if (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) {
        // In array mode the pointer is really the address of a uintptr_t array, so values are
        // fetched by index and no va_list is touched.
        const uintptr_t* array = reinterpret_cast<const uintptr_t*>(args);
        taken.push_back({std::string(), array[taken.size()]});
      } else {
        taken.push_back({std::string(), va_arg(*args, uintptr_t)});
      }
    }
    uintptr_t v = taken[index].second;
    char buf[64];
    switch (type) {
      case 'd': case 'i': std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v)); return buf;
      case 'u': std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(v)); return buf;
      case 'x': std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(v)); return buf;
      case 'X': std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v)); return buf;
      case 'c': return std::string(1, static_cast<char>(v));
      // Any other letter treats the value as a pointer to a terminated C string; null gives empty
      // text.
      default: return v ? std::string(reinterpret_cast<const char*>(v)) : std::string();
    }
  };
  for (const char* p = pattern; *p;) {
    if (*p != '%') { out += *p++; continue; }
    ++p;
    // A lone "%" at the end of the pattern is dropped.
    if (*p == '\0') break;
    if (*p == '0') break;
    if (*p == 'n') { out += "\r\n"; ++p; continue; }
    if (*p >= '1' && *p <= '9') {
      // Takes at most two digits: "%12" is insert 12, and "%123" is insert 12 followed by a
      // literal "3".
      size_t n = static_cast<size_t>(*p++ - '0');
      if (*p >= '0' && *p <= '9') n = n * 10 + static_cast<size_t>(*p++ - '0');
      char type = 's';
      if (*p == '!') {
        const char* end = std::strchr(p + 1, '!');
        if (end) {
          // Only the last character before the closing "!" counts, so "%1!08x!" with 255 gives
          // "ff" without padding. "%1!!" means a string, and with no closing "!" the mark is
          // copied as ordinary text.
          type = end > p + 1 ? end[-1] : 's';
          p = end + 1;
        }
      }
      // Inserts count from 1 and stored values from 0. The first digit is 1 to 9 here, so n - 1
      // cannot wrap.
      out += value_of(n - 1, type);
      continue;
    }
    out += *p++;  // "%%" and escaped characters
  }
  return out;
}

}  // namespace

DWORD GetLastError() { return tLastError; }

// Drops the detail even when the code stays the same, so a plain error does not show text left by
// an earlier one.
void SetLastError(DWORD code) {
  tLastError = code;
  tDetail.clear();
  tDetailCode = 0;
}

DWORD FormatMessage(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD /*dwLanguageId*/, LPSTR lpBuffer,
                    DWORD nSize, va_list* Arguments) {
  std::string text;
  // The source string wins when both source flags are set. Inserts are expanded only on this path.
  if (dwFlags & FORMAT_MESSAGE_FROM_STRING) {
    if (lpSource == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    text = ExpandInserts(static_cast<const char*>(lpSource), dwFlags, Arguments);
  } else if (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) {
    const char* known = FindText(dwMessageId);
    if (known == nullptr) {
      // This replaces the last error and its detail, so a caller that still needs the original
      // code must have saved it before the call.
      SetLastError(317);  // ERROR_MR_MID_NOT_FOUND
      return 0;
    }
    text = known;
    // The detail is added only while its code is still the last error. Code 126 with detail "x"
    // gives "The specified module could not be found. x" and then the line end.
    if (tDetailCode == dwMessageId && tLastError == dwMessageId && !tDetail.empty()) text += " " + tDetail;
    text += "\r\n";
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    if (lpBuffer == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // In this mode nSize is a minimum size, not a limit. "Access is denied." with its line end is
    // 19 characters, so 20 bytes are allocated when nSize is 0, and 19 is returned.
    size_t need = text.size() + 1;
    if (need < nSize) need = nSize;
    char* block = static_cast<char*>(LocalAlloc(LMEM_ZEROINIT, need));
    if (block == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    // No terminator is copied: the block is zero-filled and at least one byte longer than the
    // text. The caller owns it and releases it with LocalFree.
    std::memcpy(block, text.data(), text.size());
    *reinterpret_cast<char**>(lpBuffer) = block;
    return static_cast<DWORD>(text.size());
  }
  // The terminator must fit as well, so a 19-character text needs nSize 20. On failure a usable
  // buffer is left holding an empty string, and the size needed is not reported.
  if (lpBuffer == nullptr || text.size() + 1 > nSize) {
    if (lpBuffer && nSize > 0) lpBuffer[0] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpBuffer, text.data(), text.size());
  lpBuffer[text.size()] = '\0';
  return static_cast<DWORD>(text.size());
}

HLOCAL LocalAlloc(UINT uFlags, size_t uBytes) {
  // A request for 0 bytes becomes 1, so null can only mean that memory ran out. Flags other than
  // LMEM_ZEROINIT have no effect.
  void* p = (uFlags & LMEM_ZEROINIT) ? std::calloc(uBytes ? uBytes : 1, 1) : std::malloc(uBytes ? uBytes : 1);
  if (p == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

HLOCAL LocalFree(HLOCAL hMem) {
  // Pairs with the calloc or malloc in LocalAlloc; null is accepted and does nothing.
  std::free(hMem);
  return nullptr;
}

namespace sys {

std::string ErrorText(DWORD code) {
  const char* known = FindText(code);
  if (known) return known;
  return "Unknown error " + std::to_string(code) + ".";
}

// Sets all three variables directly, because going through SetLastError would clear the detail.
void SetLastErrorWithDetail(DWORD code, const std::string& detail) {
  tLastError = code;
  tDetail = detail;
  tDetailCode = code;
}

std::string LastErrorDetail() { return tDetailCode == tLastError ? tDetail : std::string(); }

// Several errno values share one code (EACCES, EPERM, EROFS and EISDIR all become
// ERROR_ACCESS_DENIED), so the errno cannot be recovered from the result.
DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY: return ERROR_BUSY;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOSYS: case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case EIO: return ERROR_WRITE_FAULT;
    case EISDIR: return ERROR_ACCESS_DENIED;
    // Unlisted values still map to an error, so a failure never turns into ERROR_SUCCESS.
    default: return ERROR_INVALID_FUNCTION;
  }
}

// Goes through SetLastError, so any earlier detail is dropped.
DWORD SetLastErrorFromErrno(int err) {
  DWORD code = ErrorFromErrno(err);
  SetLastError(code);
  return code;
}

}  // namespace sys
