#pragma once

// The options of the FileAccess command: "-r" recursive, "-d" (delete and move) also remove the
// selected sub-folders, "-s" accepted without effect, "-cr" overwrite existing files, "-cn" with
// "-cr" copy only newer files, "-c:copy", "-c:delete" or "-c:move" the operation, "-help"
// (any case) and "-?" accepted without effect, and one plain parameter, the file pattern.

#include "foundation/util/CCommandLineInfo.h"
#include "platform/text/WideString.h"

enum class FileOperation {
    None = 0,
    Copy = 1,
    Delete = 2,
    Move = 3
};

class CFileAccessOptions : public CCommandLineInfo {
public:
    void ParseParam(WStringView parameter, bool isOption, bool isLast) override;

    int recursive = 0;
    int removeFolders = 0;
    int sFlag = 0;
    int failIfExists = 1;
    int newerOnly = 0;
    int help = 0;
    int valid = 1;
    FileOperation operation = FileOperation::None;
    WString pattern;
    WString errorText;  // the first error, set when `valid` became 0

private:
    void Fail(WString text);
};
