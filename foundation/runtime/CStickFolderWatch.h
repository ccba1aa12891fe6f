#pragma once

// What Linux tells the storage monitor about USB sticks: a stick is a folder "Festplatte",
// "Festplatte2", ... that appears in the storage root (a real installation mounts the stick
// there). The watch lists those folders and signals that folders of the root came or went
// (platform::CFolderWatch on the root). Names match without regard to case; links are never
// listed, so a link named like a stick is no stick.

#include "platform/sys/CFolderWatch.h"
#include "platform/sync/Wait.h"
#include "platform/text/WideString.h"

#include <vector>

class CStickFolderWatch {
public:
    // Starts watching the storage root. False when no root is set or the host refuses the
    // watch.
    [[nodiscard]] bool Open() { return m_watch.Open(u"\\"); }
    void Close() { m_watch.Close(); }
    bool IsOpen() const { return m_watch.IsOpen(); }

    // Signalled while changes wait to be taken.
    platform::WaitItem Waitable() const { return m_watch.Waitable(); }
    // Takes every change that waits (without blocking); true when folders of the root came or
    // went (or changes were lost), so that the stick folders must be listed again.
    bool TakeChanges() { return m_watch.TakeChanges(); }

    // The names of the folders in the root whose names begin with "Festplatte" (without regard
    // to case), in the platform's sorted order.
    static std::vector<WString> ListStickFolders();

private:
    platform::CFolderWatch m_watch;
};
