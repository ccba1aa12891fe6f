/*
 * Checks the user account store from its file up to log-on, rights and the accounts' own folders.
 * Tests plant a store file with WriteStore or start without one, call InitAccounts to load or make
 * the accounts, and then work through the store or through accounts it hands out. ReadBack looks
 * at the newest copy on disk, and a second CUserStore on the same path stands for the next start
 * of the program. The fixture gives each test a fresh store, while the folder table is a single
 * shared instance that is cleared around each test.
 */
#include "core/users/CUserStore.h"

#include "core/SystemFixture.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>

#include "core/users/AccountName.h"
#include "foundation/files/CKeyBlob.h"
#include "foundation/files/CKeyBlobBuilder.h"
#include "foundation/util/CFolderTable.h"
#include "platform/fs/Files.h"
#include "platform/text/Encoding.h"
#include "support/TempRoot.h"

namespace {

const WString kStorePath = u"\\NandFlash\\Brindlewick\\DataUser.dat";
const WString kUsers = u"\\NandFlash\\Brindlewick\\Users\\";

using systemtest::CheapHash;

// One account as WriteStore puts it into the file. Nothing is checked on the way, so tests can
// plant names, types and password forms that AddUser would refuse.
struct StoredAccount {
    WString name;
    WString password;  // stored form
    std::int32_t type;
    std::int32_t kind;
};

class CRecordingLog : public IUserStoreLog {
public:
    // Keeps a copy as a string, since the view need not outlive the call.
    void OnAccountNameRefused(WStringView name) override { m_refused.emplace_back(name); }
    std::vector<WString> m_refused;
};

class UserStoreTest : public TempRootTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.MakeFolder(u"\\NandFlash\\Brindlewick\\Users"));
        // The table is shared by the whole process, so entries from an earlier test are dropped
        // before this test's module path sets the folders.
        CFolderTable::Instance().Clear();
        CFolderTable::Instance().SetFromModulePath(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
        m_store.SetLog(&m_log);
    }
    void TearDown() override { CFolderTable::Instance().Clear(); }

    void WriteStore(std::int32_t version, const std::vector<StoredAccount>& accounts, WStringView defaultUser = u"")
    {
        CKeyBlobBuilder builder;
        builder.AddInt("Version", version);
        builder.AddInt("Enable", 1);
        builder.AddText("Default", defaultUser);
        // The count comes first and the entries are numbered from 0: two accounts give User.C 2
        // with keys from User.0.Name to User.1.Acct.
        builder.AddInt("User.C", static_cast<std::int32_t>(accounts.size()));
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            const std::string prefix = "User." + std::to_string(i);
            builder.AddText(prefix + ".Name", accounts[i].name);
            builder.AddText(prefix + ".Pswd", accounts[i].password);
            builder.AddInt(prefix + ".Type", accounts[i].type);
            builder.AddInt(prefix + ".Acct", accounts[i].kind);
        }
        std::vector<std::uint8_t> payload;
        ASSERT_TRUE(builder.Serialize(payload));
        const std::vector<std::uint8_t> image = CSafeDataFile::BuildCopy(payload, 3);
        ASSERT_TRUE(m_root.MakeFile(kStorePath + u".1", std::string(image.begin(), image.end())));
    }

    // The payload of the newest copy on disk, attached.
    bool ReadBack(std::vector<std::uint8_t>& payload, CKeyBlob& blob)
    {
        // 0 means that no valid copy was found. A copy for which CheckCopy gives 0 can never beat
        // it, so damaged copies are passed over.
        std::uint32_t best = 0;
        for (const WString suffix : {u".1", u".2"}) {
            const std::optional<std::string> file = m_root.ReadFile(kStorePath + suffix);
            if (!file)
                continue;
            const std::vector<std::uint8_t> image(file->begin(), file->end());
            const std::uint32_t sequence = CSafeDataFile::CheckCopy(image);
            if (sequence > best) {
                best = sequence;
                // The payload follows the first 12 bytes of a copy. It goes into the caller's
                // vector so that the bytes given to Attach still exist while the caller reads the
                // blob.
                payload.assign(image.begin() + 12, image.end());
            }
        }
        return best != 0 && blob.Attach(payload.data(), payload.size());
    }

    std::vector<WString> Names()
    {
        std::vector<WString> names;
        // Starts at slot 0, so the built-in accounts are part of the result.
        for (std::int32_t slot = 0; slot < m_store.GetAccountCount(); ++slot) {
            names.push_back(m_store.GetAccountAt(slot).GetName());
        }
        return names;
    }

    // Declared before the store and therefore destroyed after it, since the store is given a
    // pointer to this log.
    CRecordingLog m_log;
    // Constructed before SetUp and before a test has planted its file, which is why loading waits
    // for InitAccounts.
    CUserStore m_store{kStorePath};
};

