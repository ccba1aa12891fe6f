#pragma once

// The labelled setting of a configuration page: a static label button and a value button beside
// it, placed by one theme node (its children ".Text" and ".Value"). The field keeps the setting's
// current value as an integer key and shows it by its kind (ValueKind). It does not react to taps
// itself: the value button's click reaches the page, which runs a keypad or list page and writes
// the result back with SetValue.
//
// User-interface thread only.

#include "core/texts/CUnitValue.h"
#include "platform/gdi/CDC.h"
#include "platform/text/WideString.h"
#include "ui/controls/CGdiButton.h"

#include <cstdint>
#include <vector>

class CPageBase;
class CThemeNode;

enum class ValueKind : std::int32_t {
    Number = 0,     // the key as "%d"
    OwnList = 1,    // the translated text of the own list's entry with that key
    OtherList = 2,  // the same from another field's list
    Unit = 3,       // the key as a stored value shown in the field's unit
    FreeText = 4,   // a text set with SetText; nothing derived from the key
};

class CGdiValueField {
public:
    // The label button takes `extraStyle` | 9 ("Button.TextStatic") from the node's ".Text", the
    // value button `extraStyle` | `valueStyle` from ".Value".
    CGdiValueField(std::uint32_t labelId, std::uint32_t valueId, const CThemeNode& node, std::uint32_t valueStyle,
                   std::uint32_t extraStyle = 0);

    // Set before Create.
    void SetKind(ValueKind kind) { m_kind = kind; }
    ValueKind Kind() const { return m_kind; }
    // The field whose list a kind-2 field shows (borrowed; it must outlive this one).
    void SetOtherField(const CGdiValueField* other) { m_other = other; }
    CUnitValue& Unit() { return m_unit; }
    const CUnitValue& Unit() const { return m_unit; }

    // Creates both windows: the label with `labelText` (already translated), the value of a list
    // kind with its current entry's text; other kinds start empty until SetValue.
    [[nodiscard]] bool Create(CPageBase& owner, WStringView labelText);
    void Paint(platform::CDC& dc);
    void Show(bool on);
    void Enable(bool on);

    // ---- The own list ----

    // Replaces the text key of an existing key in place, else appends; the current key's entry
    // shows its new text at once.
    void AddEntry(std::int32_t key, WStringView textKey);
    // The same with a text that is shown as it stands (a name or title the operator typed, or a
    // text already translated), never looked up as a key.
    void AddTextEntry(std::int32_t key, WStringView text);
    // Empties the own list; the current key stays.
    void ClearEntries();
    // Entries of the shown list (own for kind 1, the other field's for kind 2, else 0).
    int Count() const;
    // The key and the shown text at a position of the shown list; 0 and empty outside.
    std::int32_t GetKeyAt(int position) const;
    WString GetTextAt(int position) const;

    // ---- The value ----

    // The text shown for a key by the field's kind (empty for a list key without entry, and for
    // kind 4).
    WString FormatValue(std::int32_t key) const;
    void SetValue(std::int32_t key);
    // Kinds 1 and 2: the key of the first entry whose text key is exactly `text` (-1 without
    // one, showing nothing), showing its text. Other kinds show `text`; the key stays.
    void SetText(WStringView text);
    std::int32_t GetValue() const { return m_key; }
    bool Is(std::int32_t n) const { return m_key == n; }
    bool IsNot(std::int32_t n) const { return m_key != n; }
    bool IsBelow(std::int32_t n) const { return m_key < n; }
    bool IsSet() const { return m_key != 0; }
    const WString& GetValueText() const { return m_value.GetText(); }

    CGdiButton& LabelButton() { return m_label; }
    CGdiButton& ValueButton() { return m_value; }
    std::uint32_t LabelId() const { return m_labelId; }
    std::uint32_t ValueId() const { return m_valueId; }

private:
    struct Entry {
        std::int32_t key;
        WString textKey;
        bool asText = false;  // textKey is shown as it stands
    };

    void PutEntry(std::int32_t key, WStringView textKey, bool asText);
    static WString ShownText(const Entry& entry);
    const std::vector<Entry>* ShownList() const;
    const Entry* FindEntry(std::int32_t key) const;

    ValueKind m_kind = ValueKind::Number;
    const CGdiValueField* m_other = nullptr;
    CUnitValue m_unit;
    CGdiButton m_label;
    CGdiButton m_value;
    std::int32_t m_key = 0;
    std::uint32_t m_labelId;
    std::uint32_t m_valueId;
    std::vector<Entry> m_entries;
};
