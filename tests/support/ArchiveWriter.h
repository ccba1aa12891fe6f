#pragma once

// Writes ZIP archives for tests straight through minizip, independently of the archive code under
// test. Members whose name ends with "/" are folders; every member carries the same time stamp.

#include <string>
#include <vector>

namespace testsupport {

struct ArchiveMember {
    std::string name;
    std::string data;
    int method = 0;  // 0 stored, Z_DEFLATED (8) compressed
};

// True when the archive was written whole at the host path.
[[nodiscard]] bool WriteArchive(const std::string& hostPath, const std::vector<ArchiveMember>& members);

}  // namespace testsupport