TEST_F(UserStoreTest, WithoutAFileTheBuiltInAccountsAreMadeAndSaved)
{
    // 0 when there is no store file; the tests that plant one expect 1, except where the stored
    // default user has a password.
    EXPECT_EQ(m_store.InitAccounts(), 0);
    // These three always take slots 0 to 2: the default user with the empty name, Service and
    // Administrator. Stored users follow from slot 3.
    EXPECT_EQ(Names(), (std::vector<WString>{u"", u"Service", u"Administrator"}));
    EXPECT_EQ(m_store.GetAccountAt(1).GetType(), USER_TYPE_SERVICE);
    EXPECT_TRUE(m_store.GetAccountAt(2).IsBuiltInAdministrator());
    EXPECT_FALSE(m_store.IsEnabled());
    // Without the installation setting the Administrator is locked: no password logs it on, and
    // it is not an account "without a password".
    EXPECT_TRUE(m_store.GetAccountAt(2).GetPassword().IsLocked());
    EXPECT_EQ(m_store.LogOn(u"Administrator", u""), LOGON_WRONG_PASSWORD);
    EXPECT_FALSE(m_store.IsValidDefaultUser(u"Administrator"));
    // An empty password does not open Service through LogOn; LogOnService is the call that does.
    EXPECT_EQ(m_store.LogOn(u"Service", u""), LOGON_WRONG_PASSWORD);
    EXPECT_EQ(m_store.LogOnService(), LOGON_OK);
    EXPECT_EQ(m_store.LogOnService(), LOGON_ALREADY);

    std::vector<std::uint8_t> payload;
    CKeyBlob blob;
    ASSERT_TRUE(ReadBack(payload, blob));
    std::int32_t value = 0;
    EXPECT_TRUE(blob.GetInt("Version", value));
    EXPECT_EQ(value, 201);
    WString name;
    // The first stored entry is the Administrator from slot 2: the default user and Service are
    // made at each start and not written.
    EXPECT_TRUE(blob.GetTextDefault("User.0.Name", name, u""));
    EXPECT_EQ(name, u"Administrator");
    // The locked state leaves no password text in the file, so the read falls back to its default.
    EXPECT_FALSE(blob.GetTextDefault("User.0.Pswd", name, u""));
}

TEST_F(UserStoreTest, TheInstallationHashIsTheAdministratorsFirstPassword)
{
    // Has to come before InitAccounts, which makes the Administrator and gives it this hash.
    m_store.SetAdministratorPasswordSetting(CheapHash("admin"));
    m_store.InitAccounts();
    // Account names ignore case, passwords do not: administrator is found, but Admin is not admin.
    EXPECT_EQ(m_store.LogOn(u"administrator", u"Admin"), LOGON_WRONG_PASSWORD);
    EXPECT_EQ(m_store.LogOn(u"administrator", u"admin"), LOGON_OK);

    // Uses a path of its own, because the first store has saved its accounts by now and they would
    // be loaded instead of made.
    CUserStore plainSetting(u"\\NandFlash\\Brindlewick\\OtherUser.dat");
    plainSetting.SetAdministratorPasswordSetting(u"admin");  // not a hash: ignored, locked
    plainSetting.InitAccounts();
    EXPECT_TRUE(plainSetting.GetAccountAt(2).GetPassword().IsLocked());
}

