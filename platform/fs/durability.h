// How far a file's replacement must survive (see WriteFileAtomic).
#pragma once

namespace pfs {

// Both kinds are atomic (temp file + rename): a kill leaves the old file or the new one. Synced also syncs
// the file and its folder, so a power loss does too; a person's documents (sounds, effects, projects,
// settings) take it. Regenerable is for what a build makes again (objects, images, forms, reports, generated
// includes): an output a power loss cut short is made again by the next build, and a build writing thousands
// of them must not wait for the disk each time.
enum class Durability { Synced, Regenerable };

}  // namespace pfs
