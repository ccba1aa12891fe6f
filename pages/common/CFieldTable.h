#pragma once

// The value fields of a configuration page described by a constant table, one row per setting:
// where it sits (the page's theme node + the row's sub-key), its control ids, label, kind,
// entries or unit, the key it is bound to, what a tap on its value does and whether the page's
// refresh follows. CFieldTable builds the CGdiValueFields and the sub-pages from the rows, runs
// the taps (toggles, steps, list pages, keypads), and reads and writes the bound keys of any
// record that offers FindValue(key). A page is then its table plus its own rules.
//
// User-interface thread only.

#include "platform/gdi/CDC.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"
#include "ui/controls/CGdiValueField.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CPageCfgDlgBase;
class CSystem;

// What a tap on a field's value button does.
enum class FieldClick {
    None,           // nothing (a display, or the page handles the tap itself)
    Toggle,         // 0 becomes 1, anything else 0
    NextWithin,     // 0 to n - 1 step up by one; n and every value outside 0 to n - 1 give 0
    Modulo,         // (value + 1) modulo n, never negative
    List,           // a list page of the field's entries
    Keypad,         // the fixed-point number keypad (decimals from the unit)
    IntegerKeypad,  // the integer keypad
};

// One entry of a list field: its key and text key.
struct FieldEntry {
    std::int32_t key;
    const char16_t* textKey;
};

struct FieldRow {
    const char* subKey;     // ".Mode": the field's node below the page's node
    std::uint32_t labelId;  // odd; the value button is labelId + 1
    const char16_t* labelKey;
    const char* key = nullptr;  // the bound key ("F.ME"); nullptr: the page fills the field
    ValueKind kind = ValueKind::OwnList;
    std::span<const FieldEntry> entries{};  // ValueKind::OwnList
    int entriesOf = -1;                     // ValueKind::OtherList: the row whose entries show
    std::int32_t unitKind = 0x10000;        // the unit of numbers and keypads
    float storedUnit = 1.0f;
    FieldClick click = FieldClick::None;
    int n = 0;                 // NextWithin, Modulo
    std::int32_t minimum = 0;  // keypads, in stored units
    std::int32_t maximum = 0;
    std::int32_t reset = 0;
    int listStyle = 2;     // List
    int subPage = -1;      // index into the page's sub-page numbers; -1: none (visible)
    bool refresh = false;  // the page's refresh runs after a tap changed the value
    // Whether the field is enabled, judged once when the page is made; nullptr: always.
    bool (*enabled)(const CSystem&) = nullptr;
};

// The text shown as "No" and "Yes" for 0 and 1.
inline constexpr FieldEntry kNoYes[] = {{0, u"@Text.No"}, {1, u"@Text.Yes"}};

// The list page and keypad identifier the fields' choices run with.
inline constexpr int kFieldListDialogId = 2502;

class CFieldTable {
public:
    // The value buttons' theme button style ("Button.TextBtn01").
    static constexpr std::uint32_t kValueStyle = 6;

    // Builds one field per row from the theme node `node` (e.g. "Layout.CfgDlg.FeederMode"), kind,
    // unit and entries set; values 0 until Load.
    CFieldTable(std::string_view node, std::span<const FieldRow> rows);
    ~CFieldTable();
    CFieldTable(const CFieldTable&) = delete;
    CFieldTable& operator=(const CFieldTable&) = delete;

    // Gives the page one sub-page per number holding the rows of that index, in row order, titled
    // by `titles` (empty titles beyond them); rows of sub-page 0 and rows without one are created
    // visible, the others hidden.
    void AddSubPages(CPageCfgDlgBase& page, std::span<const int> numbers, std::span<const WStringView> titles = {});
    // Creates every field's windows with its translated label and applies the rows' enabling
    // rules; false when a window could not be made.
    [[nodiscard]] bool Create(CPageCfgDlgBase& page);
    void Paint(platform::CDC& dc);

    int Count() const { return int(m_fields.size()); }
    CGdiValueField& Field(int row) { return *m_fields[std::size_t(row)]; }
    const CGdiValueField& Field(int row) const { return *m_fields[std::size_t(row)]; }
    const FieldRow& Row(int row) const { return m_rows[std::size_t(row)]; }
    // The row whose value button has this control id, or -1.
    int RowOfValueId(UINT id) const;

    // A tap on a value button: runs the row's click on `page` (list pages and keypads modally),
    // then the page's refresh when the row asks for it and the value changed. false when the id
    // is no value button of the table.
    bool OnClick(CPageCfgDlgBase& page, UINT id);
    // Runs the row's click; true when the value changed.
    bool RunClick(CPageCfgDlgBase& page, int row);

    // The next value of a step click (Toggle, NextWithin, Modulo); other clicks keep the value.
    static std::int32_t Step(FieldClick click, int n, std::int32_t value);
    // The list page or keypad title key of a row: the label key + ".Title".
    static WString TitleKey(const FieldRow& row);

    // Every field bound to a key takes the record's value (a key the record lacks leaves 0).
    template <class Record>
    void Load(const Record& record)
    {
        for (int i = 0; i < Count(); ++i) {
            if (const std::int32_t* value = Row(i).key != nullptr ? record.FindValue(Row(i).key) : nullptr) {
                Field(i).SetValue(*value);
            }
        }
    }
    // Every bound key takes its field's value (disabled fields too).
    template <class Record>
    void Store(Record& record) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (std::int32_t* value = Row(i).key != nullptr ? record.FindValue(Row(i).key) : nullptr) {
                *value = Field(i).GetValue();
            }
        }
    }

private:
    std::span<const FieldRow> m_rows;
    std::vector<std::unique_ptr<CGdiValueField>> m_fields;
};
