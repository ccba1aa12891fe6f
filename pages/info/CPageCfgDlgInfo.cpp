/*
 * Shows the collector's lines and the scanner's diagnosis in one list and lets the operator save
 * it to a USB stick. OnInitPage subscribes to the diagnosis queue and then starts the collector;
 * posted commands make the page empty the ring and the queue on its own thread. A periodic timer
 * decides when a diagnosis without an end line is over and keeps the Save button up to date. Save
 * copies the list for the writer, whose report comes back through OnCommand to OnSaved. OnDestroy
 * undoes the subscription and stops both threads.
 */
#include "pages/info/CPageCfgDlgInfo.h"

#include "core/CSystem.h"
#include "core/ISystemUi.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/TextUtil.h"
#include "platform/sys/Clock.h"
#include "ui/theme/CThemeLayouts.h"

#include <vector>

namespace {

constexpr char kNode[] = "Layout.CfgDlg.Info";
constexpr int kListStyle = 1;
constexpr std::uint32_t kSaveStyle = 0 | ButtonStyle::Visible | ButtonStyle::Disabled;
constexpr std::uint32_t kStickBoxFlags = 0x0D;  // no buttons: the writer closes it

// In the order of InfoLabel, because MakeCollectSetup fills the labels by index. The assertion
// below checks the number of keys, not their order.
constexpr const char16_t* kLabelKeys[] = {
    u"@CfgDlg.Info.General",
    u"@CfgDlg.Info.General.PowerOnTime",
    u"@CfgDlg.Info.General.PowerOnScans",
    u"@CfgDlg.Info.General.DisplaySoftware",
    u"@CfgDlg.Info.General.ScannerSoftware",
    u"@CfgDlg.Info.General.ScannerSerial",
    u"@CfgDlg.Info.General.ShutterCount",
    u"@CfgDlg.Info.Display",
    u"@CfgDlg.Info.Display.Software",
};
static_assert(std::size(kLabelKeys) == std::size_t(InfoLabel::Count));

// The end line of a diagnosis listing.
constexpr WStringView kFinished = u"\u00B6Finished";

bool IsStickInUse()
{
    // An index of 0 is a stick too; only a negative one means none.
    const CSystem* system = CSystem::Instance();
    return system != nullptr && system->Stick().index >= 0;
}

}  // namespace

CPageCfgDlgInfo::CPageCfgDlgInfo()
    : CPageListbox(kListStyle, kDialogId, u"@CfgDlg.Info.Title", kDialogId), m_save(kSaveStyle)
{
    SetCancelMode(ButtonMode::None);
    List().SetEmptyText({});
}

CPageCfgDlgInfo::~CPageCfgDlgInfo()
{
    (void)m_collector.Stop();
    (void)m_writer.Stop();
}

InfoCollectSetup CPageCfgDlgInfo::MakeCollectSetup()
{
    InfoCollectSetup setup;
    for (std::size_t i = 0; i < setup.labels.size(); ++i) {
        setup.labels[i] = GetText(kLabelKeys[i]);
    }
    const WString dot = GetText(u"@Text.DecimalDot");
    // Only the first character of the translated text is used, with a dot when the text is empty.
    setup.groupSeparator = dot.empty() ? u'.' : dot[0];
    const WString program = BuildFolderPath(Folder::Program);
    setup.programFile = program + u"Brindlewick.exe";
    setup.languagesFolder = program + u"Languages\\";
    setup.themesFolder = program + u"Themes\\";
    // Without a system the values and the sender stay empty; the collector then skips its scanner
    // requests and still reads versions and databases.
    if (CSystem* system = CSystem::Instance()) {
        setup.readShutterCount = system->ScannerModel().Traits().shutterCounter != 0;
        setup.values = &system->Values();
        setup.send = [system](std::string_view text) { return system->Send(text); };
    }
    return setup;
}

void CPageCfgDlgInfo::OnInitPage()
{
    CPageListbox::OnInitPage();
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    const auto [x, y] = node.GetPair(".Button.Save.TopLeft");
    (void)m_save.CreateAt(*this, x, y, kSaveId);
    m_timers.SetWindow(GetSafeHwnd());
    (void)m_timers.Start(kSaveTimer, kSaveTimerPeriod, WndTimerPeriodic);
    // Subscribed before the collector starts, because the collector's last step requests the
    // diagnosis whose lines arrive in this queue.
    if (CSystem* system = CSystem::Instance()) {
        system->Values().diagnosticLines.Subscribe(GetSafeHwnd(), true);
        m_subscribed = true;
    }
    m_collector.Setup(MakeCollectSetup(), GetSafeHwnd());
    (void)m_collector.Start();
}

void CPageCfgDlgInfo::OnDestroy()
{
    if (m_subscribed) {
        if (CSystem* system = CSystem::Instance()) {
            // Only its own registration: the main window may have taken the queue over since.
            (void)system->Values().diagnosticLines.Unsubscribe(GetSafeHwnd());
        }
        m_subscribed = false;
    }
    m_timers.Stop(kSaveTimer);
    // A worker that still waits for the scanner or the box's delay ends at once on the stop.
    const bool saving = m_writer.State() == ThreadState::Running;
    (void)m_collector.Stop();
    (void)m_writer.Stop();
    // The writer's report would reach no page now: the box it shows goes with the page.
    if (CSystem* system = CSystem::Instance(); saving && system != nullptr && system->Ui() != nullptr) {
        // The writer's state was read before Stop, since afterwards it would no longer show that a
        // save was under way.
        system->Ui()->CloseMessagePage();
    }
    CPageListbox::OnDestroy();
}

