/*
 * Checks the profile list and its profiles against files under a temporary root, then screen
 * layouts and the growable array purely in memory. The fixture creates the user folders, fills the
 * folder table and loads the list; the tests then change profiles and judge the result by return
 * values, recorded messages and a second CProfile that reads the same file. List elements 0 to 7
 * are data profiles, 8 and 9 the default user's pair, and further users' pairs follow from 10. A
 * pair offset turns profile number 8 or 9 into the element of the selected user. The folder table
 * is a process-wide singleton, so it has to be reset around the fixture's tests.
 */
#include "core/profiles/CProfileList.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "core/FakeMessenger.h"
#include "core/TextFixtures.h"
#include "core/users/IUserFolders.h"
#include "foundation/files/CKeyBlobBuilder.h"
#include "foundation/util/CFolderTable.h"
#include "platform/fs/Files.h"
#include "platform/text/CaseFold.h"
#include "support/TempRoot.h"

namespace {

// File names are appended directly to these folders, so the closing backslash belongs to the
// value.
const WString kProgram = u"\\NandFlash\\Brindlewick\\";
const WString kUsers = kProgram + u"Users\\";

class CFakeFolders : public IUserFolders {
public:
    WString GetUserFolder(WStringView name) const override
    {
        if (name.empty()) {
            return kUsers + u"Default\\";
        }
        // Compares entry by entry instead of using the map's find, whose order is case-sensitive:
        // "bob" has to reach the entry "Bob".
        for (const auto& [user, folder] : m_folders) {
            if (platform::EqualsNoCase(user, name)) {
                return folder;
            }
        }
        // An unknown user yields an empty path, while an empty name has already been answered with
        // the Default folder.
        return {};
    }
    std::map<WString, WString> m_folders = {
        {u"Anna", kUsers + u"Anna\\"}, {u"Bob", kUsers + u"Bob\\"}, {u"Cid", kUsers + u"Cid\\"}};
};

class ProfileListTest : public TempRootTest {
protected:
    void SetUp() override
    {
        for (const WString user : {u"Default", u"Anna", u"Bob", u"Cid"}) {
            ASSERT_TRUE(m_root.MakeFolder(kUsers + user));
        }
        // A stick index set by an earlier test would otherwise still be in the singleton.
        CFolderTable::Instance().Clear();
        CFolderTable::Instance().SetFromModulePath(kProgram + u"Brindlewick.exe");
        // The messenger and the folders are set before the load, because the default user's pair
        // takes its path from the folder provider. The 5 is the window value that comes back in
        // the recorded commit message.
        m_list.SetMessenger(&m_messenger);
        m_list.SetUserFolders(&m_folders);
        m_list.SetNotifyWindowAndLoad(5);
    }
    void TearDown() override { CFolderTable::Instance().Clear(); }