TEST_F(UserStoreTest, Version200IsReadBehindTheAdministratorAndWrittenBack)
{
    // This version lists no Administrator. One is put in front of the stored users, so Anna moves
    // from User.0 to User.1 when the file is written back.
    WriteStore(200, {{u"Anna", CheapHash("pw"), 200, 309}, {u"Night Shift", u"", 100, 309}});
    EXPECT_EQ(m_store.InitAccounts(), 1);
    EXPECT_EQ(Names(), (std::vector<WString>{u"", u"Service", u"Administrator", u"Anna", u"Night Shift"}));
    EXPECT_TRUE(m_store.IsEnabled());
    // The lookup ignores case, and the blank in the name becomes an underscore in the folder.
    EXPECT_EQ(m_store.GetUserFolder(u"night shift"), kUsers + u"Night_Shift\\");
    EXPECT_TRUE(m_root.Exists(kUsers + u"Night_Shift"));
    // The empty name belongs to the default user, whose folder is Default. The unknown name and
    // the Administrator both give an empty path, so callers have to expect one.
    EXPECT_EQ(m_store.GetUserFolder(u""), kUsers + u"Default\\");
    EXPECT_EQ(m_store.GetUserFolder(u"Nobody"), u"");
    EXPECT_EQ(m_store.GetUserFolder(u"Administrator"), u"");

    std::vector<std::uint8_t> payload;
    CKeyBlob blob;
    ASSERT_TRUE(ReadBack(payload, blob));
    std::int32_t value = 0;
    EXPECT_TRUE(blob.GetInt("Version", value));
    EXPECT_EQ(value, 201);
    EXPECT_TRUE(blob.GetInt("User.C", value));
    // The Administrator and the two users; the other two built-in accounts are not counted.
    EXPECT_EQ(value, 3);
    WString text;
    EXPECT_TRUE(blob.GetTextDefault("User.0.Name", text, u""));
    EXPECT_EQ(text, u"Administrator");
    EXPECT_TRUE(blob.GetTextDefault("User.1.Pswd", text, u""));
    EXPECT_TRUE(IsPasswordHash(text));
}

TEST_F(UserStoreTest, OtherVersionsStayOnDiskAndTheAdministratorIsNotSaved)
{
    WriteStore(300, {{u"Anna", u"", 200, 309}});
    const std::optional<std::string> before = m_root.ReadFile(kStorePath + u".1");
    // Anna is not taken over from the unknown version. The Administrator exists in memory alone,
    // as saving it would replace data this program cannot read.
    EXPECT_EQ(m_store.InitAccounts(), 1);
    EXPECT_TRUE(m_store.HasForeignFile());
    EXPECT_EQ(Names(), (std::vector<WString>{u"", u"Service", u"Administrator"}));
    EXPECT_EQ(m_root.ReadFile(kStorePath + u".1"), before);
    EXPECT_FALSE(m_root.Exists(kStorePath + u".2"));
}

TEST_F(UserStoreTest, StoredServiceAccountsAndUnsafeNamesDisappear)
{
    // Entries are taken in order, so of two names that share a folder the first one stays. Default
    // is refused as well, since its folder is the default user's.
    WriteStore(201, {{u"Administrator", u"", 300, 100},
                     {u"Tech", u"", 400, 309},
                     {u"..", u"", 200, 309},
                     {u"a\\b", u"", 200, 309},
                     {u"Night_Shift", u"", 200, 309},
                     {u"Night Shift", u"", 200, 309},  // the same folder as the account before
                     {u"Default", u"", 200, 200}});
    EXPECT_EQ(m_store.InitAccounts(), 1);
    EXPECT_EQ(Names(), (std::vector<WString>{u"", u"Service", u"Administrator", u"Night_Shift"}));
    // Tech is missing from the log because it was dropped for its type 400, not for its name.
    EXPECT_EQ(m_log.m_refused, (std::vector<WString>{u"..", u"a\\b", u"Night Shift", u"Default"}));
}

