#pragma once

// The integer keypad dialog: a number within limits, shown and entered in the unit's display
// value without decimals, with the limits in an information label ("@Keypad.Num02.Info").

#include "core/texts/CUnitValue.h"
#include "ui/controls/CPageKeypad.h"

#include <cstdint>
#include <memory>

// What a number dialog edits: the stored value, its unit, the help identifier and the title.
struct KeypadNumberArgs {
    std::int32_t value = 0;
    CUnitValue unit;
    int helpId = 0;
    WString title;
};

class CPageKeypadNum02 : public CPageKeypad {
public:
    static constexpr UINT kInfoId = 102;

    // `minimum`, `maximum` and `reset` (what Clear restores) are stored values.
    CPageKeypadNum02(std::int32_t minimum, std::int32_t maximum, std::int32_t reset, const KeypadNumberArgs& args);
    ~CPageKeypadNum02() override;

    // The typed value as a stored value, kept within the stored limits: a limit between two
    // display steps is shown rounded, and the shown limit must not store beyond the real one.
    std::int32_t GetValue() const;
    const WString& InfoText() const { return m_info; }

protected:
    // The keypad layout, the decimals and the information key of a number dialog.
    CPageKeypadNum02(int layout, int decimals, WStringView infoKey, std::int32_t minimum, std::int32_t maximum,
                     std::int32_t reset, const KeypadNumberArgs& args);

    int Validate(WString& text, int& caret) override;
    bool FilterEdit(KeypadNotify& block) override;
    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;

private:
    CUnitValue m_unit;
    int m_decimals;
    std::int32_t m_minimum;  // display values
    std::int32_t m_maximum;
    std::int32_t m_storedMinimum;
    std::int32_t m_storedMaximum;
    WString m_info;
    WString m_infoNode;
    std::unique_ptr<CGdiButton> m_infoLabel;
};