    // Members are destroyed in reverse order, so the list goes first, while the messenger and the
    // folders it points to still exist.
    CFakeMessenger m_messenger;
    CFakeFolders m_folders;
    CProfileList m_list;
};

TEST_F(ProfileListTest, StartsWithTenProfilesAndTheDefaultUsersPair)
{
    EXPECT_EQ(m_list.Count(), 10);
    EXPECT_EQ(m_list.GetProfile(8), &m_list.At(8));
    EXPECT_EQ(m_list.GetProfile(9), &m_list.At(9));
    EXPECT_EQ(m_list.GetCurrent(), &m_list.At(0));
    EXPECT_EQ(m_list.GetProfile(10), nullptr);
    EXPECT_EQ(m_list.GetProfile(-1), nullptr);
    EXPECT_EQ(m_list.GetDisplayName(10, 1), u"");
    // The result says whether the current profile changed: 0 is already current, and 10 is outside
    // the range 0 to 9.
    EXPECT_FALSE(m_list.SetCurrentNumber(0));
    EXPECT_FALSE(m_list.SetCurrentNumber(10));
    EXPECT_TRUE(m_list.SetCurrentNumber(3));
    // Element numbers start at 0 and file names at 01, so element 3 is DataProfile_04 and element
    // 9 is the second file of the pair.
    EXPECT_EQ(m_list.At(3).FilePath(), kProgram + u"DataProfile_04.prf");
    EXPECT_EQ(m_list.At(9).FilePath(), kUsers + u"Default\\UserProfile_02.prf");
}

TEST_F(ProfileListTest, SelectMovesThePairOffset)
{
    EXPECT_TRUE(m_list.AddUserProfiles(u"Anna"));  // elements 10 and 11
    EXPECT_TRUE(m_list.AddUserProfiles(u"Bob"));   // elements 12 and 13
    EXPECT_EQ(m_list.Count(), 14);
    EXPECT_FALSE(m_list.AddUserProfiles(u"bob"));  // exists, nothing to reload

    // Bob's pair starts at element 12 and the default pair at 8, which gives offset 4; profile 9
    // is then element 9 + 4 = 13.
    EXPECT_TRUE(m_list.Select(9, u"Bob"));
    EXPECT_EQ(m_list.GetPairOffset(), 4);
    EXPECT_EQ(m_list.GetCurrent(), &m_list.At(13));
    // The content id follows the profile number and not the element: number 9 gives 4071 for Bob
    // as it does for the default user.
    EXPECT_EQ(m_list.GetCurrent()->GetContentId(), 4071u);
    EXPECT_EQ(m_list.GetCurrent()->FilePath(), kUsers + u"Bob\\UserProfile_02.prf");

    // The same profile again: nothing changes.
    EXPECT_FALSE(m_list.Select(9, u"BOB"));
    // Another user's profile 9 is another profile, a data profile is the same for everyone.
    EXPECT_TRUE(m_list.Select(9, u"Anna"));
    EXPECT_EQ(m_list.GetCurrent(), &m_list.At(11));
    EXPECT_TRUE(m_list.Select(2, u"Anna"));
    // False means the current profile stayed the same, not that nothing happened: element 2
    // ignores the offset, yet the offset still moves from Anna's 2 to Bob's 4.
    EXPECT_FALSE(m_list.Select(2, u"Bob"));
    EXPECT_EQ(m_list.GetPairOffset(), 4);
    // Nobody has no pair in the list, and 10 in the next call is no valid profile number even
    // though an element 10 exists.
    EXPECT_FALSE(m_list.Select(1, u"Nobody"));
    EXPECT_FALSE(m_list.Select(10, u"Bob"));
    EXPECT_TRUE(m_list.Select(8, u""));
    EXPECT_EQ(m_list.GetPairOffset(), 0);
}

TEST_F(ProfileListTest, RemovingAPairBeforeTheCurrentKeepsTheCurrentProfile)
{
    m_list.AddUserProfiles(u"Anna");
    m_list.AddUserProfiles(u"Bob");
    ASSERT_TRUE(m_list.Select(8, u"Bob"));
    m_list.GetCurrent()->SetName(u"Bob's");
    const CProfile* before = m_list.GetCurrent();
    EXPECT_EQ(before->GetOwnerName(), u"Bob");
    // Removing elements 10 and 11 moves Bob's pair from 12 to 10. The offset has to drop from 4 to
    // 2 with it, or profile 8 would resolve to element 12, past the end of the list.
    EXPECT_TRUE(m_list.RemoveUserProfiles(u"anna"));
    EXPECT_EQ(m_list.GetPairOffset(), 2);
    EXPECT_EQ(m_list.GetCurrent()->GetOwnerName(), u"Bob");
    EXPECT_EQ(m_list.GetCurrent()->GetDisplayName(1), u"Bob's");
    EXPECT_FALSE(m_list.RemoveUserProfiles(u"Anna"));
    EXPECT_EQ(m_list.GetUserProfileDisplayName(9, u"Anna", 1), u"");
    EXPECT_EQ(m_list.GetUserProfileDisplayName(8, u"Bob", 1), u"Bob's");
}

TEST_F(ProfileListTest, DisplayNamesAndContentIds)
{
    // Text keys count from 1 within their group: profile 2 uses Profile3, and element 9 uses
    // UProfile2.
    CCurrentTexts texts({{u"@CIDButton.Profile3", u"Profile 3"}, {u"@CIDButton.UProfile2", u"My 2"}});
    CProfile& profile = *m_list.GetProfile(2);
    profile.SetName(u"Invoices");
    // The argument picks the form: 1 is the own name, 0 the numbered text, 2 the own name or else
    // the text, 3 the text with the own name in brackets. With an empty name, form 3 drops the
    // brackets too.
    EXPECT_EQ(profile.GetDisplayName(1), u"Invoices");
    EXPECT_EQ(profile.GetDisplayName(2), u"Invoices");
    EXPECT_EQ(profile.GetDisplayName(3), u"Profile 3 (Invoices)");
    EXPECT_EQ(profile.GetDisplayName(0), u"Profile 3");
    profile.SetName(u"");
    EXPECT_EQ(profile.GetDisplayName(2), u"Profile 3");
    EXPECT_EQ(profile.GetDisplayName(3), u"Profile 3");
    EXPECT_EQ(m_list.GetDisplayName(9, 2), u"My 2");
    // Numbers 0 to 7 map to 4030 + n, 8 and 9 to 4070 + (n - 8), and a number outside gives 0.
    EXPECT_EQ(CProfile::GetProfileContentId(0), 4030u);
    EXPECT_EQ(CProfile::GetProfileContentId(7), 4037u);
    EXPECT_EQ(CProfile::GetProfileContentId(8), 4070u);
    EXPECT_EQ(CProfile::GetProfileContentId(10), 0u);
    CFunctionKey* key = profile.FindFunctionKey(4063);
    ASSERT_NE(key, nullptr);
    key->SetName(u"Sort");
    EXPECT_EQ(key->GetDisplayText(1), u"Sort");
}

TEST_F(ProfileListTest, SaveLoadCommitAndVersions)
{
    CProfile& profile = *m_list.GetProfile(1);
    profile.Current().m_speed = 200;
    profile.FindFunctionKey(4060)->SetName(u"Stamp");
    ASSERT_TRUE(profile.Save());
    EXPECT_FALSE(profile.Loaded().Differs(profile.Current()));
    EXPECT_TRUE(m_root.Exists(kProgram + u"DataProfile_02.prf.1"));

    // A separate object has no memory of the changes, so what it shows must come from the file.
    CProfile read(1, u"");
    EXPECT_TRUE(read.Load());
    EXPECT_FALSE(read.Current().Differs(profile.Current()));
    EXPECT_EQ(read.Current().m_errorLayouts.Count(), 8);

    // A commit that changed something tells the main window synchronously, once.
    m_messenger.Clear();
    // Save has already made Loaded equal to Current, yet this commit still reports a change:
    // saving does not count as committing. The message carries window 5 and profile number 1.
    EXPECT_TRUE(profile.Commit());
    EXPECT_FALSE(profile.Commit());
    EXPECT_EQ(m_messenger.m_messages, (std::vector<RecordedMessage>{{5, CmdId::ProfileCommitted, 1, true}}));

    // A record of version 201 is ignored and left as it is.
    CKeyBlobBuilder builder;
    builder.AddInt("Version", 201);
    builder.AddInt("Speed", 130);
    Bytes payload;
    ASSERT_TRUE(builder.Serialize(payload));
    const Bytes image = CSafeDataFile::BuildCopy(payload, 50);
    ASSERT_TRUE(m_root.MakeFile(kProgram + u"DataProfile_03.prf.1", std::string(image.begin(), image.end())));
    CProfile newer(2, u"");
    // Load returns true here as well, so the result does not tell whether the record was taken.
    // The speed does: it stays at the default 100 instead of 130.
    EXPECT_TRUE(newer.Load());
    EXPECT_EQ(newer.Current().m_speed, 100);
    EXPECT_FALSE(m_root.Exists(kProgram + u"DataProfile_03.prf.2"));

    // A version-101 payload sets the speed from offset 684 and is written back at once.
    Bytes old(716, 0);
    // Both values fit into one byte, so the neighbouring bytes can stay zero.
    old[0] = 101;
    old[684] = 130;
    const Bytes oldImage = CSafeDataFile::BuildCopy(old, 4);
    ASSERT_TRUE(m_root.MakeFile(kProgram + u"DataProfile_04.prf.1", std::string(oldImage.begin(), oldImage.end())));
    CProfile older(3, u"");
    EXPECT_TRUE(older.Load());
    EXPECT_EQ(older.Current().m_speed, 130);
    // The old record lies in copy 1, and the rewritten one goes to copy 2.
    ASSERT_TRUE(m_root.Exists(kProgram + u"DataProfile_04.prf.2"));
    CProfile rewritten(3, u"");
    EXPECT_TRUE(rewritten.Load());
    EXPECT_EQ(rewritten.Current().m_speed, 130);
    const std::optional<std::string> copy2 = m_root.ReadFile(kProgram + u"DataProfile_04.prf.2");
    ASSERT_TRUE(copy2.has_value());
    // Without the cast, a signed char would turn 200 into -56 and the comparison would fail.
    EXPECT_EQ(static_cast<std::uint8_t>((*copy2)[12]), 200);  // keyed form
}

TEST_F(ProfileListTest, ProfilesFromAnotherFolderAreSavedIntoTheUsersFolder)
{
    // A stick's "User\" folder with the user's two profiles.
    CFolderTable::Instance().SetStickIndex(0);
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte\\User"));
    for (int n = 0; n < 2; ++n) {
        CProfile stick(8 + n, u"Cid");
        stick.Current().m_speed = 160 + n;
        // The qualified call saves to the given path on the stick instead of the profile's own
        // folder. The speeds 160 and 161 tell the two profiles apart later.
        ASSERT_TRUE(stick.CSafeDataFile::Save(
            BuildFolderPath(Folder::StickUser, n == 0 ? u"UserProfile_01.prf" : u"UserProfile_02.prf")));
    }
    // The user's own files hold an older state with high sequence numbers.
    CProfile own(8, u"Cid");
    own.SetUserFolders(&m_folders);
    // Repeated saves put the own copies ahead of the stick's file, which was saved once. If the
    // transfer kept the stick's lower number, the older own state would win at the next load.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(own.Save());
    }

