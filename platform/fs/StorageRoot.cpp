/*
 * Keeps the current storage root as a shared, constant state that is replaced whole and not
 * changed in place. Setting, clearing and the first use from the environment run under one mutex
 * and move a generation count. Path mapping goes through the resolver, which fetches the root
 * itself.
 */
#include "platform/fs/StorageRoot.h"

#include "platform/fs/PathResolver.h"
#include "platform/fs/StorageRootState.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace platform {
namespace {

std::mutex g_rootMutex;
std::shared_ptr<const StorageRootState> g_root;
// Moved under g_rootMutex with every change of g_root.
std::atomic<std::uint64_t> g_generation{0};

std::shared_ptr<const StorageRootState> OpenRoot(std::string_view hostFolder)
{
    if (hostFolder.empty()) {
        return nullptr;
    }
    const std::string folder(hostFolder);
    char resolved[PATH_MAX];
    // Making the path absolute now keeps the host path valid if the working directory changes
    // later.
    if (::realpath(folder.c_str(), resolved) == nullptr) {
        return nullptr;
    }
    CUniqueFd fd(::open(resolved, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) {
        return nullptr;
    }
    auto state = std::make_shared<StorageRootState>();
    state->path = resolved;
    // The length test keeps the slash of the host's own root, "/".
    if (state->path.size() > 1 && state->path.back() == '/') {
        state->path.pop_back();
    }
    state->fd = std::move(fd);
    return state;
}

}  // namespace

bool SetStorageRoot(std::string_view hostFolder)
{
    // The folder is opened before the lock is taken, so a failure leaves the old root and the
    // generation untouched.
    auto state = OpenRoot(hostFolder);
    if (!state) {
        return false;
    }
    const std::lock_guard lock(g_rootMutex);
    g_root = std::move(state);
    g_generation.fetch_add(1, std::memory_order_release);
    return true;
}

void ClearStorageRoot()
{
    const std::lock_guard lock(g_rootMutex);
    g_root.reset();
    g_generation.fetch_add(1, std::memory_order_release);
}

std::shared_ptr<const StorageRootState> CurrentStorageRoot()
{
    const std::lock_guard lock(g_rootMutex);
    // A failed attempt is not remembered: while no root is set, each call reads the variable and
    // tries to open its folder again.
    if (!g_root) {
        if (const char* env = std::getenv("BRINDLEWICK_ROOT")) {
            g_root = OpenRoot(env);
            if (g_root) {
                g_generation.fetch_add(1, std::memory_order_release);
            }
        }
    }
    return g_root;
}

std::string StorageRootPath()
{
    const auto root = CurrentStorageRoot();
    return root ? root->path : std::string();
}

std::uint64_t StorageRootGeneration() { return g_generation.load(std::memory_order_acquire); }

FsResult<MappedPath> MapPanelPath(WStringView panelPath)
{
    auto resolved = ResolvePanelPath(panelPath);
    if (!resolved) {
        return FsResult<MappedPath>::Failure(resolved.error);
    }
    MappedPath mapped;
    mapped.hostPath = resolved.value.HostPath();
    mapped.exists = resolved.value.exists;
    mapped.isFolder = resolved.value.IsFolder();
    return FsResult<MappedPath>::Success(std::move(mapped));
}

// The last part may be missing, but not the folder that holds it.
FsResult<std::string> HostPathOf(WStringView panelPath)
{
    auto resolved = ResolveInExistingFolder(panelPath);
    if (!resolved) {
        return FsResult<std::string>::Failure(resolved.error);
    }
    return FsResult<std::string>::Success(resolved.value.HostPath());
}

}  // namespace platform
