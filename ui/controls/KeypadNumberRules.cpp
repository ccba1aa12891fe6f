/*
 * Answers the keypad's edit requests and checks the number that results. FilterKeypadNumberEdit
 * sorts a request by its action and the number of decimals and passes it to a helper where one
 * applies; a helper either returns false with the block unchanged or stores a new text and caret
 * through Handled. CheckKeypadNumber works apart from the block: it tidies text and caret in place
 * and only then parses, so its result describes the tidied text.
 */
#include "ui/controls/KeypadNumberRules.h"

#include "foundation/util/FixedPoint.h"
#include "ui/controls/GdiKeyPadButton.h"

namespace {

bool IsDigit(WChar ch) { return ch >= u'0' && ch <= u'9'; }

// The block's new text and caret, taken by the keypad.
bool Handled(KeypadNotify& block, WString text, int caret)
{
    block.textAfter = std::move(text);
    block.caretAfter = caret;
    block.action |= KeypadAction::TakeAfter;
    return true;
}

bool ToggleSign(KeypadNotify& block)
{
    WString text = block.textAfter;
    int caret = block.caretAfter;
    if (!text.empty() && text[0] == u'-') {
        text.erase(0, 1);
        // The caret keeps its place among the digits: "-12" with caret 2 becomes "12" with caret
        // 1, and a caret before the sign stays at 0.
        caret = std::max(caret - 1, 0);
    } else {
        text.insert(0, 1, u'-');
        ++caret;
    }
    return Handled(block, std::move(text), caret);
}

// A delete that would leave nothing or a lone sign, such as "-5" at 1, empties the text, and so
// does taking the sign from "-0". CheckKeypadNumber turns an empty text into 0.
bool FilterIntegerDelete(KeypadNotify& block)
{
    const WString& text = block.textAfter;
    const int at = block.position;
    const bool onlyCharacter = text.size() == 1;
    const bool signedDigit = text.size() == 2 && text[0] == u'-' && at == 1;
    const bool beforeZero = text.size() == 2 && text[1] == u'0' && at == 0;
    if (onlyCharacter || signedDigit || beforeZero) {
        return Handled(block, WString(), 0);
    }
    return false;
}

bool FilterFixedInsert(KeypadNotify& block, WChar separator)
{
    const WString& text = block.textAfter;
    const std::size_t point = text.find(separator);
    // A typed separator is not inserted a second time: in "12.50" the caret jumps to 3, just
    // behind the existing one.
    if (block.text.size() == 1 && block.text[0] == separator) {
        return point == WString::npos ? false : Handled(block, text, int(point) + 1);
    }
    if (point == WString::npos || block.text.size() != 1 || !IsDigit(block.text[0]) || block.caretAfter <= int(point)) {
        return false;
    }
    // In the decimal places a digit overwrites the one at the caret; at the end nothing is typed.
    WString result = text;
    int caret = block.caretAfter;
    if (caret < int(result.size())) {
        result[std::size_t(caret)] = block.text[0];
        ++caret;
    }
    return Handled(block, std::move(result), caret);
}

bool FilterFixedDelete(KeypadNotify& block, WChar separator)
{
    WString text = block.textAfter;
    const int at = block.position;
    const std::size_t point = text.find(separator);
    if (point == WString::npos || at < 0 || at >= int(text.size())) {
        return false;
    }
    // A decimal place is zeroed instead of removed, so their number stays the same: "1.25" at 2
    // becomes "1.05".
    if (at > int(point)) {
        text[std::size_t(at)] = u'0';
        return Handled(block, std::move(text), at);
    }
    // The separator itself stays; only the caret moves in front of it.
    if (at == int(point)) {
        return Handled(block, std::move(text), at);
    }
    if (point == 1) {
        text[0] = u'0';
        return Handled(block, std::move(text), 1);
    }
    const bool signedDigit = point == 2 && text[0] == u'-' && at == 1;
    const bool beforeZero = point == 2 && text[1] == u'0' && at == 0;
    // "-5.25" at 1 becomes "-0.25". "-0.25" at 0 becomes "00.25", whose extra zero
    // CheckKeypadNumber strips.
    if (signedDigit || beforeZero) {
        text[std::size_t(at)] = u'0';
        return Handled(block, std::move(text), at);
    }
    return false;
}

}  // namespace

int CheckKeypadNumber(WString& text, int& caret, int decimals, std::int32_t minimum, std::int32_t maximum,
                      WChar separator)
{
    if (text.empty()) {
        text = FormatFixedPoint(0, decimals, separator);
        caret = 1;
    }
    const std::size_t start = text[0] == u'-' ? 1 : 0;
    int removed = 0;
    // The last digit and a zero right before the separator stay. The caret moves only for zeros
    // removed in front of it: "-007" with caret 4 ends as "-7" with caret 2.
    while (start + 1 < text.size() && text[start] == u'0' && text[start + 1] != separator) {
        text.erase(start, 1);
        ++removed;
        if (caret > int(start)) {
            --caret;
        }
    }
    const std::int32_t value = ParseFixedPoint(text, decimals, separator);
    if (value == 0 && text[0] == u'-') {
        text.erase(0, 1);
        caret = 1;
    } else if (value == 0 && removed > 0) {
        caret = 1;
    }
    caret = std::clamp(caret, 0, int(text.size()));
    // Tested before the caller's limits, so a value beyond this bound is refused even if minimum
    // and maximum would admit it.
    if (value < -kKeypadNumberLimit || value > kKeypadNumberLimit) {
        return NumberCheck::Refused;
    }
    return value < minimum || value > maximum ? NumberCheck::OutOfLimits : NumberCheck::Valid;
}

bool FilterKeypadNumberEdit(KeypadNotify& block, int decimals, WChar separator)
{
    const int action = block.action & 0xFF;
    if (action == KeypadAction::Insert && block.text == u"-") {
        if (block.textAfter.empty()) {
            return true;  // no sign on an empty text: refused as it stands
        }
        return ToggleSign(block);
    }
    if (decimals <= 0) {
        return action == KeypadAction::Delete && FilterIntegerDelete(block);
    }
    if (action == KeypadAction::Insert) {
        return FilterFixedInsert(block, separator);
    }
    if (action == KeypadAction::Delete) {
        return FilterFixedDelete(block, separator);
    }
    return false;
}