    EXPECT_TRUE(m_list.AddUserProfilesFrom(u"Cid", Folder::StickUser, true));
    const std::int32_t pair = m_list.FindPair(u"Cid");
    ASSERT_GE(pair, 10);
    EXPECT_EQ(m_list.At(pair).Current().m_speed, 160);
    EXPECT_EQ(m_list.At(pair + 1).Current().m_speed, 161);
    // One message for each profile of the pair.
    EXPECT_EQ(m_messenger.CountOf(CmdId::ProfileCommitted), 2);

    // Read back from the user's own folder: the stick's settings, not the older own state.
    CProfile reread(8, u"Cid");
    reread.SetUserFolders(&m_folders);
    EXPECT_TRUE(reread.Load());
    EXPECT_EQ(reread.Current().m_speed, 160);

    // Without save the pair is marked to be read back from its own files at the next log-on.
    EXPECT_TRUE(m_list.AddUserProfilesFrom(u"Cid", Folder::StickUser, false));
    EXPECT_TRUE(m_list.At(pair).IsReloadPending());
    // The pair already exists, but a reload is pending, so the call returns true. With nothing
    // pending, adding an existing user returns false.
    EXPECT_TRUE(m_list.AddUserProfiles(u"Cid"));
    EXPECT_FALSE(m_list.At(pair).IsReloadPending());
}

