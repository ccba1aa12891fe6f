/*
 * Edits one of two equally laid out blocks of a profile, chosen by the Block given to the
 * constructor. Fill spreads the block's words over the field table and StoreInto gathers them
 * again, splitting and joining the patch words on the way. OnRefresh enables fields according to
 * three of the choices. Meanwhile the scanner is asked for its length limits; the answer comes
 * back as a command, narrows the two length keypads and pulls the current lengths into range.
 */
#include "pages/shutter/CPageCfgDlgShutter.h"

#include "core/CSystem.h"
#include "core/profiles/CProfileData.h"
#include "foundation/util/CommandIds.h"
#include "pages/common/NumberKeypad.h"
#include "ui/controls/CPageKeypadNum01.h"

#include <limits>

namespace {

// Indices into kRows: the sides are rows 3 to 8, the functions 9 to 14, and the short-document
// rows 15 to 18. A row added to the table must be added here at the same place, or Fill and
// StoreInto would pair words with the wrong fields.
enum Row {
    Mode,
    Sheet,
    DoublePaper,
    Side1,  // the six sides, in the order of the block's patch words
    Function1 = Side1 + 6,
    ShortMode = Function1 + 6,
    ShortLenMode,
    ShortLenMax,
    ShortLenMin,
};

constexpr FieldEntry kModes[] = {{0, u"@Text.AllOben"}, {1, u"@Text.AllHinten"}, {2, u"@Text.Sort"}};
constexpr FieldEntry kSides[] = {{0, u"@Text.Oben"}, {1, u"@Text.Hinten"}};
constexpr FieldEntry kDoublePaper[] = {{0, u"@Text.Entry.Default"}, {1, u"@Text.Oben"}};
constexpr FieldEntry kFunctions[] = {{0, u"@Text.Patchcode.Function.None"},
                                     {1, u"@Text.Patchcode.Function.SingleTop"},
                                     {2, u"@Text.Patchcode.Function.SingleBack"},
                                     {3, u"@Text.Patchcode.Function.AllTop"},
                                     {4, u"@Text.Patchcode.Function.AllBack"},
                                     {5, u"@Text.Patchcode.Function.Stop"}};
constexpr FieldEntry kShortModes[] = {{0, u"@Text.No"}, {1, u"@Text.Oben"}, {2, u"@Text.Hinten"}};
constexpr FieldEntry kShortLenModes[] = {{0, u"@CfgDlg.Shutter.ShortLenMode.0"},
                                         {1, u"@CfgDlg.Shutter.ShortLenMode.1"}};

// Centimetres without decimals or inches with one, over a stored tenth of a millimetre.
constexpr std::int32_t kCoarseLength = 0x40000;
// The unit in metres: a stored 2970 is 2970 x 0.0001 = 0.297 m, or 29.7 cm before rounding for
// display.
constexpr float kTenthMillimetre = 0.0001f;

// Builds a row with a fixed set of choices. The refresh flag is set for the mode, the short mode
// and the length mode, the three rows whose values OnRefresh reads; another row that steers
// enabling needs it as well.
constexpr FieldRow Choice(const char* subKey, std::uint32_t labelId, const char16_t* labelKey,
                          std::span<const FieldEntry> entries, FieldClick click, int n, int subPage,
                          bool refresh = false)
{
    return {.subKey = subKey,
            .labelId = labelId,
            .labelKey = labelKey,
            .entries = entries,
            .click = click,
            .n = n,
            .subPage = subPage,
            .refresh = refresh};
}

// Six choices are too many to step through by tapping, so these rows open a list.
constexpr FieldRow Function(const char* subKey, std::uint32_t labelId, const char16_t* labelKey)
{
    return {.subKey = subKey,
            .labelId = labelId,
            .labelKey = labelKey,
            .entries = kFunctions,
            .click = FieldClick::List,
            .listStyle = 2,
            .subPage = 2};
}

constexpr FieldRow Length(const char* subKey, std::uint32_t labelId, const char16_t* labelKey)
{
    // The page runs the keypad itself: its limits are the scanner's.
    return {.subKey = subKey,
            .labelId = labelId,
            .labelKey = labelKey,
            .kind = ValueKind::Unit,
            .unitKind = kCoarseLength,
            .storedUnit = kTenthMillimetre,
            .subPage = 3};
}

// NextWithin 2 cycles three choices; Toggle two. Both move a value outside the choices to the
// first one.
constexpr FieldRow kRows[] = {
    Choice(".Mode", 1001, u"@CfgDlg.Shutter.Mode", kModes, FieldClick::NextWithin, 2, 0, true),
    Choice(".Blatt", 1003, u"@CfgDlg.Shutter.Blatt", kSides, FieldClick::Toggle, 0, 0),
    Choice(".DoublePaper", 1005, u"@CfgDlg.Shutter.DoublePaper", kDoublePaper, FieldClick::Toggle, 0, 0),
    Choice(".Patch1", 1007, u"@CfgDlg.Shutter.Patch1", kSides, FieldClick::Toggle, 0, 1),
    Choice(".Patch2", 1009, u"@CfgDlg.Shutter.Patch2", kSides, FieldClick::Toggle, 0, 1),
    Choice(".Patch3", 1011, u"@CfgDlg.Shutter.Patch3", kSides, FieldClick::Toggle, 0, 1),
    Choice(".Patch4", 1013, u"@CfgDlg.Shutter.Patch4", kSides, FieldClick::Toggle, 0, 1),
    Choice(".Patch6", 1015, u"@CfgDlg.Shutter.Patch6", kSides, FieldClick::Toggle, 0, 1),
    Choice(".PatchT", 1017, u"@CfgDlg.Shutter.PatchT", kSides, FieldClick::Toggle, 0, 1),
    Function(".Function1", 1019, u"@CfgDlg.Shutter.Function1"),
    Function(".Function2", 1021, u"@CfgDlg.Shutter.Function2"),
    Function(".Function3", 1023, u"@CfgDlg.Shutter.Function3"),
    Function(".Function4", 1025, u"@CfgDlg.Shutter.Function4"),
    Function(".Function6", 1027, u"@CfgDlg.Shutter.Function6"),
    Function(".FunctionT", 1029, u"@CfgDlg.Shutter.FunctionT"),
    Choice(".ShortMode", 1031, u"@CfgDlg.Shutter.ShortMode", kShortModes, FieldClick::NextWithin, 2, 3, true),
    Choice(".ShortLenMode", 1033, u"@CfgDlg.Shutter.ShortLenMode", kShortLenModes, FieldClick::Toggle, 0, 3, true),
    Length(".ShortLenMax", 1035, u"@CfgDlg.Shutter.ShortLenMax"),
    Length(".ShortLenMin", 1037, u"@CfgDlg.Shutter.ShortLenMin"),
};
// The sub-pages' backgrounds: mode, sheet and double paper; the sides; the functions; short
// documents.
constexpr int kSubPages[] = {3, 9, 9, 7};

// The value of the third entry of kModes; the two must change together.
constexpr int kSortMode = 2;

}  // namespace