TEST_F(UserStoreTest, CreatedAccountOfTypeFourHundredAtStart)
{
    m_store.InitAccounts();
    // An older store might hold one; AddUser itself never makes it.
    EXPECT_FALSE(m_store.AddUser(u"Tech", u"", 400));
    WriteStore(201, {{u"Administrator", u"", 300, 100}, {u"Tech", u"", 400, 309}, {u"Bob", u"", 100, 309}});
    // A new object loads the planted list; m_store still holds the accounts of its own start.
    CUserStore store(kStorePath);
    store.InitAccounts();
    EXPECT_FALSE(store.Exists(u"Tech"));
    EXPECT_TRUE(store.Exists(u"Bob"));
}

TEST_F(UserStoreTest, LogOnResults)
{
    WriteStore(201,
               {{u"Administrator", u"", 300, 100}, {u"Anna", CheapHash("Secret"), 200, 309}, {u"Bob", u"", 100, 309}});
    m_store.InitAccounts();
    struct Case {
        WString name, password;
        int result;
        WString currentAfter;
    };
    // The rows build on each other, each starting with the account the row before left logged on.
    // The empty name is the default user, current at the start. A failed log-on leaves the current
    // account alone: after Bob's wrong password it is still Anna. For the current account the
    // answer comes before the password check, so a wrong password also gives LOGON_ALREADY.
    const Case cases[] = {
        {u"Nobody", u"", LOGON_UNKNOWN_USER, u""},
        {u"", u"", LOGON_ALREADY, u""},
        {u"anna", u"secret", LOGON_WRONG_PASSWORD, u""},  // passwords are compared exactly
        {u"ANNA", u"Secret", LOGON_OK, u"Anna"},
        {u"aNNa", u"wrong", LOGON_ALREADY, u"Anna"},  // the current account in other case
        {u"Bob", u"x", LOGON_WRONG_PASSWORD, u"Anna"},
        {u"bob", u"", LOGON_OK, u"Bob"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_store.LogOn(c.name, c.password), c.result) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(m_store.GetCurrentAccount().GetName(), c.currentAfter);
    }
    // Logging off goes back to the default user in slot 0, and from there a second call has nobody
    // to log off.
    EXPECT_EQ(m_store.LogOff(), LOGOFF_OK);
    EXPECT_EQ(m_store.GetCurrentSlot(), 0);
    EXPECT_EQ(m_store.LogOff(), LOGOFF_DEFAULT_USER);
}

TEST_F(UserStoreTest, StoredDefaultUserIsLoggedOnAtStart)
{
    // The stored name is matched without regard to case, and Bob has no password, so he can be
    // logged on unasked.
    WriteStore(201, {{u"Administrator", u"", 300, 100}, {u"Bob", u"", 100, 309}}, u"bob");
    EXPECT_EQ(m_store.InitAccounts(), 1);
    EXPECT_EQ(m_store.GetCurrentAccount().GetName(), u"Bob");

    WriteStore(201, {{u"Administrator", u"", 300, 100}, {u"Anna", CheapHash("pw"), 200, 309}}, u"Anna");
    CUserStore store(kStorePath);
    EXPECT_EQ(store.InitAccounts(), 0);  // Anna has a password: no automatic log-on
    EXPECT_EQ(store.GetCurrentSlot(), 0);
    EXPECT_EQ(store.GetDefaultUserName(), u"");  // dropped when asked for
}

