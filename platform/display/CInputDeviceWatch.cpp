/*
 * Keeps one non-blocking descriptor open for each event device and uses it purely as a wake-up
 * source: Rescan matches the open set to the folder, and Wait polls that set together with the
 * caller's wake descriptor and discards what it reads. Both close a descriptor in the same step
 * that drops its entry from m_devices, so the list holds exactly the open ones.
 */
#include "platform/display/CInputDeviceWatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform {

CInputDeviceWatch::CInputDeviceWatch(std::string folder) : m_folder(std::move(folder)) {}

CInputDeviceWatch::~CInputDeviceWatch()
{
    for (const Device& d : m_devices)
        close(d.fd);
}

void CInputDeviceWatch::Rescan()
{
    // If the folder cannot be opened this stays empty, and every device held is then closed and
    // dropped.
    std::vector<std::string> present;
    if (DIR* dir = opendir(m_folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (std::strncmp(entry->d_name, "event", 5) == 0)
                present.push_back(m_folder + "/" + entry->d_name);
        }
        closedir(dir);
    }
    std::erase_if(m_devices, [&](const Device& d) {
        const bool gone = std::find(present.begin(), present.end(), d.path) == present.end();
        if (gone)
            close(d.fd);
        return gone;
    });
    for (const std::string& path : present) {
        if (std::any_of(m_devices.begin(), m_devices.end(), [&](const Device& d) { return d.path == path; }))
            continue;
        // O_NONBLOCK is what ends the read loop in Wait: an emptied device returns an error
        // instead of blocking. A device that fails to open is tried again by the next Rescan.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            m_devices.push_back(Device{path, fd});
    }
}

bool CInputDeviceWatch::Wait(int wakeFd, int timeoutMs)
{
    std::vector<pollfd> fds;
    // Slot 0 is not read below, so the caller has to reset its own wake-up.
    fds.push_back(pollfd{wakeFd, POLLIN, 0});
    for (const Device& d : m_devices)
        fds.push_back(pollfd{d.fd, POLLIN, 0});
    const int n = poll(fds.data(), nfds_t(fds.size()), timeoutMs);
    // A failed or interrupted poll also counts as nothing arrived.
    if (n <= 0)
        return false;
    char buffer[512];
    std::vector<int> failed;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents & POLLIN) {
            while (read(fds[i].fd, buffer, sizeof buffer) > 0) {}
        }
        if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL))
            failed.push_back(fds[i].fd);
    }
    std::erase_if(m_devices, [&](const Device& d) {
        const bool bad = std::find(failed.begin(), failed.end(), d.fd) != failed.end();
        if (bad)
            close(d.fd);
        return bad;
    });
    return true;
}

}  // namespace platform