CPageCfgDlgShutter::CPageCfgDlgShutter(Block block)
    : CPageCfgDlgProfileFields(1, kDialogId, "Layout.CfgDlg.Shutter", kRows, kSubPages), m_block(block)
{
    if (CSystem* system = CSystem::Instance()) {
        if (CProfile* profile = EditedProfile().Resolve(system->Profiles())) {
            // Runs only when the edited profile can still be found; otherwise the fields keep
            // their initial values.
            Fill(BlockOf(profile->Current(), block));
        }
    }
}

// Returns a reference into the data, not a copy, so that StoreInto can write through it. Any block
// other than Shutter means the sort block.
std::array<std::int32_t, CProfileData::kBlockFields>& CPageCfgDlgShutter::BlockOf(CProfileData& data, Block block)
{
    return block == Block::Shutter ? data.m_shutter : data.m_sort;
}

void CPageCfgDlgShutter::Fill(const std::array<std::int32_t, CProfileData::kBlockFields>& words)
{
    CFieldTable& f = Fields();
    f.Field(Mode).SetValue(words[ProfileBlock::Mode]);
    // Only the side part of the word is used, and any side other than 0 becomes 1, so the field
    // holds one of the two values in kSides.
    f.Field(Sheet).SetValue(PatchSide(words[ProfileBlock::BT]) != 0 ? 1 : 0);
    f.Field(DoublePaper).SetValue(words[ProfileBlock::DoublePaper]);
    // Each patch word feeds two rows: for i = 2 the word Patch1 + 2 fills row 5 with its side and
    // row 11 with its function.
    for (int i = 0; i < CProfileData::kPatchFields; ++i) {
        const std::int32_t word = words[std::size_t(ProfileBlock::Patch1 + i)];
        f.Field(Side1 + i).SetValue(PatchSide(word));
        f.Field(Function1 + i).SetValue(PatchFunction(word));
    }
    f.Field(ShortMode).SetValue(words[ProfileBlock::LengthMode]);
    f.Field(ShortLenMode).SetValue(words[ProfileBlock::LengthLimitMode]);
    f.Field(ShortLenMax).SetValue(words[ProfileBlock::MaxLength]);
    f.Field(ShortLenMin).SetValue(words[ProfileBlock::MinLength]);
}