TEST_F(UserStoreTest, AddUserRefusesTakenUnsafeNamesAndOtherTypes)
{
    m_store.InitAccounts();
    ASSERT_TRUE(m_store.AddUser(u"Night Shift", u"", 200));
    EXPECT_EQ(m_store.GetUserFolder(u"Night Shift"), kUsers + u"Night_Shift\\");
    // A name is also taken when its folder is: Night_Shift and NIGHT_shift would both land in the
    // folder of Night Shift.
    const WString refused[] = {
        u"night shift", u"Night_Shift", u"NIGHT_shift", u"",     u".",       u"..",      u"a/b",     u"a\\b",
        u"a:b",         u"a*b",         u"a?b",         u"a\"b", u"a<b",     u"a>b",     u"a|b",     u"a\tb",
        u" lead",       u"trail ",      u".hidden",     u"dot.", u"default", u"DEFAULT", u"service", u"administrator"};
    for (const WString& name : refused) {
        EXPECT_FALSE(m_store.AddUser(name, u"", 100)) << platform::WideToUtf8(name);
    }
    // The types 100, 200 and 300 can be created; 400 is a known type but is refused here like the
    // unknown ones.
    for (std::int32_t type : {0, 1, 150, 400, 500}) {
        EXPECT_FALSE(m_store.AddUser(u"Carl", u"", type)) << type;
    }
    EXPECT_TRUE(m_store.AddUser(u"Carl", u"", 300));
    // Three built-in accounts, Night Shift and Carl: none of the refused calls left an account
    // behind.
    EXPECT_EQ(m_store.GetAccountCount(), 5);
    EXPECT_EQ(m_store.CheckNewAccountName(u"carl"), AccountNameCheck::Taken);
    EXPECT_EQ(m_store.CheckNewAccountName(u"x|y"), AccountNameCheck::Unsafe);
    EXPECT_EQ(m_store.CheckNewAccountName(u"Dora"), AccountNameCheck::Ok);
    // The unsafe names were reported, the taken ones not.
    EXPECT_EQ(m_log.m_refused.size(), 19u);
    EXPECT_TRUE(IsSafeAccountName(u"Zo\u00EB M. Lee"));  // dots inside are fine
}

TEST_F(UserStoreTest, RemovingUsersDeletesOnlyTheirFolders)
{
    m_store.InitAccounts();
    ASSERT_TRUE(m_store.AddUser(u"Night Shift", u"", 200));
    // Puts a file into the folder, so removing the user has to delete a folder that is not empty.
    ASSERT_TRUE(m_root.MakeFile(kUsers + u"Night_Shift\\UserProfile_01.prf.1", "x"));
    ASSERT_TRUE(m_store.SetDefaultUserName(u"night shift"));
    // Slots 2 and 1 are the Administrator and Service, which cannot be removed.
    EXPECT_FALSE(m_store.RemoveUserAt(2));
    EXPECT_FALSE(m_store.RemoveUserAt(1));
    EXPECT_TRUE(m_store.RemoveUserByName(u"NIGHT SHIFT"));
    EXPECT_FALSE(m_root.Exists(kUsers + u"Night_Shift"));
    EXPECT_TRUE(m_root.Exists(kUsers + u"Default"));
    // The removed user was also the default user, and a name without an account must not remain as
    // the default.
    EXPECT_EQ(m_store.GetDefaultUserName(), u"");
    EXPECT_FALSE(m_store.RemoveUserByName(u"Night Shift"));
}

