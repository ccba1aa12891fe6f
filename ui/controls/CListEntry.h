#pragma once

// One entry of a list box: the text shown in its row, the value handed back to the owner, an
// optional symbol strip, a check (check mode) and the sort key. Entries are owned by their list.
// User-interface thread only.

#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"
#include "ui/theme/CImageRef.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// How entries of a list order against each other (the first entry's kind decides).
enum class ListSortKind : std::int32_t {
    Plain = 0,           // texts by character code, case matters
    Natural = 1,         // runs of letters ignoring case, runs of digits by value
    Number = 2,          // the sort number
    NumberThenText = 3,  // the sort number, then the plain text order
};

// The runs of a natural-order text: kind 1 letters or 2 digits in four bits each (first run in
// the lowest bits), with each run's start and length; at most five runs, the rest of a longer
// text is not part of the key.
struct NaturalKey {
    static constexpr std::size_t kMaxRuns = 5;
    static constexpr std::uint32_t kLetters = 1;
    static constexpr std::uint32_t kDigits = 2;

    std::uint32_t runKinds = 0;
    std::array<std::uint32_t, kMaxRuns> starts{};
    std::array<std::uint32_t, kMaxRuns> lengths{};

    static NaturalKey Of(WStringView text);
    std::size_t RunCount() const;
    std::uint32_t KindOf(std::size_t run) const { return (runKinds >> (4 * run)) & 0xF; }
};

class CListEntry {
public:
    // A plain entry: sort kind Plain, no symbol.
    CListEntry(WString text, std::int32_t value);
    CListEntry(const CListEntry&) = delete;
    CListEntry& operator=(const CListEntry&) = delete;

    // With a symbol: the strip's set fields laid over the entry's (empty) strip; sort kind Plain.
    static std::unique_ptr<CListEntry> WithSymbol(WString text, std::int32_t value, const CImageRef& strip,
                                                  int cellBase);
    static std::unique_ptr<CListEntry> WithNumber(WString text, std::int32_t value, const CImageRef& strip,
                                                  int cellBase, std::int32_t number, ListSortKind kind);
    // A content identifier's entry: the button style's strip settings with the row's image, mask
    // and cell count as symbol, the row's label translated as text ("Unknown CID: <id>" for an id
    // without row); sort kind Natural.
    static std::unique_ptr<CListEntry> FromCid(std::uint32_t contentId, int buttonStyle, std::int32_t value);
    // The same with `textKey` (the row's when empty) and sort kind Plain.
    static std::unique_ptr<CListEntry> FromCidText(std::uint32_t contentId, int buttonStyle, std::int32_t value,
                                                   WStringView textKey);

    const WString& Text() const { return m_text; }
    // Replaces the text (and the natural key of a natural-kind entry).
    void SetText(WString text);
    std::int32_t Value() const { return m_value; }
    std::int32_t Number() const { return m_number; }
    void SetNumber(std::int32_t number) { m_number = number; }
    ListSortKind SortKind() const { return m_sortKind; }
    void SetSortKind(ListSortKind kind);
    const NaturalKey& Key() const { return m_key; }

    // Check mode: 1 ticked, 0 not; other values are left alone by taps.
    std::int32_t Check() const { return m_check; }
    void SetCheck(std::int32_t check) { m_check = check; }
    // A font face that replaces the list style's (at most 31 characters are used).
    const WString& FontFace() const { return m_fontFace; }
    void SetFontFace(WStringView face);

    // The sort order, by this entry's sort kind. Not a strict weak order across kinds.
    bool Less(const CListEntry& other) const;

    // The symbol: strip and first cell (the selected row draws the next one).
    const CImageRef& Symbol() const { return m_symbol; }
    int SymbolCellBase() const { return m_symbolCellBase; }
    // The symbol's place and size fitted into an item icon rectangle (by the list's drawing).
    bool IsFitted() const { return m_fitted; }
    const RECT& FittedRect() const { return m_fitRect; }
    const RECT& FittedFor() const { return m_fitFor; }
    bool IsScaled() const { return m_scaled; }
    void SetFit(const RECT& fitted, const RECT& iconRect, bool scaled);
    void ClearFit() { m_fitted = false; }

private:
    bool NaturalLess(const CListEntry& other) const;

    std::int32_t m_symbolCellBase = 0;
    std::int32_t m_check = 0;
    std::int32_t m_number = 0;
    std::int32_t m_value = 0;
    WString m_text;
    WString m_fontFace;
    ListSortKind m_sortKind = ListSortKind::Plain;
    NaturalKey m_key;
    bool m_fitted = false;
    bool m_scaled = false;
    RECT m_fitRect{};
    RECT m_fitFor{};
    CImageRef m_symbol;
};

using ListEntries = std::vector<std::unique_ptr<CListEntry>>;

// Sorts by CListEntry::Less with neighbour swaps, passes from the end to the start until a pass
// swaps nothing: stable, and well defined although Less is not a strict weak order. Returns the
// number of passes.
int SortListEntries(ListEntries& entries);