// The counterpart of Fill: it writes the same words that Fill reads, and leaves any others in the
// block alone. A field added to one method belongs in the other too.
void CPageCfgDlgShutter::StoreInto(CProfileData& data)
{
    auto& words = BlockOf(data, m_block);
    const CFieldTable& f = Fields();
    words[ProfileBlock::Mode] = f.Field(Mode).GetValue();
    words[ProfileBlock::BT] = f.Field(Sheet).GetValue();  // the whole word: the high half becomes 0
    words[ProfileBlock::DoublePaper] = f.Field(DoublePaper).GetValue();
    for (int i = 0; i < CProfileData::kPatchFields; ++i) {
        // The word is rebuilt from both rows, since side and function share it; writing one alone
        // would lose the other.
        words[std::size_t(ProfileBlock::Patch1 + i)] =
            PatchWord(f.Field(Side1 + i).GetValue(), f.Field(Function1 + i).GetValue());
    }
    words[ProfileBlock::LengthMode] = f.Field(ShortMode).GetValue();
    words[ProfileBlock::LengthLimitMode] = f.Field(ShortLenMode).GetValue();
    words[ProfileBlock::MaxLength] = f.Field(ShortLenMax).GetValue();
    words[ProfileBlock::MinLength] = f.Field(ShortLenMin).GetValue();
}

void CPageCfgDlgShutter::OnInitPage()
{
    CSystem* system = CSystem::Instance();
    // Subscribed before the request goes out at the end of this method, so that the answer cannot
    // arrive unnoticed.
    if (system != nullptr) {
        (void)system->Values().lengthLimits.Subscribe(GetSafeHwnd(), true);
    }
    CPageCfgDlgProfileFields::OnInitPage();
    // Sent after the base has set up the page, because the answer changes fields.
    if (system != nullptr) {
        (void)system->Send("RSXLEN");
    }
}

void CPageCfgDlgShutter::OnDestroy()
{
    // Unsubscribed while the window handle is still valid, as the subscription is known by that
    // handle.
    if (CSystem* system = CSystem::Instance()) {
        (void)system->Values().lengthLimits.Unsubscribe(GetSafeHwnd());
    }
    CPageCfgDlgProfileFields::OnDestroy();
}

