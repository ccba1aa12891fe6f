/*
 * Turns a table of row descriptions into value fields and handles their clicks for a page. The
 * constructor builds the fields, AddSubPages spreads them over sub-pages, and Create makes their
 * controls once the page exists. A click goes from OnClick through RunClick, which gets a new
 * value from a list, a keypad or Step and stores it if it differs. Rows and fields share one index
 * throughout.
 */
#include "pages/common/CFieldTable.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "pages/common/ListChoice.h"
#include "pages/common/NumberKeypad.h"
#include "ui/controls/CPageKeypadNum01.h"
#include "ui/controls/CPageKeypadNum02.h"
#include "ui/pages/CPageCfgDlgBase.h"
#include "ui/theme/CThemeLayouts.h"

CFieldTable::CFieldTable(std::string_view node, std::span<const FieldRow> rows) : m_rows(rows)
{
    const CThemeNode pageNode(ThemeLayouts().Database(), node);
    m_fields.reserve(rows.size());
    for (const FieldRow& row : rows) {
        // Rows of the first sub-page, or of none, start visible; rows of later sub-pages start
        // without that style.
        const std::uint32_t extra = row.subPage <= 0 ? ButtonStyle::Visible : 0;
        // The value button gets the label id plus one, which RowOfValueId relies on to find the
        // row of a click.
        auto field = std::make_unique<CGdiValueField>(row.labelId, row.labelId + 1, pageNode.Child(row.subKey),
                                                      kValueStyle, extra);
        field->SetKind(row.kind);
        field->Unit().SetKind(row.unitKind, row.storedUnit);
        for (const FieldEntry& entry : row.entries) {
            field->AddEntry(entry.key, entry.textKey);
        }
        m_fields.push_back(std::move(field));
    }
    // A second pass, because a row may refer to a field further down that did not exist in the
    // first. An index outside the table leaves the link unset.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == ValueKind::OtherList && rows[i].entriesOf >= 0 &&
            std::size_t(rows[i].entriesOf) < rows.size()) {
            m_fields[i]->SetOtherField(m_fields[std::size_t(rows[i].entriesOf)].get());
        }
    }
}

CFieldTable::~CFieldTable() = default;

void CFieldTable::AddSubPages(CPageCfgDlgBase& page, std::span<const int> numbers, std::span<const WStringView> titles)
{
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        // There may be fewer titles than numbers; the remaining sub-pages get an empty title.
        auto sub = std::make_unique<CCfgDlgSubPage>(numbers[index], index < titles.size() ? titles[index] : u"");
        for (int i = 0; i < Count(); ++i) {
            if (Row(i).subPage == int(index)) {
                sub->AddValueField(Field(i));
            }
        }
        (void)page.AddSubPage(std::move(sub));
    }
}

bool CFieldTable::Create(CPageCfgDlgBase& page)
{
    const CSystem* system = CSystem::Instance();
    bool created = true;
    for (int i = 0; i < Count(); ++i) {
        // Create stands before "&& created", so one failed field does not keep the later ones from
        // being created, yet the result still reports it.
        created = Field(i).Create(page, GetText(Row(i).labelKey)) && created;
        if (Row(i).enabled != nullptr && system != nullptr) {
            Field(i).Enable(Row(i).enabled(*system));
        }
    }
    return created;
}

void CFieldTable::Paint(platform::CDC& dc)
{
    for (const auto& field : m_fields) {
        field->Paint(dc);
    }
}

int CFieldTable::RowOfValueId(UINT id) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Row(i).labelId + 1 == id) {
            return i;
        }
    }
    return -1;
}

bool CFieldTable::OnClick(CPageCfgDlgBase& page, UINT id)
{
    const int row = RowOfValueId(id);
    if (row < 0) {
        return false;
    }
    // True tells the caller that the id belonged to a row, even if the value stayed the same. The
    // page is refreshed only after a real change in a row that asks for it.
    if (RunClick(page, row) && Row(row).refresh) {
        page.Refresh(false);
    }
    return true;
}

std::int32_t CFieldTable::Step(FieldClick click, int n, std::int32_t value)
{
    switch (click) {
    case FieldClick::Toggle:
        return value == 0 ? 1 : 0;
    // n itself is still a valid value here: with n = 3 the steps run 0, 1, 2, 3, 0, while Modulo
    // goes 0, 1, 2, 0. A value outside the range returns to 0.
    case FieldClick::NextWithin:
        return value >= 0 && value < n ? value + 1 : 0;
    case FieldClick::Modulo: {
        if (n <= 0) {
            return 0;
        }
        // Widened first so that adding 1 to the largest 32-bit value can't overflow. A remainder
        // may be negative in C++: with n = 3, -5 gives -4 % 3 = -1, which becomes 2.
        const std::int64_t rest = (std::int64_t(value) + 1) % n;
        return std::int32_t(rest < 0 ? rest + n : rest);
    }
    default:
        return value;
    }
}

WString CFieldTable::TitleKey(const FieldRow& row) { return WString(row.labelKey) + u".Title"; }

namespace {

std::int32_t ChooseByKeypad(CPageCfgDlgBase& page, const FieldRow& row, const CGdiValueField& field)
{
    const KeypadNumberArgs args{field.GetValue(), field.Unit(), page.HelpId(), CFieldTable::TitleKey(row)};
    const auto typed = row.click == FieldClick::Keypad
                           ? RunNumberKeypad<CPageKeypadNum01>(page.GetSafeHwnd(), row.minimum, row.maximum,
                                                               row.reset, args)
                           : RunNumberKeypad<CPageKeypadNum02>(page.GetSafeHwnd(), row.minimum, row.maximum,
                                                               row.reset, args);
    // If the keypad returns no number, the old value is handed back, and RunClick takes that as no
    // change.
    return typed.value_or(field.GetValue());
}

}  // namespace

// Returns true only if the field got a different value; choosing the present value again counts as
// no change, so OnClick skips the refresh.
bool CFieldTable::RunClick(CPageCfgDlgBase& page, int row)
{
    CGdiValueField& field = Field(row);
    const FieldRow& r = Row(row);
    std::int32_t value = field.GetValue();
    switch (r.click) {
    case FieldClick::None:
        return false;
    case FieldClick::List:
        value = ChooseFieldEntry(page, field, r.listStyle, page.HelpId(), TitleKey(r));
        break;
    case FieldClick::Keypad:
    case FieldClick::IntegerKeypad:
        value = ChooseByKeypad(page, r, field);
        break;
    default:
        value = Step(r.click, r.n, value);
        break;
    }
    if (value == field.GetValue()) {
        return false;
    }
    field.SetValue(value);
    return true;
}
