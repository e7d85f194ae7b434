// The folder of a path in each form its callers store or open; "\" and "/" are both separators.
#pragma once

#include <string>

namespace cu_path {

// With its final separator, "" for a bare name: ready to have a file name appended.
std::string FolderWithSeparatorOf(const std::string& path);
// Without the final separator, "." for a bare name, the root kept ("/a" gives "/"): a folder to open.
std::string FolderOf(const std::string& path);
// Without the final separator, "" for a bare name, the root and a bare drive ("C:a" gives "C:") kept.
std::string FolderOrEmptyOf(const std::string& path);

}  // namespace cu_path
