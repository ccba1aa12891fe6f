/*
 * Finds a line's comment by stepping over each hash string that starts before the next "//".
 */
#include "foundation/util/PasswordHashText.h"

namespace {

bool IsHashCharacter(WChar ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'+' ||
           ch == u'/' || ch == u'$' || ch == u'=' || ch == u',';
}

}  // namespace

std::size_t FindCommentOutsideHash(WStringView line)
{
    std::size_t from = 0;
    for (;;) {
        const std::size_t comment = line.find(u"//", from);
        const std::size_t hash = line.find(kPasswordHashPrefix, from);
        // A hash that starts behind the "//" is itself part of the comment, so it cannot shield
        // it.
        if (comment == WStringView::npos || hash == WStringView::npos || hash > comment)
            return comment;
        from = hash + kPasswordHashPrefix.size();
        while (from < line.size() && IsHashCharacter(line[from]))
            ++from;
    }
}
