/*
 * Lets the operator edit the scanner's paper offsets and write them back. Opening the page
 * subscribes to the answers and requests the stored values; the first answer fills the fields and
 * enables OK. OK sends all the fields in one command and leaves the page open until the scanner
 * confirms, refuses or lets the timer run out. Two flags steer this: m_offsetsRead guards the
 * fields against later answers, and m_waiting marks a write still unanswered.
 */
#include "pages/calibration/CPageCfgDlgCalPaper.h"

#include "core/CSystem.h"
#include "core/ISystemUi.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CommandIds.h"
#include "pages/calibration/CPageCfgDlgCalPaperAuto.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/theme/CThemeLayouts.h"

#include <string>

namespace {

constexpr char kNode[] = "Layout.CfgDlg.CalPaper";
// Offsets in tenths of a millimetre; the speed correction in tenths of a percent.
constexpr std::int32_t kLengthUnit = 0x20000;
constexpr std::int32_t kPercentUnit = 0x50000;

// The limits count stored units, so 200 stands for 20.0 mm in a length row and for 20.0 percent in
// the speed row.
constexpr FieldRow Offset(const char* subKey, std::uint32_t labelId, const char16_t* labelKey, std::int32_t unit,
                          float stored, int subPage)
{
    return {.subKey = subKey,
            .labelId = labelId,
            .labelKey = labelKey,
            .kind = ValueKind::Unit,
            .unitKind = unit,
            .storedUnit = stored,
            .click = FieldClick::Keypad,
            .minimum = -200,
            .maximum = 200,
            .reset = 0,
            .subPage = subPage};
}

// The row order is also the order of the values in the scanner's answer, in the WPOFFSET command
// and in the automatic means, all matched by index. Moving a row would send its value to another
// offset.
constexpr FieldRow kRows[] = {
    Offset(".FrontX", 1001, u"@CfgDlg.CalPaper.FrontX", kLengthUnit, 0.0001f, 0),
    Offset(".FrontY", 1003, u"@CfgDlg.CalPaper.FrontY", kLengthUnit, 0.0001f, 0),
    Offset(".BackX", 1005, u"@CfgDlg.CalPaper.BackX", kLengthUnit, 0.0001f, 0),
    Offset(".BackY", 1007, u"@CfgDlg.CalPaper.BackY", kLengthUnit, 0.0001f, 0),
    Offset(".CSpeed", 1009, u"@CfgDlg.CalPaper.CSpeed", kPercentUnit, 0.001f, 0),
    Offset(".ImpOff", 1011, u"@CfgDlg.CalPaper.ImpOff", kLengthUnit, 0.0001f, 1),
    Offset(".EndoOff", 1013, u"@CfgDlg.CalPaper.EndoOff", kLengthUnit, 0.0001f, 1),
};
constexpr int kSubPages[] = {8, 5};
constexpr int kAutomaticFields = 5;  // the automatic calibration sets FrontX to CSpeed only
constexpr std::uint32_t kAutomaticStyle = 1 | ButtonStyle::Visible;

// Gives null while there is no CSystem, so callers must test the result before using it.
AnswerValues* Values() { return CSystem::Instance() != nullptr ? &CSystem::Instance()->Values() : nullptr; }

}  // namespace

CPageCfgDlgCalPaper::CPageCfgDlgCalPaper() : CPageCfgDlgBase(8, kDialogId, kDialogId, u""), m_fields(kNode, kRows)
{
    m_fields.AddSubPages(*this, kSubPages);
    SetSubPageMode(ButtonMode::Visible);
    SetOkMode(ButtonMode::Disabled);  // until the scanner's values are in
    for (int i = 0; i < m_fields.Count(); ++i) {
        m_fields.Field(i).SetValue(0);
    }
}

CPageCfgDlgCalPaper::~CPageCfgDlgCalPaper() = default;

void CPageCfgDlgCalPaper::OnInitPage()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    // Both subscriptions come before the RPOFFSET request at the end, so its answer cannot arrive
    // before this window listens.
    AnswerValues& values = system->Values();
    (void)values.paperOffsets.Subscribe(GetSafeHwnd(), true);
    (void)values.paperOffsetsWritten.Subscribe(GetSafeHwnd(), true);
    // Other models get no button and m_automatic stays null, which is why the click and paint code
    // test it.
    if (system->ScannerModel().HasExtendedCalibration()) {
        const CThemeNode node(ThemeLayouts().Database(), kNode);
        const auto [x, y] = node.GetPair(".Button.MenuExtended.TopLeft");
        m_automatic = std::make_unique<CGdiButton>(kAutomaticStyle);
        (void)m_automatic->CreateAt(*this, x, y, kAutomaticId);
    }
    (void)m_fields.Create(*this);
    (void)system->Send("RPOFFSET");
}

void CPageCfgDlgCalPaper::OnDestroy()
{
    (void)platform::KillTimer(GetSafeHwnd(), kWriteTimer);
    if (AnswerValues* values = Values()) {
        (void)values->paperOffsets.Unsubscribe(GetSafeHwnd());
        (void)values->paperOffsetsWritten.Unsubscribe(GetSafeHwnd());
    }
    CPageCfgDlgBase::OnDestroy();
}

