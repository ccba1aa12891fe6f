/*
 * Lets the user choose a component test, start or stop it by command and read the text lines that
 * come back. The listing fills the mode field and shows the page at its end, while the information
 * lines arrive separately through the componentTestInfo queue and are stored in m_lines by their
 * number. TakeInfoLines and ClearLines change m_lines and then call Refresh; OnRefresh rebuilds
 * the label from InfoText.
 */
#include "pages/service/CPageCfgDlgTestModeComponent.h"

#include "core/CSystem.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/link/CCommandText.h"
#include "foundation/util/CommandIds.h"
#include "platform/ui/WindowApi.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr char kNode[] = "Layout.CfgDlg.TestMode.Component";
constexpr std::uint32_t kCommandStyle = 1 | ButtonStyle::Visible;
constexpr std::uint32_t kStartContentId = 4003;
constexpr std::uint32_t kStopContentId = 4005;

// ModeField() returns field 0, so the mode row has to stay the first one in this table.
constexpr FieldRow kRows[] = {
    {.subKey = ".Mode",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.TestMode.Component.Mode",
     .kind = ValueKind::OwnList,
     .click = FieldClick::List,
     .listStyle = 2},
};

}  // namespace

// m_lines starts with eight empty lines, so the label's text has its full height of eight lines
// before anything has arrived.
CPageCfgDlgTestModeComponent::CPageCfgDlgTestModeComponent()
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u"@CfgDlg.TestMode.Component.Title"),
      m_fields(kNode, kRows),
      m_start(kCommandStyle),
      m_stop(kCommandStyle),
      m_info(kInfoStyle, CThemeNode(ThemeLayouts().Database(), kNode).Child(".Info")),
      m_lines(kShownLines),
      m_listing(&AnswerValues::componentTestNames, kListingTimer)
{
    // Line feeds separate the information lines: the label wraps instead of showing blanks.
    m_info.Options().multiLine = true;
}

CPageCfgDlgTestModeComponent::~CPageCfgDlgTestModeComponent() = default;

void CPageCfgDlgTestModeComponent::OnInitPage()
{
    if (CSystem* system = CSystem::Instance()) {
        system->Values().componentTestInfo.Subscribe(GetSafeHwnd(), true);
    }
    (void)m_fields.Create(*this);
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    const auto [startX, startY] = node.GetPair(".Button.Start.TopLeft");
    const auto [stopX, stopY] = node.GetPair(".Button.Stop.TopLeft");
    (void)m_start.CreateAt(*this, startX, startY, kStartContentId, kStartId);
    (void)m_stop.CreateAt(*this, stopX, stopY, kStopContentId, kStopId);
    (void)m_info.CreateWithText(*this, 0, InfoText(), kInfoId);
    // A test's number is stored along with its name, so that the mode field's value can go
    // straight into the start command.
    m_listing.Start(
        GetSafeHwnd(), "TMCTEXT:0", [this](CTestText&& test) { ModeField().AddEntry(test.number, test.name); },
        [this] { (void)platform::ShowWindow(GetSafeHwnd(), SW_SHOW); });
}

void CPageCfgDlgTestModeComponent::OnDestroy()
{
    m_listing.Stop();
    if (CSystem* system = CSystem::Instance()) {
        system->Values().componentTestInfo.Subscribe(0, false);
    }
    CPageCfgDlgBase::OnDestroy();
}

WString CPageCfgDlgTestModeComponent::InfoText() const
{
    WString text;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0) {
            text += u'\n';
        }
        text += m_lines[i];
    }
    return text;
}

void CPageCfgDlgTestModeComponent::OnRefresh() { m_info.SetText(InfoText()); }

void CPageCfgDlgTestModeComponent::TakeInfoLines()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    CTestInfoText line;
    // The queue is drained completely before the one refresh below, so lines that arrive together
    // cause a single update of the label.
    while (system->Values().componentTestInfo.Pop(line)) {
        // The number indexes the lines: anything outside 0 to 63 is dropped, never grown to.
        if (line.number < 0 || std::size_t(line.number) >= kMaxLines) {
            continue;
        }
        if (std::size_t(line.number) >= m_lines.size()) {
            m_lines.resize(std::size_t(line.number) + 1);
        }
        m_lines[std::size_t(line.number)] = std::move(line.text);
    }
    Refresh(false);
}

// Empties the texts but keeps the number of lines, so a label that has grown does not shrink
// again.
void CPageCfgDlgTestModeComponent::ClearLines()
{
    for (WString& line : m_lines) {
        line.clear();
    }
    Refresh(false);
}

bool CPageCfgDlgTestModeComponent::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == CmdId::ComponentTestNames) {
        m_listing.OnNotified();
        return true;
    }
    if (id == CmdId::ComponentTestInfo) {
        TakeInfoLines();
        return true;
    }
    if (code == BN_CLICKED) {
        CSystem* system = CSystem::Instance();
        if (id == kStartId) {
            CCommandText command("WTMC:");
            // The mode field's value is read at the moment of the click, so a later choice in the
            // list does not affect a test already started.
            command.AddNumber(ModeField().GetValue());
            if (system != nullptr) {
                (void)system->Send(command.Text());
            }
            return true;
        }
        if (id == kStopId) {
            if (system != nullptr) {
                (void)system->Send("WTMC:0");
            }
            return true;
        }
        // A negative row means that the id belongs to no value field; such a click goes on to the
        // base class.
        if (const int row = m_fields.RowOfValueId(id); row >= 0) {
            if (m_fields.RunClick(*this, row)) {
                ClearLines();  // another test: its lines are still to come
            }
            return true;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

// The stop command goes out whether or not a test was started here, and the result is 1 even if
// the link refuses it.
int CPageCfgDlgTestModeComponent::OnCancel()
{
    if (CSystem* system = CSystem::Instance()) {
        (void)system->Send("WTMC:0");
    }
    return 1;
}

void CPageCfgDlgTestModeComponent::OnTimer(UINT_PTR id)
{
    // The listing is offered the timer first; one that it does not take goes to the base class.
    if (!m_listing.OnTimer(id)) {
        CPageCfgDlgBase::OnTimer(id);
    }
}

void CPageCfgDlgTestModeComponent::OnPaintPage(platform::CDC& dc)
{
    m_fields.Paint(dc);
    m_start.Paint(dc);
    m_stop.Paint(dc);
    m_info.Paint(dc);
}
