/*
 * Works on the scanner identifier held by the system, with one field and two apply buttons as its
 * view. The constructor fills the field from the scanner, and ChooseIdentifier passes a typed
 * value on to the system at once. Both apply methods then take the identifier for their title from
 * the system, send through it, report the outcome and close the page. There is no OK step that
 * collects the field.
 */
#include "pages/settings/CPageCfgDlgScannerID.h"

#include "core/CSystem.h"
#include "core/ISystemUi.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "platform/text/Format.h"
#include "ui/theme/CThemeLayouts.h"

#include <string>

namespace {

constexpr char kNode[] = "Layout.CfgDlg.ScannerID";
constexpr FieldRow kRows[] = {
    {.subKey = ".ID",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.ScannerID.ID",
     .kind = ValueKind::Number,
     .click = FieldClick::IntegerKeypad,
     .minimum = 1,
     .maximum = 9999,
     .reset = 1},
};
// The buttons start disabled and wait for the command state to release them.
constexpr std::uint32_t kApplyStyle = 0 | ButtonStyle::Visible | ButtonStyle::Disabled;
constexpr std::uint32_t kQuestionFlags = kMsgBoxError | kMsgBoxOkCancel;

}  // namespace

CPageCfgDlgScannerID::CPageCfgDlgScannerID()
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u"@CfgDlg.ScannerID.Title"),
      m_fields(kNode, kRows),
      m_apply1(kApplyStyle),
      m_apply30(kApplyStyle)
{
    // Without an OK button the page is finished by one of the apply buttons or left by Cancel.
    SetOkMode(ButtonMode::None);
    if (CSystem* system = CSystem::Instance()) {
        // Both reads wait at most their time-out each, before the page shows.
        m_fields.Field(0).SetValue(system->ReadScannerInfo());
        system->CheckScannerId();
    }
}

WString CPageCfgDlgScannerID::BoxTitle(std::int32_t identifier)
{
    const WString format = GetText(u"@MsgBox.ScannerID.Title");
    // Format gives no value when the translated text does not fit a single integer. A plain text
    // "Scanner" with identifier 12 then becomes "Scanner 12", so the number is never lost from the
    // title.
    if (std::optional<WString> title = platform::Format(format, identifier)) {
        return *title;
    }
    return format + u" " + platform::Format(u"%d", identifier).value_or(WString());
}

void CPageCfgDlgScannerID::OnInitPage()
{
    (void)m_fields.Create(*this);
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    const auto [x1, y1] = node.GetPair(".Button.IDApply1.TopLeft");
    (void)m_apply1.CreateAt(*this, x1, y1, kApply1Id);
    const auto [x30, y30] = node.GetPair(".Button.IDApply30.TopLeft");
    (void)m_apply30.CreateAt(*this, x30, y30, kApply30Id);
    // Runs last, when both buttons exist and can take their enabled states.
    Refresh(false);
}

void CPageCfgDlgScannerID::OnRefresh()
{
    if (CSystem* system = CSystem::Instance()) {
        system->RefreshCommandButtons(PaintHold::Off);
    }
}

void CPageCfgDlgScannerID::OnPaintPage(platform::CDC& dc)
{
    m_fields.Paint(dc);
    m_apply1.Paint(dc);
    m_apply30.Paint(dc);
}

bool CPageCfgDlgScannerID::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case kIdValueId:
            ChooseIdentifier();
            return true;
        case kApply1Id:
            ApplyForOneDay();
            return true;
        case kApply30Id:
            ApplyForThirtyDays();
            return true;
        default:
            break;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgScannerID::ChooseIdentifier()
{
    // False means that no new value was taken, so the system keeps its identifier.
    if (!m_fields.RunClick(*this, 0)) {
        return;
    }
    if (CSystem* system = CSystem::Instance()) {
        system->SetScannerIdValue(m_fields.Field(0).GetValue());
    }
}

void CPageCfgDlgScannerID::Report(const WString& title, bool queued, const char16_t* textKey)
{
    CSystem* system = CSystem::Instance();
    // Without a user interface the outcome goes unreported; the callers still close the page.
    if (system == nullptr || system->Ui() == nullptr) {
        return;
    }
    if (queued) {
        (void)system->Ui()->RunMessageBox(title, textKey, kMsgBoxOk | kMsgBoxKeepLineFeeds, {}, GetSafeHwnd());
    } else {
        (void)system->Ui()->RunMessageBox(title, u"@MsgBox.ScannerID.NotSent", kMsgBoxError | kMsgBoxKeepLineFeeds, {},
                                          GetSafeHwnd());
    }
}

void CPageCfgDlgScannerID::ApplyForOneDay()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    // The title is built before the send, so the box names the identifier that the system held at
    // the click.
    const WString title = BoxTitle(system->ScannerId());
    const bool queued = system->SetTempScannerId(1);
    Report(title, queued, u"@MsgBox.ScannerID.Apply1");
    // Closes after a failed send too; the box has told the user by then.
    ClosePage(kModalCancel);
}

void CPageCfgDlgScannerID::ApplyForThirtyDays()
{
    CSystem* system = CSystem::Instance();
    // The user interface is required here because the question must be answered before anything is
    // sent; the one-day path asks nothing and does without it.
    if (system == nullptr || system->Ui() == nullptr) {
        return;
    }
    const WString title = BoxTitle(system->ScannerId());
    // 1 is the OK answer. Any other result sends nothing and leaves the page open.
    if (system->Ui()->RunMessageBox(title, u"@MsgBox.ScannerID.Text", kQuestionFlags, {}, GetSafeHwnd()) != 1) {
        return;
    }
    const bool queued = system->ApplyScannerId(1);
    Report(title, queued, u"@MsgBox.ScannerID.Apply30");
    ClosePage(kModalCancel);
}