void CPageCfgDlgInfo::OnPaintPage(platform::CDC& dc)
{
    m_save.Paint(dc);
    CPageListbox::OnPaintPage(dc);
}

bool CPageCfgDlgInfo::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == CInfoCollectThread::kNotifyId && control == 0) {
        TakeCollectedLines();
        return true;
    }
    if (id == CmdId::DiagnosticLines && control == 0) {
        TakeDiagnosisLines();
        return true;
    }
    if (id == CInfoFileThread::kNotifyId) {
        // The writer's result travels in the long parameter: 1 written, 0 not.
        OnSaved(CommandParam() == 1);
        return true;
    }
    if (id == kSaveId && code == BN_CLICKED) {
        Save();
        return true;
    }
    return CPageListbox::OnCommand(id, code, control);
}

void CPageCfgDlgInfo::AddListLine(WString line)
{
    (void)List().AddEntry(std::make_unique<CListEntry>(std::move(line), 0));
}

void CPageCfgDlgInfo::TakeCollectedLines()
{
    WString line;
    bool added = false;
    // Takes all waiting lines at once, so a later notification may find the ring empty. The rows
    // are then updated once per batch instead of once per line.
    while (m_collector.Lines().Pop(line)) {
        AddListLine(std::move(line));
        added = true;
    }
    if (added) {
        List().UpdateRows();
    }
}

void CPageCfgDlgInfo::TakeDiagnosisLines()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    WString line;
    bool added = false;
    while (system->Values().diagnosticLines.Pop(line)) {
        // Each line restarts the quiet time, even an empty one or the end line. Before the
        // collector has ended there is no quiet time to restart.
        if (m_quietSince) {
            m_quietSince = platform::GetTickCount();
        }
        if (line.empty()) {
            continue;
        }
        // The end line only sets the flag and is not shown. The loop goes on, so lines queued
        // behind it still reach the list.
        if (line == kFinished) {
            m_finished = true;
            continue;
        }
        AddListLine(std::move(line));
        added = true;
    }
    if (added) {
        List().UpdateRows();
    }
    UpdateSaveButton();
}

void CPageCfgDlgInfo::OnTimer(UINT_PTR id)
{
    if (id != kSaveTimer) {
        CPageListbox::OnTimer(id);
        return;
    }
    const std::uint32_t now = platform::GetTickCount();
    // Runs once, at the first tick that finds the collector ended; from then on the quiet time has
    // a start.
    if (!m_quietSince && m_collector.Done().IsSet()) {
        // Lines that the collector pushed after its last notification are taken now.
        TakeCollectedLines();
        m_quietSince = now;
    }
    // With the last sign at tick 5000, a check at 6900 gives 1900 and waits on, while one at 7000
    // gives 2000 and finishes the diagnosis.
    if (!m_finished && m_quietSince && platform::TickDiff(now, *m_quietSince) >= std::int32_t(kQuietFinishMs)) {
        m_finished = true;
    }
    UpdateSaveButton();
}

void CPageCfgDlgInfo::UpdateSaveButton()
{
    const bool saving = m_writer.State() == ThreadState::Running;
    // Evaluated again at each timer tick, so inserting or pulling a stick shows on the button
    // without a message of its own.
    m_save.Enable(m_finished && IsStickInUse() && !saving);
}

void CPageCfgDlgInfo::Save()
{
    // Repeats the button's conditions, as the stick may have gone since the last tick.
    if (!m_finished || !IsStickInUse() || m_writer.State() == ThreadState::Running) {
        return;
    }
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    if (ISystemUi* ui = system->Ui()) {
        ui->ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.Wait"), kStickBoxFlags);
    }
    // The texts are copied here, on the user-interface thread, so the writer never touches the
    // list and later lines do not alter the file.
    std::vector<WString> lines;
    lines.reserve(std::size_t(List().Count()));
    for (int i = 0; i < List().Count(); ++i) {
        lines.push_back(List().EntryAt(i)->Text());
    }
    m_writer.Setup(std::move(lines), GetSafeHwnd(), m_savedBoxDelay);
    // A writer that did not start will post no report, so the failure is handled here directly;
    // otherwise the box, which has no buttons, would stay open.
    if (!m_writer.Start()) {
        OnSaved(false);
        return;
    }
    UpdateSaveButton();
}

void CPageCfgDlgInfo::OnSaved(bool written)
{
    CSystem* system = CSystem::Instance();
    ISystemUi* ui = system != nullptr ? system->Ui() : nullptr;
    if (ui != nullptr) {
        // The waiting box is closed on success and failure alike, before an error box can appear.
        ui->CloseMessagePage();
        if (!written) {
            (void)ui->RunMessageBox(u"@MsgBox.Error.Title", u"@MsgBox.Error.WriteData", kMsgBoxError, {},
                                    GetSafeHwnd());
        }
    }
    UpdateSaveButton();
}
