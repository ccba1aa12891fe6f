/*
 * Shows two ink levels, gathers pending resets and edits one profile setting, with everything
 * applied together in OnOk. The constructor loads the setting into m_fields, decides by account
 * type whether resets are offered, and gives each level display its look through LookOf and Show
 * before any window exists. OnInitPage then creates the controls. A click on a reset only marks
 * its side and shows it as full; nothing goes to the scanner before OK.
 */
#include "pages/system/CPageCfgDlgInkLevel.h"

#include "core/CErrorList.h"
#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "core/profiles/CProfileList.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "platform/text/Format.h"
#include "ui/theme/CThemeLayouts.h"

#include <string>

namespace {

constexpr char kNode[] = "Layout.CfgDlg.InkLevel";
constexpr std::uint32_t kLevelStyle = 14 | ButtonStyle::Visible | ButtonStyle::Disabled;  // "ProgressBtn01"
constexpr std::uint32_t kLabelStyle = 9 | ButtonStyle::Visible;                           // "TextStatic"
constexpr std::uint32_t kResetStyle = 1 | ButtonStyle::Visible;                           // "Btn03_N"
// Each side has three controls with consecutive ids, so side 1 gets 1006, 1007 and 1008. A further
// control per side needs a larger step, or the ids of the two sides collide.
constexpr UINT kSideStep = 3;
// Colour steps of the level strip: the filled cells of a full, a low and an empty cartridge.
constexpr int kStepNormal = 12;
constexpr int kStepWarning = 6;
constexpr int kStepError = 3;

constexpr FieldEntry kScanWithoutInk[] = {{0, u"@CfgDlg.InkLevel.ScanWithoutInk.0"},
                                          {1, u"@CfgDlg.InkLevel.ScanWithoutInk.1"}};
constexpr FieldRow kRows[] = {
    {.subKey = ".ScanWithoutInk",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.InkLevel.ScanWithoutInk",
     .key = "ScanWI",
     .entries = kScanWithoutInk,
     .click = FieldClick::Toggle,
     .subPage = 1},
};
// The ink displays on sub-page 0, the profile setting alone on sub-page 4.
constexpr int kSubPages[] = {0, 4};

constexpr const char* kSideNodes[CPageCfgDlgInkLevel::kSides] = {".1", ".2"};
constexpr const char16_t* kSideLabels[CPageCfgDlgInkLevel::kSides] = {u"@CfgDlg.InkLevel.Imprinter",
                                                                      u"@CfgDlg.InkLevel.Endorser"};

}  // namespace

CPageCfgDlgInkLevel::LevelLook CPageCfgDlgInkLevel::LookOf(std::optional<std::int32_t> level)
{
    if (!level) {
        return {WString(), 0, kStepNormal};
    }
    const WString text = platform::Format(u"%d%%", *level).value_or(WString());
    // Above the warning limit the progress is the level itself. From the limit down it is a fixed
    // 20, while the text keeps the real number: with a limit of at least 3, a level of 3 reads
    // "3%" at progress 20.
    if (*level > kInkWarningPercent) {
        return {text, *level, kStepNormal};
    }
    if (*level > 0) {
        return {text, 20, kStepWarning};
    }
    // Zero and below still get progress 10, so the display of an empty cartridge is not without
    // progress.
    return {text, 10, kStepError};
}

