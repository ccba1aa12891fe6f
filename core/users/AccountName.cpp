/*
 * Decides which names may become folder names and derives those names. The check sees the name as
 * typed and the blanks are replaced separately, so "A B" and "A_B" both pass and share the folder
 * "A_B".
 */
#include "core/users/AccountName.h"

#include "platform/text/CaseFold.h"

bool IsSafeAccountName(WStringView name)
{
    if (name.empty() || name == u"." || name == u"..") {
        return false;
    }
    for (WChar ch : name) {
        if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch <= 0x9F)) {
            return false;
        }
        if (WStringView(u"\\/:*?\"<>|").find(ch) != WStringView::npos) {
            return false;
        }
    }
    const auto edge = [](WChar ch) { return ch == u' ' || ch == u'.'; };
    // front() and back() need a character; the empty name has already returned above.
    if (edge(name.front()) || edge(name.back())) {
        return false;
    }
    return !platform::EqualsNoCase(name, u"Default");
}

WString AccountFolderName(WStringView name)
{
    WString folder(name);
    for (WChar& ch : folder) {
        if (ch == u' ') {
            ch = u'_';
        }
    }
    return folder;
}
