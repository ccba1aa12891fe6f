/*
 * Edits a snapshot of the local time in six independent number fields. The constructor takes the
 * snapshot, the field table runs the keypads, and OnOk puts the fields together into one time for
 * the platform clock. Each keypad limits its own part only, so whether the parts form a real date
 * is decided by the clock's answer in OnOk, not earlier.
 */
#include "pages/settings/CPageCfgDlgSystemTime.h"

#include "core/CSystem.h"
#include "core/ISystemUi.h"
#include "platform/sys/Clock.h"

namespace {

// Builds a number row with its own keypad; the six parts differ only in keys, label and limits.
constexpr FieldRow Part(const char* subKey, std::uint32_t labelId, const char16_t* labelKey, std::int32_t minimum,
                        std::int32_t maximum, std::int32_t reset)
{
    return {.subKey = subKey,
            .labelId = labelId,
            .labelKey = labelKey,
            .kind = ValueKind::Number,
            .click = FieldClick::IntegerKeypad,
            .minimum = minimum,
            .maximum = maximum,
            .reset = reset};
}

constexpr FieldRow kRows[] = {
    Part(".Date.Day", 1001, u"@CfgDlg.SystemTime.Date.Day", 1, 31, 1),
    Part(".Date.Month", 1003, u"@CfgDlg.SystemTime.Date.Month", 1, 12, 1),
    Part(".Date.Year", 1005, u"@CfgDlg.SystemTime.Date.Year", 1900, 9999, 2011),
    Part(".Time.Hour", 1007, u"@CfgDlg.SystemTime.Time.Hour", 0, 23, 0),
    Part(".Time.Minute", 1009, u"@CfgDlg.SystemTime.Time.Minute", 0, 59, 0),
    Part(".Time.Second", 1011, u"@CfgDlg.SystemTime.Time.Second", 0, 59, 0),
};
// Indices into kRows, so both must keep the same order.
enum Row { Day, Month, Year, Hour, Minute, Second };

}  // namespace

CPageCfgDlgSystemTime::CPageCfgDlgSystemTime()
    : CPageCfgDlgBase(9, kDialogId, kDialogId, u"@CfgDlg.SystemTime.Title"),
      m_fields("Layout.CfgDlg.SystemTime", kRows)
{
    // One reading serves all six fields. Separate readings around midnight could pair the old day
    // with the new hour.
    const platform::LocalTime now = platform::GetLocalTime();
    m_fields.Field(Day).SetValue(now.day);
    m_fields.Field(Month).SetValue(now.month);
    m_fields.Field(Year).SetValue(now.year);
    m_fields.Field(Hour).SetValue(now.hour);
    m_fields.Field(Minute).SetValue(now.minute);
    m_fields.Field(Second).SetValue(now.second);
}

void CPageCfgDlgSystemTime::OnInitPage() { (void)m_fields.Create(*this); }

void CPageCfgDlgSystemTime::OnPaintPage(platform::CDC& dc) { m_fields.Paint(dc); }

bool CPageCfgDlgSystemTime::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED && m_fields.OnClick(*this, id)) {
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

int CPageCfgDlgSystemTime::OnOk()
{
    // The milliseconds of now are kept; the day of the week follows from the date.
    platform::LocalTime time = platform::GetLocalTime();
    // The narrowing loses nothing: the largest limit among the rows is 9999, which fits into 16
    // bits.
    const auto field = [this](int row) { return std::uint16_t(m_fields.Field(row).GetValue()); };
    time.day = field(Day);
    time.month = field(Month);
    time.year = field(Year);
    time.hour = field(Hour);
    time.minute = field(Minute);
    time.second = field(Second);
    // The result of the clock decides the return value: 1 accepts the OK, 0 refuses it.
    if (platform::SetLocalTime(time)) {
        return 1;
    }
    // The box needs the user interface; without it the refusal is silent, but 0 is still returned.
    if (CSystem* system = CSystem::Instance(); system != nullptr && system->Ui() != nullptr) {
        (void)system->Ui()->RunMessageBox(u"@MsgBox.Error.Title", u"@MsgBox.Error.SetTime",
                                          kMsgBoxError | kMsgBoxKeepLineFeeds, {}, GetSafeHwnd());
    }
    return 0;
}
