/*
 * Reports the free bytes at a path, from a replaceable query if one is set, else from the file
 * system.
 */
#include "platform/fs/FreeSpace.h"

#include "platform/fs/PathResolver.h"

#include <mutex>
#include <sys/statvfs.h>

namespace platform {
namespace {

std::mutex g_queryMutex;
FreeSpaceQuery g_query;

}  // namespace

void SetFreeSpaceQuery(FreeSpaceQuery query)
{
    const std::lock_guard lock(g_queryMutex);
    // An empty query brings back the file system's answer.
    g_query = std::move(query);
}

FsResult<std::uint64_t> GetFreeSpace(WStringView path)
{
    using Result = FsResult<std::uint64_t>;
    FreeSpaceQuery query;
    {
        const std::lock_guard lock(g_queryMutex);
        // Copied so that it runs outside the lock and may itself call SetFreeSpaceQuery without
        // deadlock.
        query = g_query;
    }
    if (query) {
        const auto bytes = query(path);
        return bytes ? Result::Success(*bytes) : Result::Failure(ERROR_GEN_FAILURE);
    }
    auto r = ResolvePanelPath(path);
    if (!r) {
        return Result::Failure(r.error);
    }
    struct statvfs st {};
    int rc = 0;
    if (r.value.parent.Valid()) {
        rc = ::fstatvfs(r.value.parent.Get(), &st);
    } else {
        // Deeper folders are missing: the deepest existing folder tells the file system.
        ResolvedPath& rp = r.value;
        // With four parts of which two exist, the path is cut to those two.
        rp.parts.resize(rp.existing);
        rc = ::statvfs(rp.HostPath().c_str(), &st);
    }
    if (rc != 0) {
        return Result::Failure(ERROR_GEN_FAILURE);
    }
    // Widened before multiplying; 1000 blocks of 4096 give 4,096,000 bytes.
    return Result::Success(static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize);
}

}  // namespace platform
