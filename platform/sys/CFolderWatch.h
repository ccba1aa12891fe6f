#pragma once

// A watch of one folder of the storage root for sub-folders that are created in it or removed
// from it (also by a rename into or out of it). The watch is a descriptor that polls readable
// while changes wait, so a thread waits for them with platform::WaitForAny beside its other
// objects, then takes them with TakeChanges and looks at the folder again. Files and links that
// come and go are no sub-folders: they are taken, not reported.
//
// The folder is found through the platform's path resolution (inside the root, no link on the
// way) and watched through the descriptor of the folder that was found, so a link put in its
// place afterwards leads the watch nowhere else.

#include "platform/fs/UniqueFd.h"
#include "platform/sync/Wait.h"
#include "platform/text/WideString.h"

namespace platform {

class CFolderWatch {
public:
    // Starts watching the folder at a panel path ("\" is the root itself). False, and nothing
    // watched, when the path is no folder of the root or the host refuses the watch.
    [[nodiscard]] bool Open(WStringView folder);
    void Close() { m_fd.Reset(); }
    bool IsOpen() const { return m_fd.Valid(); }

    // Signalled while changes wait to be taken (only while open).
    WaitItem Waitable() const { return WaitItem::Readable(m_fd.Get()); }
    // Takes every change that waits, without blocking. True when a sub-folder was created or
    // removed, when changes were lost because too many came at once, or when the watched folder
    // itself went away: the caller then looks at the folder again. False when nothing of that
    // kind waited (or the watch is closed).
    bool TakeChanges();

private:
    CUniqueFd m_fd;
};

}  // namespace platform
