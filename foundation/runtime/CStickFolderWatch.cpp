#include "foundation/runtime/CStickFolderWatch.h"

#include "platform/fs/FileSearch.h"
#include "platform/fs/StorageRoot.h"
#include "platform/text/CaseFold.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

CStickFolderWatch::~CStickFolderWatch() { Close(); }

bool CStickFolderWatch::Open()
{
    Close();
    const std::string root = platform::StorageRootPath();
    if (root.empty())
        return false;
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return false;
    constexpr std::uint32_t events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR;
    if (inotify_add_watch(m_fd, root.c_str(), events) < 0) {
        Close();
        return false;
    }
    return true;
}

void CStickFolderWatch::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CStickFolderWatch::TakeChanges()
{
    if (m_fd < 0)
        return false;
    bool any = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return any;
    }
}

std::vector<WString> CStickFolderWatch::ListStickFolders()
{
    std::vector<WString> names;
    const auto found = platform::FindFiles(u"\\Festplatte*");
    if (!found.Ok())
        return names;
    for (const platform::FileEntry& entry : found.value)
        if (entry.isFolder && platform::StartsWithNoCase(entry.name, u"Festplatte"))
            names.push_back(entry.name);
    return names;
}
