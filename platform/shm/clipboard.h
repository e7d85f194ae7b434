// The clipboard: a per-user store shared by all processes of the user, kept as files in a private
// folder ($TOOLSET_CLIPBOARD_DIR when set, else $XDG_RUNTIME_DIR/sarvek-clipboard, else
// /tmp/sarvek-clipboard-<uid>), with formats registered by name in the store.
#pragma once

#include <functional>
#include <string>

#include "platform/core/wintypes.h"
#include "platform/shm/global_memory.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_UNICODETEXT 13
#define CF_HDROP 15
#define CF_LOCALE 16

// The same name (compared without regard to case) gives the same id, 0xC000 or above, in every
// process of the user; 0 for a null or empty name.
UINT RegisterClipboardFormat(LPCSTR lpszFormat);
// The name of a registered format; 0 when the id is not registered.
int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount);

// One opener at a time in the user's session: FALSE (ERROR_ACCESS_DENIED) while another process
// has it open. Opening again from the same process succeeds.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// Requires the clipboard open (ERROR_CLIPBOARD_NOT_OPEN); removes every format.
BOOL EmptyClipboard();
// Requires the clipboard open. Stores a copy of the block's bytes under the format; the block
// then belongs to the clipboard (its maker may still read it until CloseClipboard, which frees
// it). Returns hMem, or null on failure (null hMem included: delayed rendering is not supported);
// on failure the block stays the caller's.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// Requires the clipboard open. A moveable block owned by the clipboard (do not free it), valid
// until the clipboard is opened or emptied again; CF_TEXT data always ends in a terminator.
// Null when the format is not there.
HANDLE GetClipboardData(UINT uFormat);
// Does not need the clipboard open.
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();

namespace sys {

// The store folder (created 0700 on first use; a folder of another owner or open to others is refused).
std::string ClipboardFolder();

// A desktop's own clipboard beside the store (a real display sets it up): text put on the
// clipboard here is offered to the desktop when the clipboard is closed, and text another program
// of the desktop offered since any process of the store last looked replaces the store's
// contents when the clipboard is opened (the newest copy wins, whoever made it).
struct ClipboardDesktop {
  std::function<void(const std::string&)> offer;
  std::function<bool(std::string*)> read;  // false when the desktop has no text
};
void SetClipboardDesktop(ClipboardDesktop desktop);

// Convenience: the whole open/empty/set/close sequence for text and back.
bool SetClipboardText(const std::string& text);
bool GetClipboardText(std::string* text);

}  // namespace sys
