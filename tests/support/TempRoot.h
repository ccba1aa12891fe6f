#pragma once

// A fresh temporary storage root for one test: made in the host's temporary folder, set as the
// process's storage root while the object lives (the previous root comes back afterwards), and
// removed with everything in it at the end. Files and folders are made by panel path.
//
//     TempRoot root;
//     ASSERT_TRUE(root.MakeFile(u"\\NandFlash\\Brindlewick\\Settings.txt", "Key=1\r\n"));
//
// TempRootTest is the same as a GoogleTest fixture (member m_root).

#include "platform/text/WideString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TempRoot {
public:
    TempRoot();
    virtual ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    // Whether the folder was made and set as the root (false only when the host refuses).
    bool Valid() const { return !m_hostPath.empty(); }
    // The root's absolute host path.
    const std::string& HostPath() const { return m_hostPath; }
    // The host path of a panel path ("\Temp\x" -> <root>/Temp/x), spelled as given.
    std::string HostPathOf(WStringView panelPath) const;

    // Makes a folder with its parents.
    bool MakeFolder(WStringView panelPath) const;
    // Makes (or replaces) a file with the given bytes, and the folders it needs.
    bool MakeFile(WStringView panelPath, std::string_view bytes = {}) const;
    // The bytes of a file, or nothing when it cannot be read.
    std::optional<std::string> ReadFile(WStringView panelPath) const;
    // The lines of a text file without their line ends (CR LF or LF); none when it cannot be read.
    std::vector<std::string> ReadLines(WStringView panelPath) const;
    bool Exists(WStringView panelPath) const;

    // Makes GetFreeSpace answer `bytes` (std::nullopt: the query fails) until the root goes.
    void SetFreeSpace(std::optional<std::uint64_t> bytes);

private:
    std::string m_hostPath;
    std::string m_previousRoot;
    bool m_freeSpaceSet = false;
};

class TempRootTest : public ::testing::Test {
protected:
    TempRoot m_root;
};