// A profile that the other folder does not really hold (no file, a damaged one, a record of
// another version) is not taken from it: the user's own profile keeps its settings and its file.
TEST_F(ProfileListTest, ProfilesTheOtherFolderLacksKeepTheUsersOwn)
{
    CFolderTable::Instance().SetStickIndex(0);
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte\\User"));
    const WString stickFile = BuildFolderPath(Folder::StickUser, u"UserProfile_02.prf");
    CKeyBlobBuilder newer;
    newer.AddInt("Version", 201);
    newer.AddInt("Speed", 130);
    Bytes newerPayload;
    ASSERT_TRUE(newer.Serialize(newerPayload));
    const Bytes newerImage = CSafeDataFile::BuildCopy(newerPayload, 7);
    struct Case {
        const char* what;
        std::optional<std::string> secondOnStick;  // copy 1 of the stick's UserProfile_02.prf
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"damaged", std::string(40, 'x')},
        {"another version", std::string(newerImage.begin(), newerImage.end())},
    };
    for (const Case& c : cases) {
        // The previous round left 160 in the own first profile, so both are set back to 200 before
        // the stick is prepared again.
        for (int n = 0; n < 2; ++n) {
            CProfile own(8 + n, u"Cid");
            own.SetUserFolders(&m_folders);
            own.Current().m_speed = 200;
            ASSERT_TRUE(own.Save());
        }
        CProfile first(8, u"Cid");
        first.Current().m_speed = 160;
        ASSERT_TRUE(first.CSafeDataFile::Save(BuildFolderPath(Folder::StickUser, u"UserProfile_01.prf")));
        (void)platform::DeleteFile(stickFile + u".1");
        if (c.secondOnStick) {
            ASSERT_TRUE(m_root.MakeFile(stickFile + u".1", *c.secondOnStick));
        }
        // The fixture's list would still hold Cid's pair from the round before; a new list has to
        // read it afresh.
        CProfileList list;
        list.SetUserFolders(&m_folders);
        list.SetNotifyWindowAndLoad(5);

        // Taking over just the first profile still counts as success; the second keeps 200 from
        // the user's own file.
        EXPECT_TRUE(list.AddUserProfilesFrom(u"Cid", Folder::StickUser, true)) << c.what;
        const std::int32_t pair = list.FindPair(u"Cid");
        ASSERT_GE(pair, 10);
        EXPECT_EQ(list.At(pair).Current().m_speed, 160) << c.what;
        EXPECT_EQ(list.At(pair + 1).Current().m_speed, 200) << c.what;
        CProfile reread(9, u"Cid");
        reread.SetUserFolders(&m_folders);
        EXPECT_TRUE(reread.Load());
        EXPECT_EQ(reread.Current().m_speed, 200) << c.what;
    }
}

