#pragma once

// Writes ZIP archives for tests straight through minizip, independently of the archive code under
// test, so that members can carry names and times the system's own writer would never produce
// (names that leave the folder, chosen times, stored data that a test can damage). Members whose
// name ends with "/" are folders.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ArchiveMember {
    std::string name;
    std::string data;
    int method = 0;  // 0 stored, Z_DEFLATED (8) compressed
    // The member's time (Unix seconds, stored to 2 s in local time); without one 2023-05-17 10:00.
    std::optional<std::time_t> time = std::nullopt;
};

// True when the archive was written whole at the host path.
[[nodiscard]] bool WriteArchive(const std::string& hostPath, const std::vector<ArchiveMember>& members);

// Flips one byte in the middle of a stored member's data (`data`, at least 2 bytes), so that its
// check sum no longer matches. False when the data is not found.
[[nodiscard]] bool DamageStoredMember(const std::string& hostPath, const std::string& data);

// The bytes of a host file (a program of the build), or empty when it cannot be read.
std::string HostFileBytes(const std::string& hostPath);

}  // namespace testsupport
