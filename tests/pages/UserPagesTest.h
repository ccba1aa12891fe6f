#pragma once

// The fixture of the user page tests: the configuration page fixture with helpers that make
// accounts, give them a password without hashing one each time (one hash string is made for
// the whole test program), log them on and answer the user choice.

#include "pages/PageTestBase.h"

#include "core/users/CPassword.h"
#include "core/users/CUserStore.h"
#include "pages/users/CPageCfgDlgUserSelect.h"
#include "support/ListEntryTexts.h"
#include "ui/pages/CPageListbox.h"

#include <gtest/gtest.h>

namespace pagetest {

// The password whose hash StoredHash() is.
inline constexpr WStringView kRightPassword = u"right-Passw0rd";

// The hash string of kRightPassword, made once.
inline const WString& StoredHash()
{
    static const WString hash = CPassword::FromPlain(kRightPassword).StoredText();
    return hash;
}

class UserPageTest : public ConfigPageTest {
protected:
    CUserStore& Users() { return h.System().Users(); }

    // A created account; with `password` it gets the stored hash of kRightPassword.
    void Add(WStringView name, std::int32_t type, bool password = false)
    {
        ASSERT_TRUE(Users().AddUser(name, u"", type)) << "cannot add the account";
        if (password) {
            Users().FindAccount(name).SetStoredPassword(CPassword::FromStored(StoredHash()));
        }
    }
    // Logs the account on as the store sees it (no hash is made): by its stored hash, or for
    // the built-in Administrator after giving it that hash.
    void LogOnAs(WStringView name)
    {
        if (name == u"Service") {
            ASSERT_EQ(Users().LogOnService(), LOGON_OK);
            return;
        }
        CUserAccount& account = Users().FindAccount(name);
        if (!account.HasPassword() || account.GetPassword().IsLocked()) {
            account.SetStoredPassword(CPassword::FromStored(StoredHash()));
        }
        const int result = Users().LogOnWithStoredPassword(name, StoredHash());
        ASSERT_TRUE(result == LOGON_OK || result == LOGON_ALREADY) << result;
    }
    std::int32_t Slot(WStringView name) { return Users().FindSlot(name); }

    // The next user choice selects the entry of `slot` and taps OK.
    void AnswerChoice(std::int32_t slot)
    {
        h.AnswerModalWith(CPageCfgDlgUserSelect::kDialogId, [this, slot](CPageBase& page) {
            auto& list = dynamic_cast<CPageListbox&>(page).List();
            EXPECT_TRUE(list.SelectValue(slot)) << "no entry " << slot;
            EXPECT_TRUE(h.Tap(2004));
        });
    }
    // The texts of the list entries, in their order.
    static std::vector<WString> Texts(const CGdiListbox& list) { return testsupport::EntryTexts(list); }
};

}  // namespace pagetest
