// The shell's image list for the project and include trees: one 16x16 picture for each image index
// a tree node answers (file kinds, resource file, folder, project root, solution, include root).
#pragma once

#include "platform/ui/imagelist.h"

// Indexes 0 to 12 in order; the caller destroys the list after the tree that shows it.
HIMAGELIST CreateNodeImageList();
constexpr int kNodeImageCount = 13;
