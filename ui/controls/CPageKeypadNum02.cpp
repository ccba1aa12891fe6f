/*
 * Edits a number in display units while its caller deals in stored units. The constructor converts
 * the limits for display but also keeps the stored ones, and fills the texts that the base dialog
 * shows. Typing is filtered and checked against the display limits; GetValue later parses the text
 * back and clamps it to the stored limits. The information text is built once in the constructor,
 * and its label is made when the page opens.
 */
#include "ui/controls/CPageKeypadNum02.h"

#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/FixedPoint.h"
#include "platform/text/Encoding.h"
#include "platform/text/Format.h"
#include "ui/controls/KeypadNumberRules.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr int kIntegerLayout = 5;
constexpr std::uint32_t kStaticTextStyle = 9;  // "Button.TextStatic"
// The integer keypad's information text takes the limits as numbers ("%d"), the fixed-point
// keypad's as texts ("%s"), with or without decimals.
constexpr WStringView kIntegerInfoKey = u"@Keypad.Num02.Info";

// The information text: the translation used as a format with the two limits; a translation
// whose conversions do not take them is shown as written.
WString FormatInfo(WStringView key, bool integer, int decimals, std::int32_t minimum, std::int32_t maximum)
{
    const WString format = LookupText(key);
    if (integer) {
        return platform::Format(format, minimum, maximum).value_or(format);
    }
    const WChar point = CurrentDecimalPoint();
    const WString low = FormatFixedPoint(minimum, decimals, point);
    const WString high = FormatFixedPoint(maximum, decimals, point);
    return platform::Format(format, low, high).value_or(format);
}

}  // namespace

CPageKeypadNum02::CPageKeypadNum02(std::int32_t minimum, std::int32_t maximum, std::int32_t reset,
                                   const KeypadNumberArgs& args)
    : CPageKeypadNum02(kIntegerLayout, 0, kIntegerInfoKey, minimum, maximum, reset, args)
{
}

CPageKeypadNum02::CPageKeypadNum02(int layout, int decimals, WStringView infoKey, std::int32_t minimum,
                                   std::int32_t maximum, std::int32_t reset, const KeypadNumberArgs& args)
    : CPageKeypad(layout, 0, args.helpId, args.title),
      m_unit(args.unit),
      m_decimals(decimals),
      m_minimum(args.unit.ToDisplay(minimum)),
      m_maximum(args.unit.ToDisplay(maximum)),
      m_storedMinimum(minimum),
      m_storedMaximum(maximum),
      m_infoNode(layout == kIntegerLayout ? u"Layout.Keypad.Num02.Info" : u"Layout.Keypad.Num01.Info")
{
    SetUnitText(u" " + m_unit.GetUnitText());
    // The key, not the layout, selects number or text arguments: a unit without decimals opened
    // with the fixed-point key uses the integer layout but still needs its limits as texts.
    m_info = FormatInfo(infoKey, infoKey == kIntegerInfoKey, decimals, m_minimum, m_maximum);
    SetValueText(m_unit.FormatStored(args.value, false));
    SetInitialText(m_unit.FormatStored(reset, false));
}

CPageKeypadNum02::~CPageKeypadNum02() = default;

std::int32_t CPageKeypadNum02::GetValue() const
{
    const std::int32_t value = m_unit.ParseStored(ValueText());
    if (value < m_storedMinimum) {
        return m_storedMinimum;
    }
    // With a stored maximum of 254, a text that parses to 260 gives 254.
    return value > m_storedMaximum ? m_storedMaximum : value;
}

int CPageKeypadNum02::Validate(WString& text, int& caret)
{
    return CheckKeypadNumber(text, caret, m_decimals, m_minimum, m_maximum, CurrentDecimalPoint());
}

bool CPageKeypadNum02::FilterEdit(KeypadNotify& block)
{
    return FilterKeypadNumberEdit(block, m_decimals, CurrentDecimalPoint());
}

void CPageKeypadNum02::OnInitPage()
{
    // The base creates the controls and runs the first validation, which calls this class's
    // Validate; that works because the limits and decimals were set in the constructor.
    CPageKeypad::OnInitPage();
    // Without a text no label is made, hence the null test when painting.
    if (m_info.empty()) {
        return;
    }
    const CThemeNode node(ThemeLayouts().Database(), platform::WideToUtf8(m_infoNode));
    m_infoLabel = std::make_unique<CGdiButton>(kStaticTextStyle | ButtonStyle::Visible, node);
    m_infoLabel->Options().multiLine = true;
    (void)m_infoLabel->CreateWithText(*this, kInfoId, WStringView(m_info));
}

void CPageKeypadNum02::OnPaintPage(platform::CDC& dc)
{
    CPageKeypad::OnPaintPage(dc);
    if (m_infoLabel != nullptr) {
        m_infoLabel->Paint(dc);
    }
}
