#include "core/users/CPassword.h"

#include <gtest/gtest.h>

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

}  // namespace
