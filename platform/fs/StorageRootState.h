#pragma once

// The storage root as platform/fs holds it: its absolute host path and an open descriptor of the
// folder, from which every resolution starts (platform/fs internal).

#include "platform/fs/UniqueFd.h"

#include <memory>
#include <string>

namespace platform {

struct StorageRootState {
    std::string path;
    CUniqueFd fd;  // O_PATH descriptor of the root folder
};

// The current root, taking BRINDLEWICK_ROOT when none was set; nullptr when there is none.
// Holding the pointer keeps the descriptor open while a root is replaced.
std::shared_ptr<const StorageRootState> CurrentStorageRoot();

}  // namespace platform