TEST_F(UserStoreTest, PasswordsAreStoredAsHashesAndOlderFormsAreConverted)
{
    // The older form begins with 0 as its mark and uses the 64 characters from 0 to o. Text
    // without the mark is taken as a plain password.
    const WString legacy = EncodeLegacyPassword(u"abcd");
    EXPECT_EQ(legacy.size(), 13u);
    EXPECT_EQ(legacy.front(), u'0');
    for (WChar ch : legacy) {
        EXPECT_TRUE(ch >= u'0' && ch <= u'o');
    }
    EXPECT_EQ(DecodeLegacyPassword(legacy), u"abcd");
    EXPECT_EQ(DecodeLegacyPassword(u"abc"), u"abc");  // not beginning with "0": plain

    WriteStore(201, {{u"Administrator", u"", 300, 100}, {u"Anna", legacy, 200, 309}, {u"Bob", u"plain", 100, 309}});
    m_store.InitAccounts();
    // Both older forms accept the password in clear, so the user notices nothing of the
    // conversion.
    EXPECT_EQ(m_store.LogOn(u"Anna", u"abcd"), LOGON_OK);
    EXPECT_EQ(m_store.LogOn(u"Bob", u"plain"), LOGON_OK);
    ASSERT_TRUE(m_store.SaveStore());
    std::vector<std::uint8_t> payload;
    CKeyBlob blob;
    ASSERT_TRUE(ReadBack(payload, blob));
    WString stored;
    ASSERT_TRUE(blob.GetTextDefault("User.1.Pswd", stored, u""));
    EXPECT_TRUE(IsPasswordHash(stored));
    // Kept aside because the next read overwrites the variable.
    const WString annaHash = stored;

    // Saving again writes the same hash: sticks written earlier keep working.
    ASSERT_TRUE(m_store.SaveStore());
    ASSERT_TRUE(ReadBack(payload, blob));
    ASSERT_TRUE(blob.GetTextDefault("User.1.Pswd", stored, u""));
    // Hashing the same password again would use a new salt and give other text, so equal text
    // shows that the stored hash was reused.
    EXPECT_EQ(stored, annaHash);

    // A new password is hashed once; the empty password is stored as nothing.
    CUserAccount& bob = m_store.FindAccount(u"Bob");
    ASSERT_TRUE(bob.SetPassword(u""));
    EXPECT_FALSE(bob.HasPassword());
    EXPECT_TRUE(bob.VerifyPassword(u""));
    EXPECT_EQ(bob.GetStoredPassword(), u"");
    // The built-in Administrator never becomes an account without a password.
    ASSERT_TRUE(m_store.FindAccount(u"Administrator").SetPassword(u""));
    EXPECT_TRUE(m_store.FindAccount(u"Administrator").HasPassword());
}

// A password read in an older form is written back as its hash at once: the hash made at this
// start is the one every later start reads, so a stick written meanwhile keeps logging on.
TEST_F(UserStoreTest, OlderPasswordFormsAreWrittenBackAtOnce)
{
    // One stored form of the password, and whether the first start is expected to write the file
    // again because of it.
    struct Case {
        const char* what;
        WString stored;
        bool rewritten;
    };
    const Case cases[] = {
        {"scrambled form", EncodeLegacyPassword(u"abcd"), true},
        {"plain form", u"abcd", true},
        {"hash", CheapHash("abcd"), false},
        {"no password", u"", false},
    };
    for (const Case& c : cases) {
        (void)platform::DeleteFile(kStorePath + u".2");
        WriteStore(201, {{u"Administrator", u"", 300, 100}, {u"Anna", c.stored, 200, 309}});
        CUserStore first(kStorePath);
        first.InitAccounts();
        // The planted file is copy 1 and an earlier copy 2 has been deleted, so a copy 2 at this
        // point can only come from the write-back.
        EXPECT_EQ(m_root.Exists(kStorePath + u".2"), c.rewritten) << c.what;
        const WString stick = first.FindAccount(u"Anna").GetStoredPassword();

        CUserStore next(kStorePath);
        next.InitAccounts();
        EXPECT_EQ(next.FindAccount(u"Anna").GetStoredPassword(), stick) << c.what;
        // False for the last row alone, where the account has no password. Its stored form is
        // empty, and the log-on below succeeds with just that.
        EXPECT_EQ(next.FindAccount(u"Anna").VerifyPassword(u"abcd"), !c.stored.empty()) << c.what;
        EXPECT_EQ(next.LogOnWithStoredPassword(u"Anna", stick), LOGON_OK) << c.what;
    }
}

