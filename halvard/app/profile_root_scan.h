// What the Profiles scan needs to know of a file, found without building a
// tree: whether it is well-formed XML, and its root element's name and
// attributes.
#ifndef HALVARD_APP_PROFILE_ROOT_SCAN_H
#define HALVARD_APP_PROFILE_ROOT_SCAN_H

#include <string>

#include "profile_index.h"

namespace halvard {

// The summary a parse of the whole file into a tree would give. Files read
// under the same rules as the tree loader (regular files only, without
// blocking, none beyond its size limit); the whole document is checked for
// well-formedness and for the loader's nesting limit.
ProfileSummary ScanProfileRoot(const std::string& path);

// The streaming part alone, safe to run on any thread: the summary, or
// needsTree when only the tree loader can decide (an encoding the bare
// parser does not know), which ScanProfileRoot then asks on its own thread.
struct StreamedRoot {
    ProfileSummary summary;
    bool needsTree = false;
};
StreamedRoot StreamProfileRoot(const std::string& path);

}  // namespace halvard

#endif
