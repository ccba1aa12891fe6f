/*
 * Lets the operator set nine parameters on two sub-pages and takes a run through its handshake
 * with the scanner. OnOk merely asks for permission; the answer arrives in OnCommand, and
 * TakeAnswer filters it, lets ConfirmMode show the instruction and then calls StartRun. m_boxOpen
 * and m_process guard this path against a further answer. The order of kRows is shared by the
 * start values and the "WCALST:" command, so rows can't be moved on their own.
 */
#include "pages/calibration/CPageCfgDlgWhiteFaderStart.h"

#include "core/CSystem.h"
#include "core/CSystemData.h"
#include "core/texts/Texts.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/CommandIds.h"
#include "pages/calibration/CPageCfgDlgInfoBox.h"
#include "pages/calibration/CPageCfgDlgWhiteFaderProcess.h"
#include "platform/text/Encoding.h"
#include "platform/ui/WindowApi.h"

#include <string>

namespace {

constexpr FieldEntry kSpeeds[] = {{0, u"@CfgDlg.WhiteFader.Start.Speed.0"}, {1, u"@CfgDlg.WhiteFader.Start.Speed.1"}};
constexpr FieldEntry kModes[] = {{0, u"@CfgDlg.WhiteFader.Start.Mode.0"}, {1, u"@CfgDlg.WhiteFader.Start.Mode.1"}};
constexpr FieldEntry kSides[] = {{0, u"@CfgDlg.WhiteFader.Start.Side.0"},
                                 {1, u"@CfgDlg.WhiteFader.Start.Side.1"},
                                 {2, u"@CfgDlg.WhiteFader.Start.Side.2"}};

// Builds a row for the second sub-page: a whole number from 0 to the given maximum, typed on the
// integer keypad and tied to a value of the system record by its key.
constexpr FieldRow Level(const char* subKey, std::uint32_t labelId, const char16_t* labelKey, const char* key,
                         std::int32_t maximum, std::int32_t reset)
{
    return {.subKey = subKey,
            .labelId = labelId,
            .labelKey = labelKey,
            .key = key,
            .kind = ValueKind::Number,
            .click = FieldClick::IntegerKeypad,
            .minimum = 0,
            .maximum = maximum,
            .reset = reset,
            .subPage = 1};
}

// The order matters twice: the first three rows take kStartValues by index, and StartRun sends the
// values in row order. Label ids go up in steps of two because the value button of a row uses the
// label id plus one.
constexpr FieldRow kRows[] = {
    {.subKey = ".Speed",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.WhiteFader.Start.Speed",
     .entries = kSpeeds,
     .click = FieldClick::Toggle,
     .subPage = 0},
    {.subKey = ".Mode",
     .labelId = 1003,
     .labelKey = u"@CfgDlg.WhiteFader.Start.Mode",
     .entries = kModes,
     .click = FieldClick::Toggle,
     .subPage = 0},
    {.subKey = ".Side",
     .labelId = 1005,
     .labelKey = u"@CfgDlg.WhiteFader.Start.Side",
     .entries = kSides,
     .click = FieldClick::Modulo,
     .n = 3,
     .subPage = 0},
    Level(".Light.Front", 1007, u"@CfgDlg.WhiteFader.Start.Light.Front", "WF.LFT", 255, 200),
    Level(".Light.Back", 1009, u"@CfgDlg.WhiteFader.Start.Light.Back", "WF.LBK", 255, 200),
    Level(".Gain.Front", 1011, u"@CfgDlg.WhiteFader.Start.Gain.Front", "WF.GFT", 255, 225),
    Level(".Gain.Back", 1013, u"@CfgDlg.WhiteFader.Start.Gain.Back", "WF.GBK", 255, 225),
    Level(".White.Front", 1015, u"@CfgDlg.WhiteFader.Start.White.Front", "WF.WFT", 300, 270),
    Level(".White.Back", 1017, u"@CfgDlg.WhiteFader.Start.White.Back", "WF.WBK", 300, 270),
};
// A row's subPage is an index into this array, not the number itself: the rows with subPage 1 go
// to the sub-page numbered 9.
constexpr int kSubPages[] = {3, 9};
constexpr std::int32_t kStartValues[] = {1, 1, 2};  // speed, mode and side at every opening

// The six values of the system record by their keys.
class CWhiteFaderRecord {
public:
    // Keeps a reference to the record's array, so what is written through FindValue lands in the
    // system record itself. The array must outlive this object.
    explicit CWhiteFaderRecord(std::array<std::int32_t, 6>& values) : m_values(values) {}
    std::int32_t* FindValue(std::string_view key) const
    {
        // The position of a key in kWhiteFaderKeys is also the position of its value, so both must
        // keep the same order. An unknown key gives null.
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            if (key == SystemRecord::kWhiteFaderKeys[i]) {
                return &m_values[i];
            }
        }
        return nullptr;
    }

private:
    std::array<std::int32_t, 6>& m_values;
};