TEST_F(UserStoreTest, StickLogOnMatchesTheStoredHash)
{
    const WString hash = CheapHash("pw");
    WriteStore(201, {{u"Administrator", u"", 300, 100}, {u"Anna", hash, 200, 309}, {u"Bob", u"", 100, 309}});
    m_store.InitAccounts();
    // The stored texts are compared, not the passwords behind them: the same password hashed a
    // second time does not match.
    EXPECT_EQ(m_store.LogOnWithStoredPassword(u"Anna", CheapHash("pw")), LOGON_WRONG_PASSWORD);  // another salt
    EXPECT_EQ(m_store.LogOnWithStoredPassword(u"Anna", hash.substr(0, hash.size() - 1)), LOGON_WRONG_PASSWORD);
    EXPECT_EQ(m_store.LogOnWithStoredPassword(u"Anna", u""), LOGON_WRONG_PASSWORD);
    // Service is turned away for its type, although the name exists.
    EXPECT_EQ(m_store.LogOnWithStoredPassword(u"Service", u""), LOGON_REFUSED_TYPE);
    EXPECT_EQ(m_store.LogOnWithStoredPassword(u"Zed", hash), LOGON_UNKNOWN_USER);
    EXPECT_EQ(m_store.LogOnWithStoredPassword(u"..\\x", hash), LOGON_UNKNOWN_USER);
    EXPECT_EQ(m_store.LogOnWithStoredPassword(u"anna", hash), LOGON_OK);
    EXPECT_EQ(m_store.LogOnWithStoredPassword(u"Anna", hash), LOGON_ALREADY);
    EXPECT_EQ(m_store.LogOnWithStoredPassword(u"Bob", u""), LOGON_OK);

    // An account created from a stick takes the stick's hash.
    EXPECT_TRUE(m_store.AddUserWithStoredPassword(u"Carl", hash, 100));
    EXPECT_EQ(m_store.FindAccount(u"Carl").GetStoredPassword(), hash);
    // The hash taken from the stick also checks a typed password, so both ways of logging on work.
    EXPECT_EQ(m_store.LogOn(u"Carl", u"pw"), LOGON_OK);
    EXPECT_FALSE(m_store.AddUserWithStoredPassword(u"Dora", hash, 400));
}

