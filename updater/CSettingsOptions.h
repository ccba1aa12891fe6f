#pragma once

// The options of the Settings command: "-c:" with "write_always", "write_modify", "write_new" or
// "remove" (any letter case), "-l:" the key, "-v:" the value.

#include "foundation/util/CCommandLineInfo.h"
#include "platform/text/WideString.h"

enum class SettingsOperation {
    None = 0,
    WriteAlways = 1,
    WriteModify = 2,
    WriteNew = 3,
    Remove = 4
};

class CSettingsOptions : public CCommandLineInfo {
public:
    void ParseParam(WStringView parameter, bool isOption, bool isLast) override;

    int valid = 1;
    SettingsOperation operation = SettingsOperation::None;
    WString key;
    WString value;
    WString errorText;

private:
    void Fail(WString text);
};
