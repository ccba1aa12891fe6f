#pragma once

// The ten content cells of a main screen or the error page (five rows by two columns): what each
// content identifier becomes (an operator-function button, a counter, an endorser text, a
// picture), where it goes, and which cells a large item covers. The buttons are made in the owner
// page and belong to the cells; the layout editors give them edit identifiers instead of their
// content identifiers.
//
// User-interface thread only.

#include "core/profiles/CContentCells.h"
#include "foundation/files/CThemeNode.h"
#include "platform/gdi/CDC.h"
#include "platform/text/WideString.h"

#include <array>
#include <cstdint>
#include <memory>

class CContentCellLayout;
class CGdiButton;
class CPageBase;

// The kinds of cell whose button style the page sets.
enum class CellKind : int {
    Counter = 0,
    Command = 1,
    EndorserLine1 = 2,
    EndorserLine2 = 3,
    PictureTop = 4,     // pictures in rows 0 to 2
    PictureBottom = 5,  // pictures in rows 3 and 4
};

inline constexpr std::uint32_t kEmptyCellId = 2601;

class CMainLayoutCells {
public:
    static constexpr int kRows = 5;
    static constexpr int kColumns = 2;
    static constexpr int kCells = kRows * kColumns;

    struct Cell {
        std::uint32_t id = 0;  // the content identifier after the scanner model's remap
        std::unique_ptr<CGdiButton> first;
        std::unique_ptr<CGdiButton> second;
    };

    // `layout` (borrowed) places the cells; `contentNode` is the ".Content" node with the endorser
    // texts' styles.
    CMainLayoutCells(const CContentCellLayout& layout, const CThemeNode& contentNode);
    ~CMainLayoutCells();
    CMainLayoutCells(const CMainLayoutCells&) = delete;
    CMainLayoutCells& operator=(const CMainLayoutCells&) = delete;

    // Nothing is built while there is no owner.
    void SetOwner(CPageBase* owner) { m_owner = owner; }
    void SetShowEmptyCells(bool on) { m_showEmpty = on; }
    void SetLargeLayoutAllowed(bool on) { m_largeAllowed = on; }
    // The button style word of a kind of cell in the normal or the large layout.
    void SetStyle(CellKind kind, bool large, std::uint32_t style);
    void SetContent(const CContentCells& content) { m_content = content; }
    const CContentCells& Content() const { return m_content; }
    // The picture of error-picture cells (4721), a file of the program folder.
    void SetPictureName(WStringView name) { m_pictureName = WString(name); }

    // Destroys every cell's buttons and builds them again from the content.
    void Build();
    // Paints both buttons of every cell; asks for the scanned image while a cell waits for it.
    void Paint(platform::CDC& dc);
    // On: the buttons of row r, column c get the identifiers 0x400 + 16 r + 4 c and that + 1.
    void SetEditMode(bool on);
    // Whether a control identifier is one of the edit identifiers.
    static bool IsValidCellCode(std::uint32_t code);
    // Only the cells of rows 0 to 2 in column 0 are used, and cell 0 is neither an endorser text
    // nor a picture.
    bool IsLargeLayout() const;

    const Cell& CellAt(int index) const { return m_cells[std::size_t(index)]; }
    // -1 before the first build, then 0 or 1.
    int LargeLayoutInUse() const { return m_largeInUse; }
    bool IsWaitingForImage() const { return m_waiting; }
    bool IsEditMode() const { return m_editMode; }

private:
    bool IsAllowed(int row, int column, bool large) const;
    std::uint32_t Style(CellKind kind, bool large) const;
    void BuildCell(int row, int column, bool large);
    std::unique_ptr<CGdiButton> MakeEndorser(int line, int column, bool large, POINT at, std::uint32_t controlId);
    std::uint32_t ControlId(int index, int button, std::uint32_t contentId) const;

    const CContentCellLayout& m_layout;
    CThemeNode m_contentNode;
    CPageBase* m_owner = nullptr;
    bool m_showEmpty = false;
    bool m_largeAllowed = false;
    std::array<std::uint32_t, 12> m_styles{};
    CContentCells m_content;
    std::array<std::array<std::uint32_t, kCells>, 2> m_editIds{};
    WString m_pictureName;
    int m_largeInUse = -1;
    bool m_waiting = false;
    bool m_editMode = false;
    std::array<Cell, kCells> m_cells;
};
