/*
 * Checks reading version numbers and strings out of an executable file. The record is built into
 * the test program itself, so the tests copy the running program below the temporary root and load
 * the copy by its backslash path. Files without such a record must leave the object empty.
 */
#include "foundation/util/CVersionInfo.h"

#include "platform/sys/VersionNote.h"

#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

// This test program carries a version record of its own, which the tests read from a copy.
BW_VERSION_NOTE(3, 14, 159, 0x0407, 0x04E4, "3.14 (build 159)");

namespace {

using VersionInfo = TempRootTest;

TEST_F(VersionInfo, ReadsTheNumbersTheProductVersionAndThePrefix)
{
    const WString exe = u"\\NandFlash\\Brindlewick\\Brindlewick.exe";
    // The folder has to exist first, because copy_file does not create missing parent folders.
    ASSERT_TRUE(m_root.MakeFolder(u"\\NandFlash\\Brindlewick"));
    std::filesystem::copy_file("/proc/self/exe", m_root.HostPathOf(exe));

    CVersionInfo info;
    ASSERT_EQ(info.Load(exe), 1);
    EXPECT_EQ(info.GetMajor(), 3);
    EXPECT_EQ(info.GetMinor(), 14);
    EXPECT_EQ(info.GetBuild(), 159);
    // The prefix joins the record's 0x0407 and 0x04E4 as four lower-case hex digits each.
    EXPECT_EQ(info.StringPrefix(), u"\\StringFileInfo\\040704e4\\");
    WString text = u"stale";
    ASSERT_EQ(info.GetString(u"ProductVersion", text), 1);
    EXPECT_EQ(text, u"3.14 (build 159)");
    // A name the record lacks gives 0 and also clears the text left by the previous call.
    EXPECT_EQ(info.GetString(u"CompanyName", text), 0);
    EXPECT_TRUE(text.empty());
}

TEST_F(VersionInfo, AFileWithoutVersionInformationEmptiesTheObject)
{
    ASSERT_TRUE(m_root.MakeFolder(u"\\NandFlash"));
    std::filesystem::copy_file("/proc/self/exe", m_root.HostPathOf(u"\\NandFlash\\Good.exe"));
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Plain.exe", "#!/bin/sh\nexit 0\n"));
    CVersionInfo info;
    ASSERT_EQ(info.Load(u"\\NandFlash\\Good.exe"), 1);
    for (const char16_t* path : {u"\\NandFlash\\Plain.exe", u"\\NandFlash\\Missing.exe", u"relative.exe"}) {
        // Loading the good file again gives every failing path real content to clear; otherwise
        // later rounds would start from an empty object.
        ASSERT_EQ(info.Load(u"\\NandFlash\\Good.exe"), 1);
        EXPECT_EQ(info.Load(path), 0);
        EXPECT_FALSE(info.IsLoaded());
        EXPECT_EQ(info.GetMajor(), 0);
        EXPECT_TRUE(info.StringPrefix().empty());
        WString text;
        EXPECT_EQ(info.GetString(u"ProductVersion", text), 0);
    }
}

}  // namespace
