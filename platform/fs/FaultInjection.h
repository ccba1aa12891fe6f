#pragma once

// Hooks for tests that make the file operations of platform/fs fail, or silently skip a step as
// a power cut would, at a chosen step. The first hook is asked before every step that changes the
// storage, the second before a file is read; without a hook every step proceeds.

#include "platform/fs/Win32Error.h"
#include "platform/text/WideString.h"

#include <functional>

namespace platform {

enum class FsStep {
    Write,         // writing the bytes of a file (whole, appended, temporary or copy)
    Flush,         // flushing a file to storage
    Rename,        // a rename (also the one that completes a durable replace or a copy)
    FlushFolder,   // flushing the folder after a rename
    Delete,        // deleting a file or removing a folder
    CreateFolder,  // creating a folder
};

struct FsFault {
    enum class Action {
        Proceed,
        Fail,
        Drop
    };
    Action action = Action::Proceed;
    Win32Error error = ERROR_WRITE_FAULT;  // with Fail: the step fails with this code

    static FsFault Proceed() { return {}; }
    static FsFault Fail(Win32Error e = ERROR_WRITE_FAULT) { return {Action::Fail, e}; }
    // The step is not carried out but reported as done (storage frozen from here on).
    static FsFault Drop() { return {Action::Drop, ERROR_SUCCESS}; }
};

// `panelPath` is the path of the operation (the target of a rename or copy).
using FsFaultHook = std::function<FsFault(FsStep step, WStringView panelPath)>;
// Installs the hook for the whole process; an empty function removes it.
void SetFsFaultHook(FsFaultHook hook);

// A second hook for reads, asked when a file that exists is read whole (`ReadWholeFile`): an
// error other than ERROR_SUCCESS makes the read fail with it, as a damaged medium would. It is
// kept apart from the hook above, whose users count or gate the steps that change the storage.
using FsReadFaultHook = std::function<Win32Error(WStringView panelPath)>;
void SetFsReadFaultHook(FsReadFaultHook hook);

}  // namespace platform