TEST(CScreenLayout, FilterAndCopyCells)
{
    CScreenLayout scan;
    scan.SetDefaults(1);
    // Cells that this layout does not accept are set to 0 in place, so 4004 and 4601 keep their
    // positions.
    scan.m_pages[1] = {4500, 4003, 4004, 4039, 4601, 0, 0, 0, 0, 4006};
    scan.FilterCells();
    EXPECT_EQ(scan.m_pages[1], (CContentCells{0, 0, 4004, 0, 4601, 0, 0, 0, 0, 0}));

    CScreenLayout odd;
    odd.SetDefaults(5);  // no layout mode: only the kind is set, nothing filtered
    EXPECT_EQ(odd.m_kind, 5);
    EXPECT_TRUE(odd.m_pages.IsEmpty());
    odd.m_pages.Add({4003});
    odd.FilterCells();
    EXPECT_EQ(odd.m_pages[0][0], 4003u);

    // Defaults keep pages beyond the listed ones, and cut the list to four.
    CScreenLayout idle;
    // Six pages are cut to four. Page 1 is overwritten by the defaults, while page 2 lies beyond
    // them and keeps its 4013.
    idle.m_pages.Append(6);
    idle.m_pages[2][0] = 4013;
    idle.SetDefaults(2);
    EXPECT_EQ(idle.m_pages.Count(), 4);
    EXPECT_EQ(idle.m_pages[2][0], 4013u);
    EXPECT_EQ(idle.m_pages[1][1], 4121u);

    CProfile target(0, u"");
    CProfile source(1, u"");
    source.Current().m_screens[2].m_pages[0] = {4003, 4004, 4500, 0, 0, 0, 0, 0, 0, 0};
    // Copying filters by the target layout: 4003 and 4500 become 0, and 4004 stays in cell 1.
    EXPECT_TRUE(target.CopyScreenCells(1, source, 2));  // idle cells into the scan layout
    EXPECT_EQ(target.Current().m_screens[1].m_pages[0], (CContentCells{0, 4004}));
    EXPECT_FALSE(target.CopyScreenCells(3, source, 2));
}