void CPageCfgDlgShutter::OnRefresh()
{
    CFieldTable& f = Fields();
    // Sides and functions matter only when the scanner sorts: their sub-pages are out of reach
    // otherwise.
    const bool sorting = f.Field(Mode).Is(kSortMode);
    f.Field(Sheet).Enable(sorting);
    SubPageButton().Enable(sorting);
    // Any short mode other than 0 counts as on.
    const bool shortDocuments = f.Field(ShortMode).IsSet();
    f.Field(ShortLenMode).Enable(shortDocuments);
    f.Field(ShortLenMax).Enable(shortDocuments);
    // The minimum needs both conditions: with short mode 1 and length mode 0 the maximum can be
    // edited but the minimum cannot; length mode 1 opens both.
    f.Field(ShortLenMin).Enable(shortDocuments && f.Field(ShortLenMode).Is(1));
}

bool CPageCfgDlgShutter::OnCommand(UINT id, UINT code, HWND control)
{
    // BN_CLICKED is 0 as well, so the code does not tell this notification from a click; the
    // identifier does.
    if (id == CmdId::LengthLimits && code == 0) {
        TakeLengthLimits();
        return true;
    }
    if (code == BN_CLICKED) {
        // The length rows have no click action in the table, so their values are caught here
        // before the base sees the command.
        if (id == Fields().Field(ShortLenMax).ValueId()) {
            RunLengthKeypad(ShortLenMax);
            return true;
        }
        if (id == Fields().Field(ShortLenMin).ValueId()) {
            RunLengthKeypad(ShortLenMin);
            return true;
        }
    }
    return CPageCfgDlgProfileFields::OnCommand(id, code, control);
}

void CPageCfgDlgShutter::RunLengthKeypad(int row)
{
    CGdiValueField& field = Fields().Field(row);
    // Each length resets to its own end of the range: the maximum to the upper limit, the minimum
    // to the lower one.
    const std::int32_t reset = row == ShortLenMax ? m_maximum : m_minimum;
    // Value, limits and reset are all in tenths of a millimetre, and the field's own unit tells
    // the keypad how to present them.
    const KeypadNumberArgs args{field.GetValue(), field.Unit(), HelpId(), CFieldTable::TitleKey(Fields().Row(row))};
    if (const auto typed = RunNumberKeypad<CPageKeypadNum01>(GetSafeHwnd(), m_minimum, m_maximum, reset, args)) {
        field.SetValue(*typed);
    }
}

void CPageCfgDlgShutter::TakeLengthLimits()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    // The scanner's pair is in whole millimetres.
    const auto [smallest, largest] = system->Values().lengthLimits.Read().values;
    // A pair that is reversed, negative or too large for tenths of a millimetre would leave a
    // keypad that accepts nothing: the limits stay.
    constexpr std::int32_t kLargestMillimetres = std::numeric_limits<std::int32_t>::max() / 10;
    // Equal limits pass, and so does a smallest length of 0. The upper bound is 214748364, which
    // times ten is 2147483640 and still fits into 32 bits; checking before multiplying avoids the
    // overflow.
    if (smallest < 0 || smallest > largest || largest > kLargestMillimetres) {
        return;
    }
    m_minimum = smallest * 10;
    m_maximum = largest * 10;
    // Both lengths are brought into the new range, even while their fields are disabled. With
    // limits of 50 and 300 mm the range is 500 to 3000: a stored 3500 becomes 3000, a stored 0
    // becomes 500, and OK then stores the adjusted values.
    for (const int row : {ShortLenMax, ShortLenMin}) {
        CGdiValueField& field = Fields().Field(row);
        std::int32_t value = field.GetValue();
        value = value < m_minimum ? m_minimum : value;
        value = value > m_maximum ? m_maximum : value;
        // A value already in range is not set again.
        if (value != field.GetValue()) {
            field.SetValue(value);
        }
    }
}
