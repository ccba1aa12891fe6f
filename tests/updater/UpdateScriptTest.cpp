/*
 * Checks how a script file is found and turned into text: the encodings, the order of the folders
 * and the separate script of restart mode. Each case writes files into a temporary root, calls
 * LoadUpdateScript and compares the text or the folder it reports.
 */
#include "updater/UpdateScript.h"

#include "support/TempRoot.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateScript, EncodingsAndTheTooShortFile)
{
    struct Row {
        const char* name;
        std::string bytes;
        bool found;
        WString text;
    };
    const Row rows[] = {
        {"ANSI", "Source=\x80.txt\r\n", true, u"Source=\u20AC.txt\r\n"},
        {"UTF-8", "\xEF\xBB\xBFSource=\xE2\x82\xAC.txt", true, u"Source=\u20AC.txt"},
        {"UTF-16LE",
         std::string("\xFF\xFE"
                     "S\0=\0\xAC\x20",
                     8),
         true, u"S=\u20AC"},
        {"two bytes are no script", "ab", false, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new root for each row, so a row cannot find the script of the row before.
        TempRoot root;
        ASSERT_TRUE(root.MakeFile(u"\\Festplatte\\Updates\\update.txt", row.bytes));
        UpdateScript script;
        EXPECT_EQ(LoadUpdateScript(false, script), row.found);
        EXPECT_EQ(script.text, row.text);
    }
}

TEST(UpdateScript, ChoosesTheFolder)
{
    TempRoot root;
    UpdateScript script;
    EXPECT_FALSE(LoadUpdateScript(false, script));
    ASSERT_TRUE(root.MakeFile(u"\\Festplatte2\\Updates\\update.txt", "Run Two\r\n"));
    ASSERT_TRUE(LoadUpdateScript(false, script));
    EXPECT_EQ(script.baseFolder, u"\\Festplatte2\\Updates\\");
    // Both sticks now hold a script and \Festplatte wins. The name in capitals is found as well.
    ASSERT_TRUE(root.MakeFile(u"\\Festplatte\\Updates\\UPDATE.TXT", "Run One\r\n"));
    ASSERT_TRUE(LoadUpdateScript(false, script));
    EXPECT_EQ(script.baseFolder, u"\\Festplatte\\Updates\\");
    EXPECT_EQ(script.text, u"Run One\r\n");

    // Restart mode reads only the restart script.
    EXPECT_FALSE(LoadUpdateScript(true, script));
    ASSERT_TRUE(root.MakeFile(u"\\Temp\\ReBoot.txt", "Run Restore\r\n"));
    ASSERT_TRUE(LoadUpdateScript(true, script));
    EXPECT_EQ(script.baseFolder, u"\\Temp\\");
    EXPECT_EQ(script.text, u"Run Restore\r\n");
}

}  // namespace