bool CPageCfgDlgCalPaper::OnCommand(UINT id, UINT code, HWND control)
{
    // The scanner's answers arrive as commands too. They are picked out by id before the code is
    // looked at, since they are not button clicks.
    switch (id) {
    case CmdId::PaperOffsets:
        TakeOffsets();
        return true;
    case CmdId::PaperOffsetsWritten:
        TakeWriteAnswer();
        return true;
    default:
        break;
    }
    if (code == BN_CLICKED) {
        if (id == kAutomaticId && m_automatic != nullptr) {
            RunAutomatic();
            return true;
        }
        if (m_fields.OnClick(*this, id)) {
            return true;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgCalPaper::TakeOffsets()
{
    AnswerValues* values = Values();
    if (values == nullptr) {
        return;
    }
    const CPaperOffsets offsets = values->paperOffsets.Read();
    // Only the first answer fills the fields: a late one never overwrites the operator's edits.
    if (m_offsetsRead) {
        return;
    }
    m_offsetsRead = true;
    for (int i = 0; i < m_fields.Count(); ++i) {
        m_fields.Field(i).SetValue(offsets.values[std::size_t(i)]);
    }
    if (!m_waiting) {
        OkButton().Enable(true);
    }
}

int CPageCfgDlgCalPaper::OnOk()
{
    CSystem* system = CSystem::Instance();
    // Returning 0 keeps the page open. Without the first answer the fields hold only the
    // constructor's zeros, which must not be written over the scanner's values.
    if (system == nullptr || !m_offsetsRead || m_waiting) {
        return 0;
    }
    // The command always carries every row, changed or not: fields of 5, -3, 0, 0, 12, 0 and 0
    // give "WPOFFSET:5,-3,0,0,12,0,0".
    std::string command = "WPOFFSET:";
    for (int i = 0; i < m_fields.Count(); ++i) {
        if (i > 0) {
            command += ',';
        }
        command += std::to_string(m_fields.Field(i).GetValue());
    }
    (void)system->Values().paperOffsetsWritten.Read();  // forget an answer to an earlier write
    // m_waiting is still false here, so after a failed send the operator can press OK again.
    if (!system->Send(command)) {
        WriteFailed();
        return 0;
    }
    m_waiting = true;
    OkButton().Enable(false);
    (void)platform::SetTimer(GetSafeHwnd(), kWriteTimer, kWriteAnswerWait);
    return 0;  // the page closes when the scanner confirms
}

void CPageCfgDlgCalPaper::TakeWriteAnswer()
{
    AnswerValues* values = Values();
    // A missing system counts as status -1, and anything but 0 is a failure. The value is read
    // before the flag is tested, so an answer nobody waits for is taken as well.
    const std::int32_t status = values != nullptr ? values->paperOffsetsWritten.Read() : -1;
    // After a timeout the failure has already been reported, so a late answer neither closes the
    // page nor shows a second message.
    if (!m_waiting) {
        return;
    }
    m_waiting = false;
    (void)platform::KillTimer(GetSafeHwnd(), kWriteTimer);
    if (status == 0) {
        ClosePage(kModalOk);
        return;
    }
    WriteFailed();
}

void CPageCfgDlgCalPaper::OnTimer(UINT_PTR id)
{
    if (id != kWriteTimer) {
        return;
    }
    (void)platform::KillTimer(GetSafeHwnd(), kWriteTimer);
    // The flag decides whether the timeout still counts: a timer message that comes after the
    // answer was handled finds it false and reports nothing.
    if (m_waiting) {
        m_waiting = false;
        WriteFailed();
    }
}

void CPageCfgDlgCalPaper::WriteFailed()
{
    // OK comes back before the message box runs, and the fields keep their edits for another try.
    OkButton().Enable(true);
    if (CSystem* system = CSystem::Instance(); system != nullptr && system->Ui() != nullptr) {
        (void)system->Ui()->RunMessageBox(u"@MsgBox.Error.Title", u"@MsgBox.Error.WriteCalibration",
                                          MsgBoxFlags::OkOnly | MsgBoxFlags::ErrorLook | MsgBoxFlags::KeepLineFeeds,
                                          u"", GetSafeHwnd());
    }
}

void CPageCfgDlgCalPaper::RunAutomatic()
{
    CPageCfgDlgCalPaperAuto automatic;
    // Any other way out of the automatic page leaves the fields as they were.
    if (automatic.RunModal(GetSafeHwnd()) != kModalOk) {
        return;
    }
    // The means only go into the fields; the scanner gets them when the operator presses OK. The
    // last two rows, ImpOff and EndoOff, keep their values.
    const CPaperCalSamples::Values means = automatic.Samples().Means();
    for (int i = 0; i < kAutomaticFields; ++i) {
        m_fields.Field(i).SetValue(means[std::size_t(i)]);
    }
}

void CPageCfgDlgCalPaper::OnPaintPage(platform::CDC& dc)
{
    // The button was created apart from m_fields, so the page paints it itself.
    if (m_automatic != nullptr) {
        m_automatic->Paint(dc);
    }
}