CPageCfgDlgInkLevel::CPageCfgDlgInkLevel() : CPageCfgDlgBase(0, kDialogId, kDialogId, u""), m_fields(kNode, kRows)
{
    // The sub-pages are added first because the ink controls are attached to the one at index 0
    // further down.
    m_fields.AddSubPages(*this, kSubPages);
    CSystem* system = CSystem::Instance();
    if (system != nullptr) {
        // The reference is kept instead of a profile pointer and resolved again in OnOk, where the
        // setting is skipped if the profile can no longer be found.
        m_profile = CProfileRef::Current(system->Profiles());
        if (const CProfile* profile = m_profile.Resolve(system->Profiles())) {
            m_fields.Load(profile->Current());
        }
        m_resetsOffered = system->Users().GetCurrentAccount().GetType() >= kResetAccountType;
    }
    if (m_resetsOffered) {
        SetSubPageMode(ButtonMode::Visible);
    }

    const CThemeNode node(ThemeLayouts().Database(), kNode);
    CCfgDlgSubPage* inkPage = SubPages().At(0);
    for (int i = 0; i < kSides; ++i) {
        Side& side = m_sides[std::size_t(i)];
        const CThemeNode sideNode = node.Child(kSideNodes[i]);
        side.level = std::make_unique<CGdiButton>(kLevelStyle, sideNode.Child(".Level"));
        side.text = std::make_unique<CGdiButton>(kLabelStyle, sideNode.Child(".Text"));
        // Without the right account type the button still exists but is disabled; OnCommand checks
        // m_resetsOffered once more.
        side.resetButton = std::make_unique<CGdiButton>(kResetStyle | (m_resetsOffered ? 0 : ButtonStyle::Disabled));
        const auto [x, y] = sideNode.GetPair(".Reset.TopLeft");
        side.resetAt = POINT{x, y};
        for (CGdiButton* button : {side.level.get(), side.text.get(), side.resetButton.get()}) {
            // The sub-page is handed the control by reference; m_sides keeps the ownership.
            inkPage->AddControl(*button);
        }
        std::optional<std::int32_t> level;
        // A level counts only once its read flag is set; otherwise it stays empty and LookOf shows
        // no number instead of a value never read.
        if (system != nullptr && system->Values().words.inkLevelRead[std::size_t(i)].load()) {
            level = system->InkLevel(i);
        }
        Show(i, LookOf(level));
    }
}

CPageCfgDlgInkLevel::~CPageCfgDlgInkLevel() = default;

void CPageCfgDlgInkLevel::Show(int side, const LevelLook& look)
{
    CGdiButton& level = *m_sides[std::size_t(side)].level;
    level.SetProgress(look.progress, look.step);
    level.SetText(look.text);
}

void CPageCfgDlgInkLevel::OnInitPage()
{
    for (int i = 0; i < kSides; ++i) {
        Side& side = m_sides[std::size_t(i)];
        const UINT offset = kSideStep * UINT(i);
        // The level display keeps the text it was given before its window existed.
        (void)side.level->CreateWithText(*this, kLevelId + offset, std::nullopt);
        (void)side.text->CreateWithText(*this, kTextId + offset, GetText(kSideLabels[i]));
        (void)side.resetButton->CreateAt(*this, side.resetAt.x, side.resetAt.y, Cid::MenuInkReplaced,
                                         kResetId + offset);
    }
    (void)m_fields.Create(*this);
}

bool CPageCfgDlgInkLevel::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        for (int i = 0; i < kSides; ++i) {
            if (id == kResetId + kSideStep * UINT(i)) {
                // A click on a reset that is not offered changes nothing, yet counts as handled
                // and does not reach the base class.
                if (m_resetsOffered) {
                    m_sides[std::size_t(i)].reset = true;
                    Show(i, LookOf(100));
                }
                return true;
            }
        }
        if (m_fields.OnClick(*this, id)) {
            return true;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

int CPageCfgDlgInkLevel::OnOk()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return 1;
    }
    // The setting goes into the profile before SendSettings below, so that the push can find it
    // changed.
    if (CProfile* profile = m_profile.Resolve(system->Profiles())) {
        m_fields.Store(profile->Current());
    }
    bool anyReset = false;
    for (int i = 0; i < kSides; ++i) {
        // Resetting only the endorser sends "WINK:1,0".
        if (m_sides[std::size_t(i)].reset) {
            (void)system->Send("WINK:" + std::to_string(i) + ",0");
            anyReset = true;
        }
    }
    // One reset is enough to ask for both levels again, and the requests follow all resets so that
    // the answers can reflect them.
    if (anyReset) {
        (void)system->Send("RINK:0");
        (void)system->Send("RINK:1");
    }
    system->SendSettings(PushScope::ChangedOnly, ButtonRefresh::Always);
    return 1;
}
