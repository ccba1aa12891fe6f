#pragma once

// Runs the commands of an update script for the interpreter: the worker's CScriptCommands, or a
// recording stand-in in tests. `block` holds the block's keys with CommandLine already taken from
// the Run value when it carried options; `baseFolder` is the script's folder (ending with "\").

#include "updater/CScriptBlock.h"

class IScriptRunner {
public:
    virtual ~IScriptRunner() = default;
    virtual ScriptResult RunCommand(ScriptCommand command, const CScriptBlock& block, WStringView baseFolder) = 0;
};
