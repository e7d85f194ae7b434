// Durable replacement of files and the clean-up of temp files that killed saves leave.
#pragma once

#include <cstdio>
#include <string>

#include "platform/fs/durability.h"
#include "platform/fs/fs.h"

namespace pfs {

// WriteFileAtomic and WriteTextFileAtomic (fs.h) with the durability named: those write Synced, a build's
// outputs pass Regenerable.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, NameRule rule, Durability durability);
bool WriteTextFileAtomic(const std::string& path, const std::string& text, Durability durability);

// A writer holds its temp file (HoldTemp) from opening it until the
// rename; CommitTemp sets the mode, syncs the file, renames it over the target and syncs the folder, so a
// power loss leaves the old file or the new one (Regenerable: the same without the two syncs).
// The fd stays open for the caller to close.
bool HoldTemp(int fd);
bool CommitTemp(int fd, const std::string& temp, const std::string& target, unsigned mode,
                Durability durability = Durability::Synced);
// The same for a stdio stream, which it flushes and closes; the temp file is removed when anything failed.
// A successful commit then removes stale temp files from the target's folder.
bool CommitTempFile(FILE* f, const std::string& temp, const std::string& target, unsigned mode,
                    Durability durability = Durability::Synced);
bool SyncFolderOf(const std::string& path);
// ".riffXXXXXX.tmp" and ".<name>.XXXXXX.part": the names the tool set's saves give their temp files.
bool IsOwnTempName(const std::string& name);
// Removes temp files of those names from folder that no living writer holds and that are at least
// minimumAgeSeconds old; the number removed.
int RemoveStaleTemps(const std::string& folder, int minimumAgeSeconds = 60);

}  // namespace pfs
