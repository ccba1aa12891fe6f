#pragma once

// The storage root of a fuzz target: a fresh temporary folder that becomes the storage root once
// per process and is removed when the process ends. Header-only, so that fuzz targets need no
// test library.

#include "platform/fs/StorageRoot.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace testsupport {

// Makes "/tmp/bw-fuzz-<name>-XXXXXX" and sets it as the storage root; false when either failed.
// Call once per process.
inline bool SetUpFuzzRoot(const char* name)
{
    static std::string folder;
    folder = std::string("/tmp/bw-fuzz-") + name + "-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        return false;
    }
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return platform::SetStorageRoot(folder);
}

}  // namespace testsupport
