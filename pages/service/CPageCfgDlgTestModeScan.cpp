/*
 * Shows the scanner's scan test mode in a list field and sends a mode back on OK as well as on
 * Cancel. OnInitPage requests the current mode and starts the listing that supplies the names;
 * both answers return through OnCommand. The mode last read is kept in m_reported, apart from the
 * field's value, so that Cancel can undo what OK would confirm.
 */
#include "pages/service/CPageCfgDlgTestModeScan.h"

#include "core/CSystem.h"
#include "foundation/link/CCommandText.h"
#include "foundation/util/CommandIds.h"
#include "platform/ui/WindowApi.h"

namespace {

constexpr char kNode[] = "Layout.CfgDlg.TestMode.Scan";

constexpr FieldRow kRows[] = {
    {.subKey = ".Mode",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.TestMode.Scan.Mode",
     .kind = ValueKind::OwnList,
     .click = FieldClick::List,
     .listStyle = 2},
};

}  // namespace

CPageCfgDlgTestModeScan::CPageCfgDlgTestModeScan()
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u"@CfgDlg.TestMode.Scan.Title"),
      m_fields(kNode, kRows),
      m_listing(&AnswerValues::scanTestNames, kListingTimer)
{
}

CPageCfgDlgTestModeScan::~CPageCfgDlgTestModeScan() = default;

void CPageCfgDlgTestModeScan::OnInitPage()
{
    (void)m_fields.Create(*this);
    CSystem* system = CSystem::Instance();
    // The subscription comes before the request, so the window is already registered when the
    // answer arrives.
    if (system != nullptr) {
        (void)system->Values().scanTestState.Subscribe(GetSafeHwnd(), true);
        (void)system->Send("RTMS");
    }
    // The end of the names is what shows the page; the reported mode is not waited for.
    m_listing.Start(
        GetSafeHwnd(), "TMSTEXT:0", [this](CTestText&& test) { ModeField().AddEntry(test.number, test.name); },
        [this] { (void)platform::ShowWindow(GetSafeHwnd(), SW_SHOW); });
}

void CPageCfgDlgTestModeScan::OnDestroy()
{
    m_listing.Stop();
    if (CSystem* system = CSystem::Instance()) {
        (void)system->Values().scanTestState.Unsubscribe(GetSafeHwnd());
    }
    CPageCfgDlgBase::OnDestroy();
}

bool CPageCfgDlgTestModeScan::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == CmdId::ScanTestNames) {
        m_listing.OnNotified();
        return true;
    }
    if (id == CmdId::ScanTestState) {
        if (CSystem* system = CSystem::Instance()) {
            // A reported mode replaces both the remembered one and the field's value, including a
            // choice not yet confirmed with OK.
            m_reported = system->Values().scanTestState.Read();
            ModeField().SetValue(m_reported);
        }
        return true;
    }
    if (code == BN_CLICKED && m_fields.OnClick(*this, id)) {
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

// Does nothing without a system and ignores a refused send, so OnOk and OnCancel return 1 in
// either case.
void CPageCfgDlgTestModeScan::SendMode(std::int32_t mode)
{
    CCommandText command("WTMS:");
    command.AddNumber(mode);
    if (CSystem* system = CSystem::Instance()) {
        (void)system->Send(command.Text());
    }
}

int CPageCfgDlgTestModeScan::OnOk()
{
    SendMode(ModeField().GetValue());
    return 1;
}

int CPageCfgDlgTestModeScan::OnCancel()
{
    SendMode(m_reported);  // the scanner returns to the mode it had
    return 1;
}

void CPageCfgDlgTestModeScan::OnTimer(UINT_PTR id)
{
    // Timers that the listing does not recognise as its own are left to the base class.
    if (!m_listing.OnTimer(id)) {
        CPageCfgDlgBase::OnTimer(id);
    }
}

void CPageCfgDlgTestModeScan::OnPaintPage(platform::CDC& dc) { m_fields.Paint(dc); }
