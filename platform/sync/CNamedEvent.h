#pragma once

// A manual-reset event shared by name between the programs that work in one storage root (the
// main program and the Updater). Like the panel's named events it exists only while a live
// process holds it: "open existing" fails when no process does, and when the last holder ends,
// even by a crash, the event is gone and the next Create starts it afresh.
//
// Each event is a FIFO in the root's system folder ("<root>/.system/events/"): it is signalled
// while the FIFO holds a byte, and a wait is a poll() on it, so it can be waited on with
// WaitForAny. Holders keep a shared lock on a lock file beside it; an exclusive lock that can be
// taken means nobody holds the event. A guard lock on the folder orders creating, opening and
// closing between processes. The kernel drops a FIFO's bytes when its last holder closes it, so
// a crashed holder leaves no signal behind.
//
// Events used by one program only (thread terminate events and the like) are CEvent.

#include "platform/fs/Win32Error.h"
#include "platform/sync/Wait.h"
#include "platform/text/WideString.h"

#include <cstdint>

namespace platform {

class CNamedEvent {
public:
    CNamedEvent() = default;
    ~CNamedEvent();
    CNamedEvent(CNamedEvent&& other) noexcept;
    CNamedEvent& operator=(CNamedEvent&& other) noexcept;
    CNamedEvent(const CNamedEvent&) = delete;
    CNamedEvent& operator=(const CNamedEvent&) = delete;

    // Creates the event, not signalled unless `initiallySet`, or opens it when a live process
    // holds it already (AlreadyExisted() is then true and its state is kept). Errors:
    // ERROR_INVALID_PARAMETER for an empty name, ERROR_PATH_NOT_FOUND without a storage root,
    // others for host failures.
    static FsResult<CNamedEvent> Create(WStringView name, bool initiallySet = false);
    // Opens the event when a live process holds it; ERROR_FILE_NOT_FOUND when none does.
    static FsResult<CNamedEvent> OpenExisting(WStringView name);

    bool IsValid() const { return m_fifo >= 0; }
    bool AlreadyExisted() const { return m_existed; }

    // false only for an invalid (closed) event.
    bool Set();
    bool Reset();
    bool IsSet() const;
    [[nodiscard]] WaitStatus Wait(std::int32_t timeoutMs) const;
    WaitItem Waitable() const { return WaitItem::Readable(m_fifo); }

    // Lets go of the event; the last holder removes its files.
    void Close();

private:
    static FsResult<CNamedEvent> Acquire(WStringView name, bool create, bool initiallySet);

    int m_fifo = -1;
    int m_lock = -1;
    bool m_existed = false;
    std::string m_folder;  // host path of the events folder
    std::string m_file;    // the event's file name without extension
};

}  // namespace platform