AnswerValues* Values() { return CSystem::Instance() != nullptr ? &CSystem::Instance()->Values() : nullptr; }

}  // namespace

CPageCfgDlgWhiteFaderStart::CPageCfgDlgWhiteFaderStart()
    : CPageCfgDlgBase(3, kDialogId, kDialogId, u""), m_fields("Layout.CfgDlg.WhiteFader.Start", kRows)
{
    m_fields.AddSubPages(*this, kSubPages);
    SetSubPageMode(ButtonMode::Visible);
    // Speed, mode and side have no record key and start from fixed values; the six levels are
    // loaded from the record below.
    for (int i = 0; i < int(std::size(kStartValues)); ++i) {
        m_fields.Field(i).SetValue(kStartValues[i]);
    }
    if (CSystem* system = CSystem::Instance()) {
        m_fields.Load(CWhiteFaderRecord(system->SystemData().Record().whiteFader));
    }
}

void CPageCfgDlgWhiteFaderStart::OnInitPage()
{
    if (AnswerValues* values = Values()) {
        (void)values->whiteCalAnswer.Subscribe(GetSafeHwnd(), true);
    }
    (void)m_fields.Create(*this);
}

void CPageCfgDlgWhiteFaderStart::OnDestroy()
{
    if (AnswerValues* values = Values()) {
        (void)values->whiteCalAnswer.Unsubscribe(GetSafeHwnd());
    }
    CPageCfgDlgBase::OnDestroy();
}

int CPageCfgDlgWhiteFaderStart::OnOk()
{
    if (CSystem* system = CSystem::Instance()) {
        (void)system->Send("WCALRM");
    }
    // 0 keeps this page open, which it must be to receive the answer and to be the parent of the
    // process page.
    return 0;  // the run goes on with the scanner's answer
}

bool CPageCfgDlgWhiteFaderStart::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == CmdId::WhiteCalAnswer) {
        TakeAnswer();
        return true;
    }
    // Tried before the base class, which gets the clicks that belong to no row of the table.
    if (code == BN_CLICKED && m_fields.OnClick(*this, id)) {
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgWhiteFaderStart::TakeAnswer()
{
    AnswerValues* values = Values();
    if (values == nullptr) {
        return;
    }
    const CWhiteCalAnswer answer = values->whiteCalAnswer.Read();
    // The process page can close by itself and leave its old handle in m_process, so the handle is
    // also checked for a living window. Once that is gone, a new run may start.
    const bool running = m_process != 0 && platform::IsWindow(m_process);
    // An unanswered request is no permission to start; a second answer must not start a second run.
    if (!answer.answered || m_boxOpen || running) {
        return;
    }
    m_mode = answer.value;
    // A negative mode skips the box. If the operator declines, nothing has been stored or sent
    // yet, and OK can ask the scanner again.
    if (m_mode >= 0 && !ConfirmMode(m_mode)) {
        return;
    }
    StartRun();
}

bool CPageCfgDlgWhiteFaderStart::ConfirmMode(int mode)
{
    CPageCfgDlgInfoBox box(GetCaptionText());
    const std::string number = std::to_string(mode);
    // The mode number selects both the text and the picture: mode 1 uses the key ending in
    // "Info.Mode.1" and the file "WFInfoMode1.vod".
    box.SetInfo(LookupText(platform::Utf8ToWide("@CfgDlg.WhiteFader.Start.Info.Mode." + number)));
    box.SetImage(Folder::Images, platform::Utf8ToWide("WFInfoMode" + number + ".vod"));
    // The modal run keeps handling messages, so another answer can reach TakeAnswer before
    // RunModal returns; the flag makes it be ignored.
    m_boxOpen = true;
    const int result = box.RunModal(GetSafeHwnd());
    m_boxOpen = false;
    return result == kModalOk;
}

void CPageCfgDlgWhiteFaderStart::StartRun()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    // Written to the record's file by its owner.
    CWhiteFaderRecord record(system->SystemData().Record().whiteFader);
    m_fields.Store(record);
    auto* process = new CPageCfgDlgWhiteFaderProcess(m_mode);
    // The process page is created before the command goes out, so that it is already subscribed
    // when the first progress report comes.
    m_process = process->CreateModeless(GetSafeHwnd(), true) ? process->GetSafeHwnd() : HWND(0);
    std::string command = "WCALST:";
    // All nine values follow in row order, separated by commas. The start values with the levels
    // at their reset values give "WCALST:1,1,2,200,200,225,225,270,270".
    for (int i = 0; i < m_fields.Count(); ++i) {
        if (i > 0) {
            command += ',';
        }
        command += std::to_string(m_fields.Field(i).GetValue());
    }
    (void)system->Send(command);
}