TEST_F(UserStoreTest, RightsFiltersAndTypes)
{
    WriteStore(201, {{u"Administrator", u"", 300, 100},
                     {u"Anna", CheapHash("pw"), 300, 309},
                     {u"Bob", u"", 100, 309},
                     {u"Cid", u"", 200, 309}});
    m_store.InitAccounts();
    // These references point to accounts inside the store; no account is added or removed while
    // they are in use.
    CUserAccount& defaultUser = m_store.GetAccountAt(0);
    CUserAccount& service = m_store.GetAccountAt(1);
    CUserAccount& admin = m_store.GetAccountAt(2);
    CUserAccount& anna = m_store.GetAccountAt(3);
    CUserAccount& bob = m_store.GetAccountAt(4);
    struct Case {
        const CUserAccount* current;
        const CUserAccount* other;
        bool edit, remove, stick;
    };
    // Anna has type 300 and may edit the Administrator, Bob and herself, but delete just Bob.
    // Service may edit the Administrator and not Bob. Bob, type 100, has no rights over Anna,
    // while the default user has all three over Bob. Nobody here may touch Service.
    const Case cases[] = {
        {&anna, &admin, true, false, false},    {&anna, &bob, true, true, true},
        {&anna, &anna, true, false, true},      {&service, &admin, true, false, false},
        {&service, &bob, false, false, false},  {&bob, &anna, false, false, false},
        {&defaultUser, &bob, true, true, true}, {&anna, &service, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUserAccount::MayEdit(*c.current, *c.other), c.edit)
            << platform::WideToUtf8(c.current->GetName()) << " on " << platform::WideToUtf8(c.other->GetName());
        EXPECT_EQ(CUserAccount::MayDelete(*c.current, *c.other), c.remove);
        EXPECT_EQ(CUserAccount::MayEditStick(*c.current, *c.other), c.stick);
    }

    // Collects the names for one filter. The iterator starts at -1, before the first slot, and a
    // negative result ends the walk.
    auto list = [&](std::uint32_t filter) {
        std::vector<WString> names;
        std::int32_t iterator = -1;
        WString name;
        while (m_store.NextAccountName(iterator, name, filter) >= 0) {
            names.push_back(name);
        }
        return names;
    };
    // Compared with this list, 0x705 adds the Administrator and 0x100704 leaves out Anna, the one
    // of the three with a password. 0xF07 lists all six accounts, the nameless default user
    // included.
    EXPECT_EQ(list(0x704), (std::vector<WString>{u"Anna", u"Bob", u"Cid"}));
    EXPECT_EQ(list(0x100704), (std::vector<WString>{u"Bob", u"Cid"}));
    EXPECT_EQ(list(0x705), (std::vector<WString>{u"Administrator", u"Anna", u"Bob", u"Cid"}));
    EXPECT_EQ(list(0xF07), (std::vector<WString>{u"", u"Service", u"Administrator", u"Anna", u"Bob", u"Cid"}));
    // Needed for the checks below, which depend on who is logged on. With Cid, type 200, the
    // filter 0x1705 leaves out the Administrator and Anna, who both have type 300.
    ASSERT_EQ(m_store.LogOn(u"Cid", u""), LOGON_OK);
    EXPECT_EQ(list(0x1705), (std::vector<WString>{u"Bob", u"Cid"}));

    // Type cycle: restricted to the logged-on user's own type (Cid, 200).
    struct TypeCase {
        std::int32_t from;
        bool unrestricted;
        std::int32_t to;
        bool result;
    };
    // The type moves on by 100 even when the result is false, which says that the new value is not
    // to be offered. For Cid, 200 becomes 300 with false; after 400 the cycle returns to 0, and
    // the next step gives 100.
    const TypeCase types[] = {
        {0, false, 100, true},  {100, false, 200, true}, {200, false, 300, false},
        {300, true, 400, true}, {400, true, 0, false},   {300, false, 400, false},
    };
    for (const TypeCase& t : types) {
        // A copy, because the call changes its argument and the row's start value is still needed
        // for the messages.
        std::int32_t type = t.from;
        EXPECT_EQ(m_store.NextUserType(type, t.unrestricted), t.result) << t.from;
        EXPECT_EQ(type, t.to) << t.from;
    }
    EXPECT_EQ(WString(CUserStore::GetUserTypeTextKey(300)), u"@Text.User.Administrator");
    // 250 lies between two types and has no text key, so callers have to expect a null pointer.
    EXPECT_EQ(CUserStore::GetUserTypeTextKey(250), nullptr);
}

TEST_F(UserStoreTest, AccountSettingsFileKeepsTheProfiles)
{
    m_store.InitAccounts();
    ASSERT_TRUE(m_store.AddUser(u"Bob", u"", 100));
    CUserAccount& bob = m_store.FindAccount(u"Bob");
    EXPECT_EQ(bob.GetStartProfile(), 0);
    EXPECT_TRUE(bob.SetLastProfile(3));
    // Setting the value it already has reports no change.
    EXPECT_FALSE(bob.SetLastProfile(3));
    EXPECT_TRUE(bob.SetStartProfile(9));
    EXPECT_EQ(bob.GetStartProfile(), 9);
    // Either copy may be the first one written, so the test accepts both.
    EXPECT_TRUE(m_root.Exists(kUsers + u"Bob\\UserSettings.dat.1") ||
                m_root.Exists(kUsers + u"Bob\\UserSettings.dat.2"));

    // Nothing here calls SaveStore, so finding Bob again also shows that AddUser saved him.
    CUserStore again(kStorePath);
    again.InitAccounts();
    EXPECT_EQ(again.FindAccount(u"bob").GetLastProfile(), 3);
    // The start profile 9 was set and wins over the last used profile 3.
    EXPECT_EQ(again.FindAccount(u"bob").GetLogOnProfile(), 9);
}

}  // namespace
