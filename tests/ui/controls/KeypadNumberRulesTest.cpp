// The number keypads' check and edit filters.

#include "ui/controls/KeypadNumberRules.h"

#include "platform/text/Encoding.h"
#include "ui/controls/GdiKeyPadButton.h"

#include <gtest/gtest.h>

namespace {

// Runs the two rules behind the number keypads over tables of entries, without a window or a
// control. FilterKeypadNumberEdit sees an edit before it is made and either settles it by writing
// the result into the block or lets it go on unchanged. CheckKeypadNumber takes a whole text,
// tidies it and its caret in place, and tells whether the number is valid, outside its limits or
// refused.
TEST(KeypadNumberRulesTest, CheckTidiesTheTextAndTestsTheLimits)
{
    struct Case {
        int decimals;
        std::int32_t minimum, maximum;
        const char16_t* text;
        int caret;
        int result;
        const char16_t* tidied;
        int tidiedCaret;
    };
    // The caret moves left with the zeros removed before it and stops at 0: "0050" loses two, so
    // caret 4 becomes 2 and caret 1 becomes 0. Seven digits are the most accepted, and the sign
    // does not count, so "-9999999" passes with its eight characters.
    const Case cases[] = {
        {0, 10, 500, u"5", 1, NumberCheck::OutOfLimits, u"5", 1},
        {0, 10, 500, u"50", 2, NumberCheck::Valid, u"50", 2},
        {0, 10, 500, u"5000", 4, NumberCheck::OutOfLimits, u"5000", 4},
        {0, 10, 9999999, u"99999999", 8, NumberCheck::Refused, u"99999999", 8},  // an eighth digit
        {0, -9999999, 9999999, u"-9999999", 8, NumberCheck::Valid, u"-9999999", 8},
        {0, 10, 500, u"", 0, NumberCheck::OutOfLimits, u"0", 1},
        {0, 10, 500, u"007", 3, NumberCheck::OutOfLimits, u"7", 1},
        {0, 10, 500, u"0050", 4, NumberCheck::Valid, u"50", 2},
        {0, 10, 500, u"0050", 1, NumberCheck::Valid, u"50", 0},
        {0, 10, 500, u"-007", 4, NumberCheck::OutOfLimits, u"-7", 2},
        {0, 0, 500, u"-0", 2, NumberCheck::Valid, u"0", 1},
        {0, 0, 500, u"00", 2, NumberCheck::Valid, u"0", 1},
        {2, 0, 10000, u"012.50", 6, NumberCheck::Valid, u"12.50", 5},
        {2, 0, 10000, u"0.50", 4, NumberCheck::Valid, u"0.50", 4},
        {2, 0, 10000, u"00.50", 5, NumberCheck::Valid, u"0.50", 4},
        {2, 0, 10000, u"", 0, NumberCheck::Valid, u"0.00", 1},
        {2, 100, 10000, u"-0.00", 5, NumberCheck::OutOfLimits, u"0.00", 1},
    };
    for (const Case& c : cases) {
        WString text = c.text;
        int caret = c.caret;
        const std::string label = platform::WideToUtf8(c.text);
        EXPECT_EQ(CheckKeypadNumber(text, caret, c.decimals, c.minimum, c.maximum, u'.'), c.result) << label;
        EXPECT_EQ(text, c.tidied) << label;
        EXPECT_EQ(caret, c.tidiedCaret) << label;
    }
}

TEST(KeypadNumberRulesTest, EditFiltersOfBothDialogs)
{
    constexpr int I = KeypadAction::Insert;
    constexpr int D = KeypadAction::Delete;
    struct Case {
        int decimals;
        const char16_t* text;
        int caret;
        int action;
        int position;
        const char16_t* argument;
        // True together with a null `after` means the key is swallowed: the keypad must not make
        // the edit, and the text stays.
        bool handled;
        const char16_t* after;  // nullptr: the block is left as it was
        int caretAfter;
    };
    // Deleting the 5 of "50" would leave a bare 0, so the filter empties the text, which
    // CheckKeypadNumber then turns into "0" with the caret behind it. Deleting the 5 of "57"
    // leaves a proper number and needs no help. "50.25" may become "00.25" here, as the check
    // strips the extra zero.
    const Case cases[] = {
        {0, u"12", 2, I, 2, u"-", true, u"-12", 3},
        {0, u"-12", 3, I, 3, u"-", true, u"12", 2},
        {0, u"", 0, I, 0, u"-", true, nullptr, 0},  // no sign on an empty text
        {0, u"12", 2, I, 2, u"3", false, nullptr, 2},
        {0, u"7", 1, D, 0, u"", true, u"", 0},  // the only digit
        {0, u"-7", 2, D, 1, u"", true, u"", 0},
        {0, u"50", 1, D, 0, u"", true, u"", 0},
        {0, u"57", 1, D, 0, u"", false, nullptr, 1},
        {2, u"12.50", 5, I, 5, u".", true, u"12.50", 3},  // the separator: to the first decimal
        {2, u"12.50", 3, I, 3, u"7", true, u"12.70", 4},  // a decimal is overwritten
        {2, u"12.70", 5, I, 5, u"7", true, u"12.70", 5},  // nothing at the very end
        {2, u"12.50", 1, I, 1, u"3", false, nullptr, 1},
        {2, u"12.70", 4, D, 3, u"", true, u"12.00", 3},  // a decimal becomes 0
        {2, u"12.70", 3, D, 2, u"", true, u"12.70", 2},  // the separator: the caret moves
        {2, u"5.25", 1, D, 0, u"", true, u"0.25", 1},
        {2, u"-5.25", 2, D, 1, u"", true, u"-0.25", 1},
        {2, u"50.25", 1, D, 0, u"", true, u"00.25", 0},
        {2, u"57.25", 1, D, 0, u"", false, nullptr, 1},
        {2, u"-5.25", 1, I, 1, u"-", true, u"5.25", 0},
    };
    for (const Case& c : cases) {
        KeypadNotify block;
        block.action = c.action;
        block.position = c.position;
        block.text = c.argument;
        // textAfter and caretAfter go in as the state before the edit and come out as the result
        // if the filter rewrites them.
        block.textAfter = c.text;
        block.caretAfter = c.caret;
        const std::string label =
            platform::WideToUtf8(c.text) + " " + std::to_string(c.action) + " " + platform::WideToUtf8(c.argument);
        EXPECT_EQ(FilterKeypadNumberEdit(block, c.decimals, u'.'), c.handled) << label;
        const bool rewritten = (block.action & KeypadAction::TakeAfter) != 0;
        EXPECT_EQ(rewritten, c.after != nullptr) << label;
        EXPECT_EQ(block.textAfter, c.after != nullptr ? c.after : c.text) << label;
        EXPECT_EQ(block.caretAfter, c.caretAfter) << label;
    }
}

}  // namespace
