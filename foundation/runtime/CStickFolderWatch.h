#pragma once

// What Linux tells the storage monitor about USB sticks: a stick is a folder "Festplatte",
// "Festplatte2", ... that appears in the storage root (a real installation mounts the stick
// there). The watch lists those folders and signals, through a descriptor, that the root's
// entries changed (inotify on the root's host folder). Names match without regard to case;
// links are never listed, so a link named like a stick is no stick.

#include "platform/sync/Wait.h"
#include "platform/text/WideString.h"

#include <vector>

class CStickFolderWatch {
public:
    CStickFolderWatch() = default;
    ~CStickFolderWatch();
    CStickFolderWatch(const CStickFolderWatch&) = delete;
    CStickFolderWatch& operator=(const CStickFolderWatch&) = delete;

    // Starts watching the storage root. False when no root is set or the host refuses the
    // watch.
    [[nodiscard]] bool Open();
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Signalled while changes wait to be taken.
    platform::WaitItem Waitable() const { return platform::WaitItem::Readable(m_fd); }
    // Takes every change that waits (without blocking); true when any was there.
    bool TakeChanges();

    // The names of the folders in the root whose names begin with "Festplatte" (without regard
    // to case), in the platform's sorted order.
    static std::vector<WString> ListStickFolders();

private:
    int m_fd = -1;
};
