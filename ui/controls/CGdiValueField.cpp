/*
 * Joins a label button and a value button and translates between an integer key and the text shown
 * for it. SetValue stores a key and shows what FormatValue makes of it, either from the key itself
 * or from the entry that ShownList leads to. SetText works the other way for list kinds, from an
 * entry's text key back to its key. PutEntry refreshes the button when the entry it changes
 * belongs to the current key.
 */
#include "ui/controls/CGdiValueField.h"

#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "platform/text/Format.h"

namespace {

constexpr std::uint32_t kStaticTextStyle = 9;  // "Button.TextStatic"

}  // namespace

CGdiValueField::CGdiValueField(std::uint32_t labelId, std::uint32_t valueId, const CThemeNode& node,
                               std::uint32_t valueStyle, std::uint32_t extraStyle)
    : m_label(extraStyle | kStaticTextStyle, node.Child(".Text")),
      m_value(extraStyle | valueStyle, node.Child(".Value")),
      m_labelId(labelId),
      m_valueId(valueId)
{
    m_entries.reserve(10);
}

bool CGdiValueField::Create(CPageBase& owner, WStringView labelText)
{
    // Both windows are attempted even if the label fails, and the result is true when both
    // succeeded.
    const bool label = m_label.CreateWithText(owner, m_labelId, labelText);
    std::optional<WStringView> valueText;
    // Declared outside the branch because valueText is a view into it and must stay valid until
    // CreateWithText is called.
    WString text;
    if (m_kind == ValueKind::OwnList || m_kind == ValueKind::OtherList) {
        text = FormatValue(m_key);
        valueText = text;
    }
    const bool value = m_value.CreateWithText(owner, m_valueId, valueText);
    return label && value;
}

void CGdiValueField::Paint(platform::CDC& dc)
{
    m_label.Paint(dc);
    m_value.Paint(dc);
}

void CGdiValueField::Show(bool on)
{
    m_label.Show(on);
    m_value.Show(on);
}

void CGdiValueField::Enable(bool on)
{
    m_label.Enable(on);
    m_value.Enable(on);
}

void CGdiValueField::AddEntry(std::int32_t key, WStringView textKey) { PutEntry(key, textKey, false); }

void CGdiValueField::AddTextEntry(std::int32_t key, WStringView text) { PutEntry(key, text, true); }

// Keeps the keys of the list unique: a key added twice keeps its position and takes the new text
// and the new asText flag.
void CGdiValueField::PutEntry(std::int32_t key, WStringView textKey, bool asText)
{
    Entry* entry = nullptr;
    for (Entry& existing : m_entries) {
        if (existing.key == key) {
            entry = &existing;
            break;
        }
    }
    if (entry == nullptr) {
        entry = &m_entries.emplace_back(Entry{key, {}, false});
    }
    entry->textKey = WString(textKey);
    entry->asText = asText;
    // m_key starts at 0, so an entry added under key 0 puts its text on the value button without a
    // SetValue.
    if (key == m_key) {
        m_value.SetText(ShownText(*entry));
    }
}

WString CGdiValueField::ShownText(const Entry& entry) { return entry.asText ? entry.textKey : GetText(entry.textKey); }

// The value button keeps its text as well, until something sets it again.
void CGdiValueField::ClearEntries() { m_entries.clear(); }

const std::vector<CGdiValueField::Entry>* CGdiValueField::ShownList() const
{
    switch (m_kind) {
    case ValueKind::OwnList:
        return &m_entries;
    case ValueKind::OtherList:
        // Takes the other field's own entries whatever that field's kind is, so a chain of fields
        // is not followed. Null, here and for kinds without a list, is treated as an empty list by
        // the lookups.
        return m_other != nullptr ? &m_other->m_entries : nullptr;
    default:
        return nullptr;
    }
}

const CGdiValueField::Entry* CGdiValueField::FindEntry(std::int32_t key) const
{
    if (const std::vector<Entry>* list = ShownList()) {
        for (const Entry& entry : *list) {
            if (entry.key == key) {
                return &entry;
            }
        }
    }
    return nullptr;
}

int CGdiValueField::Count() const
{
    const std::vector<Entry>* list = ShownList();
    return list != nullptr ? int(list->size()) : 0;
}

std::int32_t CGdiValueField::GetKeyAt(int position) const
{
    const std::vector<Entry>* list = ShownList();
    if (list == nullptr || position < 0 || std::size_t(position) >= list->size()) {
        // 0 can also be a real key, so compare the position with Count to tell the two apart.
        return 0;
    }
    return (*list)[std::size_t(position)].key;
}

WString CGdiValueField::GetTextAt(int position) const
{
    const std::vector<Entry>* list = ShownList();
    if (list == nullptr || position < 0 || std::size_t(position) >= list->size()) {
        return {};
    }
    return ShownText((*list)[std::size_t(position)]);
}

WString CGdiValueField::FormatValue(std::int32_t key) const
{
    switch (m_kind) {
    case ValueKind::Number:
        return platform::Format(u"%d", key).value_or(WString());
    case ValueKind::OwnList:
    case ValueKind::OtherList: {
        const Entry* entry = FindEntry(key);
        return entry != nullptr ? ShownText(*entry) : WString();
    }
    case ValueKind::Unit:
        return m_unit.FormatStored(key, true);
    case ValueKind::FreeText:
        break;
    }
    return {};
}

// The key is stored even when no entry has it; the value button then shows an empty text.
void CGdiValueField::SetValue(std::int32_t key)
{
    m_key = key;
    m_value.SetText(FormatValue(key));
}

void CGdiValueField::SetText(WStringView text)
{
    if (const std::vector<Entry>* list = ShownList()) {
        const Entry* found = nullptr;
        for (const Entry& entry : *list) {
            // Compares the stored text key and not its translation. If key 2 has the text key
            // "State.Off", SetText with "State.Off" selects 2, while its translated word gives -1
            // unless an entry stores that word.
            if (entry.textKey == text) {
                found = &entry;
                break;
            }
        }
        m_key = found != nullptr ? found->key : -1;
        // A language key shows its translation, never the key itself.
        m_value.SetText(found != nullptr ? ShownText(*found) : WString());
        return;
    }
    // An OtherList field without another field set also ends here, showing the text as given and
    // keeping its key.
    m_value.SetText(text);
}
