#include "core/users/CPassword.h"
#include "core/users/CUserAccount.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

TEST(PasswordTest, StoredHashesNamingAnExcessiveCostAreKeptButNeverChecked)
{
    const CPassword made = CPassword::FromPlain(u"secret");
    ASSERT_EQ(made.GetState(), CPassword::State::Hash);
    const WString good = made.StoredText();
    EXPECT_TRUE(CPassword::FromStored(good).Verify(u"secret"));

    // The salt and hash parts are well-formed; only the cost differs from what the panel writes.
    const WString tail = u"$c29tZXNhbHRzb21lc2FsdA$7Mq6vGJ2x6GpC9I1O3F5nQ";
    struct Case {
        const char* what;
        WString stored;
        bool checked;
    } const cases[] = {
        {"the argon2 command's defaults", u"$argon2id$v=19$m=4096,t=3,p=1" + tail, true},
        {"a gigabyte of memory", u"$argon2id$v=19$m=1048576,t=2,p=1" + tail, false},
        {"a thousand passes", u"$argon2id$v=19$m=65536,t=1000,p=1" + tail, false},
        {"no passes", u"$argon2id$v=19$m=65536,t=0,p=1" + tail, false},
        {"many lanes", u"$argon2id$v=19$m=65536,t=2,p=64" + tail, false},
        {"a number too large for any word", u"$argon2id$v=19$m=99999999999999999999999,t=2,p=1" + tail, false},
        {"no cost at all", u"$argon2id$v=19$" + tail, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CPassword stored = CPassword::FromStored(c.stored);
        EXPECT_EQ(stored.GetState(), c.checked ? CPassword::State::Hash : CPassword::State::Locked);
        EXPECT_TRUE(stored.HasPassword());
        EXPECT_EQ(stored.StoredText(), c.stored);  // written back as it was read, never dropped
        if (!c.checked) {
            EXPECT_FALSE(stored.Verify(u"secret"));
            EXPECT_FALSE(stored.MatchesStored(c.stored));
        }
    }
}

// Lowers the process's data limit while it lives, so that the hash's 64 MiB cannot be had.
class ScopedDataLimit {
public:
    explicit ScopedDataLimit(rlim_t bytes)
    {
        m_ok = ::getrlimit(RLIMIT_DATA, &m_old) == 0;
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        m_ok = m_ok && ::setrlimit(RLIMIT_DATA, &lowered) == 0;
    }
    ~ScopedDataLimit()
    {
        if (m_ok) {
            (void)::setrlimit(RLIMIT_DATA, &m_old);
        }
    }
    bool Ok() const { return m_ok; }

private:
    rlimit m_old{};
    bool m_ok = false;
};

TEST(PasswordTest, AFailedHashNeverLeavesAnAccountWithoutItsPassword)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators do not survive a lowered data limit";
#else
    const WString legacy = EncodeLegacyPassword(u"abcd");
    CUserAccount account;
    ASSERT_TRUE(account.SetPassword(u"first"));
    CPassword converted;
    bool newPasswordTaken = true;
    {
        ScopedDataLimit limit(48u * 1024 * 1024);
        ASSERT_TRUE(limit.Ok());
        ASSERT_TRUE(CPassword::FromPlain(u"x").IsLocked()) << "the limit did not stop the hash";
        converted = CPassword::FromStored(legacy);
        newPasswordTaken = account.SetPassword(u"second");
    }
    // An older stored form is kept as it was read, to be converted at a later start.
    EXPECT_TRUE(converted.IsLocked());
    EXPECT_EQ(converted.StoredText(), legacy);
    // A new password that could not be hashed is refused and the old one stays.
    EXPECT_FALSE(newPasswordTaken);
    EXPECT_TRUE(account.VerifyPassword(u"first"));
#endif
}

}  // namespace