TEST(CGrowArray, GrowsInStepsAndKeepsElements)
{
    CGrowArray<std::uint32_t> ids(0);
    ids.Reserve(1);
    // Requests are rounded up to a step: one element of 4 bytes gets 32.
    EXPECT_EQ(ids.CapacityBytes(), 32u);
    ids.Reserve(15);  // 60 bytes
    EXPECT_EQ(ids.CapacityBytes(), 64u);
    ids.Reserve(70);  // 280 bytes
    EXPECT_EQ(ids.CapacityBytes(), 512u);
    // The constructor argument is added to the requested count before rounding.
    CGrowArray<std::uint32_t> grow(5);
    grow.Reserve(3);  // (3 + 5) x 4 = 32 bytes: not below 29
    EXPECT_EQ(grow.CapacityBytes(), 64u);

    CGrowArray<WString> texts(0);
    for (int i = 0; i < 40; ++i) {
        texts.Add(WString(static_cast<std::size_t>(i), u'x'));
    }
    // The texts have lengths 0 to 39. After two empty ones go in front, index i holds length i -
    // 2; removing three from index 10 drops lengths 8, 9 and 10, so index 9 has 7 and index 10 has
    // 11.
    texts.InsertAt(0, 2);
    texts.RemoveAt(10, 3);
    EXPECT_EQ(texts.Count(), 39);
    EXPECT_EQ(texts[0], u"");
    EXPECT_EQ(texts[2], u"");
    EXPECT_EQ(texts[9].size(), 7u);
    EXPECT_EQ(texts[10].size(), 11u);
    // A count of -1 removes everything from the index to the end, leaving indexes 0 to 29.
    texts.RemoveAt(30, -1);
    EXPECT_EQ(texts.Count(), 30);
    EXPECT_EQ(texts.At(30), nullptr);
    texts.RemoveAt(50, 1);  // out of range: nothing
    EXPECT_EQ(texts.Count(), 30);
}

// Copying an element of the array onto its own end, also when that makes the storage move
// (a layout page duplicated within its layout).
TEST(CGrowArray, AddsCopiesOfItsOwnElements)
{
    const WString text = u"a text longer than any short-string buffer";
    CGrowArray<WString> texts(0);
    texts.Add(text);
    for (int i = 0; i < 40; ++i) {
        // The argument lies in the array's own storage, so it has to be copied before growing
        // releases that storage.
        texts.Add(texts[0]);
        ASSERT_EQ(texts[texts.Count() - 1], text) << "add " << i;
    }
    CGrowArray<CContentCells> pages(0);
    pages.Add({4003, 4004});
    for (int i = 0; i < 10; ++i) {
        pages.Add(pages[0]);
    }
    EXPECT_EQ(pages[10], (CContentCells{4003, 4004}));
}

}  // namespace
