// Test helper program for the clipboard and shared memory, run as a second process:
//   ClipFixture set <format name | CF_TEXT> <text>   store text under the format
//   ClipFixture id <format name> <out file>          write the registered id
//   ClipFixture hold <ready file>                    open the clipboard, say so, wait to be killed
//   ClipFixture shm <mapping name> <text>            join a mapping, check it holds "ping", write text
// Exit code 0 on success.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/shm/clipboard.h"
#include "platform/shm/file_mapping.h"

int main(int argc, char** argv) {
  if (argc < 4 && !(argc == 3 && std::strcmp(argv[1], "hold") == 0)) return 100;
  std::string mode = argv[1];
  if (mode == "set") {
    UINT format = std::strcmp(argv[2], "CF_TEXT") == 0 ? CF_TEXT : RegisterClipboardFormat(argv[2]);
    if (format == 0) return 1;
    if (!OpenClipboard(nullptr)) return 2;
    EmptyClipboard();
    size_t n = std::strlen(argv[3]);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);  // no terminator: the reader must cope
    std::memcpy(GlobalLock(block), argv[3], n);
    GlobalUnlock(block);
    HANDLE set = SetClipboardData(format, block);
    CloseClipboard();
    return set ? 0 : 3;
  }
  if (mode == "id") {
    UINT format = RegisterClipboardFormat(argv[2]);
    FILE* f = std::fopen(argv[3], "w");
    if (!f) return 1;
    std::fprintf(f, "%u", format);
    std::fclose(f);
    return format ? 0 : 2;
  }
  if (mode == "hold") {
    if (!OpenClipboard(nullptr)) return 1;
    FILE* f = std::fopen(argv[2], "w");
    if (f) std::fclose(f);
    for (;;) pause();
  }
  if (mode == "shm") {
    HANDLE m = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, argv[2]);
    if (m == nullptr) return 1;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return 2;
    SIZE_T size = sys::MappingSize(m);
    char* view = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (view == nullptr) return 3;
    if (std::strcmp(view, "ping") != 0) return 4;
    std::snprintf(view, size, "%s", argv[3]);
    UnmapViewOfFile(view);
    CloseHandle(m);
    return 0;
  }
  return 101;
}
