/*
 * Checks how a click steps a field's value and how a profile reference finds its profile again.
 * The first test runs a table of clicks through a static function and needs no page. The second
 * takes references from the list's current selection and resolves them after the list has grown,
 * another profile is selected and an owner is removed.
 */
#include "pages/common/CFieldTable.h"
#include "pages/common/CProfileRef.h"

#include "core/profiles/CProfileList.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(FieldTable, StepClicks)
{
    struct Case {
        FieldClick click;
        int n;
        std::int32_t value;
        std::int32_t next;
    };
    // NextWithin counts from 0 to n inclusive, so with n 3 it goes 2, 3, 0, and the values beyond
    // that range restart at 0. Modulo stays below n even from a negative value: -5 + 1 is -4,
    // whose remainder -1 becomes 2. At INT32_MAX a plain 32-bit addition would overflow.
    const Case cases[] = {
        {FieldClick::Toggle, 0, 0, 1},         {FieldClick::Toggle, 0, 1, 0},
        {FieldClick::Toggle, 0, 2, 0},         {FieldClick::Toggle, 0, -1, 0},
        {FieldClick::NextWithin, 3, 0, 1},     {FieldClick::NextWithin, 3, 2, 3},
        {FieldClick::NextWithin, 3, 3, 0},     {FieldClick::NextWithin, 3, 7, 0},
        {FieldClick::NextWithin, 3, -5, 0},    {FieldClick::NextWithin, 2, INT32_MAX, 0},
        {FieldClick::Modulo, 3, 0, 1},         {FieldClick::Modulo, 3, 2, 0},
        {FieldClick::Modulo, 3, -1, 0},        {FieldClick::Modulo, 3, -5, 2},
        {FieldClick::Modulo, 3, INT32_MAX, 2}, {FieldClick::Modulo, 3, INT32_MIN, 2},
        {FieldClick::List, 0, 9, 9},           {FieldClick::Keypad, 0, -3, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFieldTable::Step(c.click, c.n, c.value), c.next)
            << "click " << int(c.click) << " n " << c.n << " value " << c.value;
    }
}

// The reference finds its profile again after the list's array moved, and nothing once the
// owner's pair is gone.
TEST(ProfileRef, FindsItsProfileByNumberAndOwner)
{
    CProfileList list;
    ASSERT_TRUE(list.Select(9, u""));
    const CProfileRef ref = CProfileRef::Current(list);
    EXPECT_EQ(ref.Number(), 9);
    for (const char16_t* user : {u"Anna", u"Bert", u"Carl", u"Dora", u"Emil", u"Fritz"}) {
        (void)list.AddUserProfiles(user);  // the array grows and moves
    }
    // Carl has a number 9 as well, so the number alone could not tell the two profiles apart.
    ASSERT_TRUE(list.Select(9, u"Carl"));
    CProfile* found = ref.Resolve(list);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetNumber(), 9);
    EXPECT_EQ(found->GetOwnerName(), u"");
    EXPECT_NE(found, list.GetCurrent());

    const CProfileRef carl = CProfileRef::Current(list);
    EXPECT_EQ(carl.Resolve(list), list.GetCurrent());
    ASSERT_TRUE(list.RemoveUserProfiles(u"Carl"));
    EXPECT_EQ(carl.Resolve(list), nullptr);
    EXPECT_EQ(CProfileRef().Resolve(list), nullptr);
}

}  // namespace
