/*
 * Runs the settings export and import workers against a temporary file tree and checks result
 * codes, messages and files. A code is returned by Export or Import called directly, or arrives as
 * the lParam of the message a threaded run posts. In both directions 3 and 2 mean success and
 * failure in stick mode, 5 and 4 the same in controller mode. The folder table is a singleton
 * shared by the tests, so the fixture sets it up before each one and clears it afterwards.
 */
#include "foundation/files/CConfigFile.h"
#include "foundation/files/ZipArchive.h"
#include "foundation/runtime/CSettingsExportThread.h"
#include "foundation/runtime/CSettingsImportThread.h"
#include "foundation/util/CFolderTable.h"
#include "platform/fs/Files.h"
#include "support/ArchiveWriter.h"
#include "support/RecordingPoster.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr HWND kWindow = 0x1234;
constexpr UINT kExportId = 582;
constexpr UINT kImportId = 581;
const WString kProgram = u"\\NandFlash\\Brindlewick\\";

using Member = testsupport::ArchiveMember;
using testsupport::WriteArchive;

// The output of a shell command, or nothing when it failed.
std::optional<std::string> Output(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    std::size_t n = 0;
    // fread returns 0 at the end of the output as well as on an error; either ends the loop.
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        out.append(buffer, n);
    // pclose gives the status of the command, so whatever a failing command printed is dropped.
    return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

// Writes the byte order mark FF FE and then each unit low byte first: U+00F6 becomes F6 00.
std::string Utf16File(const WString& text)
{
    std::string out = "\xFF\xFE";
    for (const WChar c : text) {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    return out;
}

class SettingsWorkersTest : public TempRootTest {
protected:
    void SetUp() override
    {
        // Drops whatever an earlier test left in the singleton before the program folder is set.
        CFolderTable::Instance().Clear();
        CFolderTable::Instance().SetFromModulePath(kProgram + u"Brindlewick.exe");
        ASSERT_TRUE(m_root.MakeFolder(u"\\Temp"));
    }
    void TearDown() override { CFolderTable::Instance().Clear(); }

    // The first four files belong in an export. The last two are there to be left out:
    // "Settings.txt" has no copy number, and "Notes.12" ends in 12, not in 1 or 2.
    void MakeDataFiles()
    {
        ASSERT_TRUE(m_root.MakeFile(kProgram + u"Profile0.1", "profile zero, copy one"));
        ASSERT_TRUE(m_root.MakeFile(kProgram + u"Profile0.2", "profile zero, copy two"));
        ASSERT_TRUE(m_root.MakeFile(kProgram + u"Data\\DataSystem.dat.1", "system record"));
        ASSERT_TRUE(m_root.MakeFile(kProgram + u"Users\\Bob\\UserSettings.dat.2", "bob's settings"));
        ASSERT_TRUE(m_root.MakeFile(kProgram + u"Settings.txt", "not exported"));
        ASSERT_TRUE(m_root.MakeFile(kProgram + u"Data\\Notes.12", "not exported"));
    }

    // Runs a worker on its thread and returns the one message it posted.
    template <class Worker>
    testsupport::PostedMessage RunWorker(Worker& worker)
    {
        // Created before the start, so that even a worker that finishes at once has its message
        // recorded.
        testsupport::RecordingPoster poster;
        EXPECT_TRUE(worker.Start());
        EXPECT_TRUE(poster.WaitForCount(1));
        // Stop waits for the run to end, so a second message posted by mistake would be in the
        // list by now.
        EXPECT_TRUE(worker.Stop());
        const auto posts = poster.Posts();
        EXPECT_EQ(posts.size(), 1u);
        return posts.empty() ? testsupport::PostedMessage{} : posts.front();
    }

    // Calls Import on the test's own thread, without a window or command identifier, which only
    // Start asks for. Each call writes the archive anew.
    LPARAM ImportArchive(const std::vector<Member>& members)
    {
        EXPECT_TRUE(WriteArchive(m_root.HostPathOf(u"\\Temp\\SettingImport.zip"), members));
        CSettingsImportThread worker;
        worker.SetMode(CSettingsImportThread::kModeController);
        worker.SetArchivePath(u"\\Temp\\SettingImport.zip");
        return worker.Import();
    }
};

TEST_F(SettingsWorkersTest, ConcurrentExportToTheStickIsReadableByUnzip)
{
    MakeDataFiles();
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte"));
    // Index 0 stands for "\Festplatte" and index 1 for "\Festplatte2".
    CFolderTable::Instance().SetStickIndex(0);
    CSettingsExportThread worker;
    worker.SetMode(CSettingsExportThread::kModeStick);
    worker.SetWindow(kWindow);
    worker.SetCommandId(kExportId);
    worker.SetUserText(u"Service");
    worker.SetStationText(u"Scanner K\u00f6ln");
    const testsupport::PostedMessage post = RunWorker(worker);
    EXPECT_EQ(post.window, kWindow);
    EXPECT_EQ(post.message, WM_COMMAND);
    EXPECT_EQ(post.Id(), kExportId);
    EXPECT_EQ(post.lParam, 3);
    // The archive and "Info.txt" are put together in "\Temp"; neither may stay behind after the
    // copy to the stick.
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\Setting.zip"));
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\Info.txt"));

    // The members as stored: pattern by pattern, a folder's matches before its sub-folders',
    // and "Info.txt" last.
    const WString archive = u"\\Festplatte\\Updates\\Setting.zip";
    ASSERT_TRUE(m_root.Exists(archive));
    ZipHandle reader = UnzipOpen(archive, u"\\Temp\\");
    ASSERT_TRUE(reader);
    std::vector<WString> names;
    for (int i = 0; i < UnzipCount(reader.get()); ++i) {
        ZipEntry entry;
        ASSERT_EQ(UnzipItemInfo(reader.get(), i, entry), ZipResult::Ok);
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<WString>{u"Profile0.1", u"Data\\DataSystem.dat.1", u"Profile0.2",
                                           u"Users\\Bob\\UserSettings.dat.2", u"Info.txt"}));
    (void)UnzipClose(reader);

    // The checks above used the project's own reader. From here on an independent program reads
    // the archive, and a machine without it skips just this part.
    if (std::system("command -v unzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the unzip command is not installed";
    const std::string host = m_root.HostPathOf(archive);
    const auto listing = Output("unzip -Z1 '" + host + "' 2>/dev/null");
    ASSERT_TRUE(listing);
    EXPECT_EQ(*listing, "Profile0.1\nData\\DataSystem.dat.1\nProfile0.2\nUsers\\Bob\\UserSettings.dat.2\nInfo.txt\n");
    // unzip takes the backslashes of such an archive as separators, with a warning (status 1).
    ASSERT_TRUE(Output("unzip -q -o '" + host + "' -d '" + m_root.HostPathOf(u"\\Unpacked") +
                       "' >/dev/null 2>&1; [ $? -le 1 ]"));
    // The file lies in a real sub-folder, so the backslash in the stored name was taken as a
    // separator.
    EXPECT_EQ(m_root.ReadFile(u"\\Unpacked\\Data\\DataSystem.dat.1"), std::string("system record"));
    EXPECT_EQ(m_root.ReadFile(u"\\Unpacked\\Users\\Bob\\UserSettings.dat.2"), std::string("bob's settings"));
    EXPECT_EQ(m_root.ReadFile(u"\\Unpacked\\Profile0.2"), std::string("profile zero, copy two"));
    EXPECT_EQ(m_root.ReadFile(u"\\Unpacked\\Info.txt"),
              Utf16File(u"Creation.Station=Scanner K\u00f6ln\r\nCreation.User=Service\r\n"));
}

TEST_F(SettingsWorkersTest, ExportResultsByModeAndTarget)
{
    struct Case {
        const char* what;
        int mode;
        int stickIndex;
        bool stickPresent;
        LPARAM result;
    };
    // An index of -1 means that no stick is in use. The fourth case has an index but no folder
    // behind it, and must fail in the same way as having no stick.
    const Case cases[] = {
        {"controller", CSettingsExportThread::kModeController, -1, false, 5},
        {"stick", CSettingsExportThread::kModeStick, 1, true, 3},
        {"no stick in use", CSettingsExportThread::kModeStick, -1, false, 2},
        {"stick in use but gone", CSettingsExportThread::kModeStick, 0, false, 2},
        {"unknown mode", 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so that an archive left by one case cannot satisfy the checks
        // of the next.
        TempRoot root;
        ASSERT_TRUE(root.MakeFile(kProgram + u"Profile0.1", "data"));
        ASSERT_TRUE(root.MakeFolder(u"\\Temp"));
        if (c.stickPresent) {
            ASSERT_TRUE(root.MakeFolder(c.stickIndex == 1 ? u"\\Festplatte2" : u"\\Festplatte"));
        }
        CFolderTable::Instance().SetStickIndex(c.stickIndex);
        CSettingsExportThread worker;
        worker.SetMode(c.mode);
        EXPECT_EQ(worker.Export(), c.result) << c.what;
        EXPECT_EQ(root.Exists(u"\\Temp\\SettingExport.zip"), c.result == 5) << c.what;
        // The archive must be on the stick exactly when the result is 3, so a failed export may
        // not leave one there.
        EXPECT_EQ(root.Exists(c.stickIndex == 1 ? u"\\Festplatte2\\Updates\\Setting.zip"
                                                : u"\\Festplatte\\Updates\\Setting.zip"),
                  c.result == 3)
            << c.what;
        // A stick that is gone is not made up by the export.
        if (!c.stickPresent) {
            EXPECT_FALSE(root.Exists(u"\\Festplatte")) << c.what;
        }
        EXPECT_FALSE(root.Exists(u"\\Temp\\Setting.zip")) << c.what;
        EXPECT_FALSE(root.Exists(u"\\Temp\\Info.txt")) << c.what;
    }
    // The temporary archive cannot be created.
    TempRoot root;
    // With a file in the place of the folder, nothing can be created below "\Temp".
    ASSERT_TRUE(root.MakeFile(u"\\Temp", "a file where the folder should be"));
    CSettingsExportThread worker;
    worker.SetMode(CSettingsExportThread::kModeController);
    EXPECT_EQ(worker.Export(), 4);
}

TEST_F(SettingsWorkersTest, WorkersWithoutWindowOrIdentifierDoNotStart)
{
    testsupport::RecordingPoster poster;
    CSettingsExportThread exporter;
    EXPECT_FALSE(exporter.Start());
    exporter.SetWindow(kWindow);
    // The window alone is not enough, as the command identifier is still missing; the importer
    // below has it the other way round.
    EXPECT_FALSE(exporter.Start());
    CSettingsImportThread importer;
    importer.SetCommandId(kImportId);
    EXPECT_FALSE(importer.Start());
    // A refused start changes nothing: the worker still counts as new, and no message was posted.
    EXPECT_EQ(importer.State(), ThreadState::New);
    EXPECT_EQ(poster.Count(), 0u);
}

TEST_F(SettingsWorkersTest, ConcurrentImportUnpacksIntoTheSettingsFolder)
{
    // Left over from an earlier import. It has to be gone afterwards, or old settings would mix
    // with the new ones.
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\Settings\\Stale.1", "left from before"));
    // Item names come with either separator, and a trailing slash marks a folder, which must be
    // created even though it holds no file.
    ASSERT_TRUE(WriteArchive(m_root.HostPathOf(u"\\Temp\\Setting.zip"), {{"Profile0.1", "p1"},
                                                                         {"Data\\DataSystem.dat.1", "system"},
                                                                         {"Users/Bob/UserSettings.dat.2", "bob"},
                                                                         {"Empty/", ""},
                                                                         {"Info.txt", "info"}}));
    CSettingsImportThread worker;
    worker.SetMode(CSettingsImportThread::kModeStick);
    worker.SetWindow(kWindow);
    worker.SetCommandId(kImportId);
    worker.SetArchivePath(u"\\Temp\\Setting.zip");
    const testsupport::PostedMessage post = RunWorker(worker);
    EXPECT_EQ(post.Id(), kImportId);
    EXPECT_EQ(post.lParam, 3);
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\Settings\\Stale.1"));
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Settings\\Profile0.1"), std::string("p1"));
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Settings\\Data\\DataSystem.dat.1"), std::string("system"));
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Settings\\Users\\Bob\\UserSettings.dat.2"), std::string("bob"));
    EXPECT_TRUE(platform::FolderExists(u"\\Temp\\Settings\\Empty"));
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Settings\\Info.txt"), std::string("info"));

    // The same worker runs again for the next transfer.
    testsupport::RecordingPoster poster;
    // Mode, window and command identifier stay set from the first run; only the path changes.
    worker.SetArchivePath(u"\\Temp\\Missing.zip");
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(poster.WaitForCount(1));
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(poster.Posts().front().lParam, 2);
    // The failed import also removes the folder the first run had filled, so old settings cannot
    // be taken for the result of this transfer.
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\Settings"));
}

TEST_F(SettingsWorkersTest, ImportOfAnEmptyArchiveSucceeds)
{
    EXPECT_EQ(ImportArchive({}), 5);
    // The folder is created even when there is no item to put into it.
    EXPECT_TRUE(platform::FolderExists(u"\\Temp\\Settings"));
}

TEST_F(SettingsWorkersTest, ImportWithADamagedItemLeavesNothing)
{
    const std::string third(3000, 'z');
    ASSERT_TRUE(WriteArchive(m_root.HostPathOf(u"\\Temp\\SettingImport.zip"),
                             {{"One.1", "first"}, {"Two.2", "second"}, {"Three.1", third}, {"Four.2", "fourth"}}));
    std::string bytes = *m_root.ReadFile(u"\\Temp\\SettingImport.zip");
    // Finds the item's data inside the archive, which works because it is stored uncompressed; the
    // next check makes sure of that.
    const std::size_t at = bytes.find(third);
    ASSERT_NE(at, std::string::npos);
    // One changed byte leaves all sizes and offsets valid, so the damage shows only in the item's
    // checksum.
    bytes[at + 10] = 'y';
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\SettingImport.zip", bytes));
    CSettingsImportThread worker;
    worker.SetMode(CSettingsImportThread::kModeController);
    worker.SetArchivePath(u"\\Temp\\SettingImport.zip");
    EXPECT_EQ(worker.Import(), 4);
    // "One.1" and "Two.2" are intact and come before the damaged item, but they may not stay
    // either.
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\Settings"));
}

TEST_F(SettingsWorkersTest, ImportRefusesItemsThatLeaveTheSettingsFolder)
{
    // Covers climbing out with both separators, rooted paths, a drive letter and a folder item.
    // "Data\..\..\Outside.1" enters Data, returns to "\Temp\Settings" and climbs on to
    // "\Temp\Outside.1", so looking at the start of a name is not enough.
    const char* const unsafe[] = {"..\\Outside.1",        "../Outside.1",      "Data\\..\\..\\Outside.1",
                                  "Data/../../Outside.1", "\\Temp\\Outside.1", "/Temp/Outside.1",
                                  "C:\\Outside.1",        "..\\Evil/"};
    for (const char* name : unsafe) {
        // The good item comes first, yet a single refused name fails the whole import.
        EXPECT_EQ(ImportArchive({{"Good.1", "fine"}, {name, "evil"}}), 4) << name;
        // These are the places where the items would land if their names were followed.
        EXPECT_FALSE(m_root.Exists(u"\\Temp\\Outside.1")) << name;
        EXPECT_FALSE(m_root.Exists(u"\\Outside.1")) << name;
        EXPECT_FALSE(m_root.Exists(u"\\Temp\\Evil")) << name;
        EXPECT_FALSE(m_root.Exists(u"\\Temp\\Settings")) << name;
    }
    // A ".." inside a name part is an ordinary name.
    EXPECT_EQ(ImportArchive({{"Data\\a..b.1", "fine"}}), 5);
    // The two dots are kept in the file name, while the backslash before them still makes the
    // folder Data.
    EXPECT_TRUE(m_root.Exists(u"\\Temp\\Settings\\Data\\a..b.1"));
}

}  // namespace
