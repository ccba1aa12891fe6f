#pragma once

// The panel's own list of standing conditions that the operator should attend to (at present
// the ink levels of imprinter and endorser): one item per kind, kept sorted by urgency (errors
// first, then by kind), with the worst level worked out for the warning or error mark of the
// main screens. The main window learns of a changed worst level (WM_COMMAND 560), the
// maintenance page of a changed list (561) while it is open.

#include <cstdint>
#include <list>
#include <memory>

#include "foundation/util/CommandIds.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

class IWindowMessenger;

// Item levels.
inline constexpr std::int32_t ERROR_LEVEL_ERROR = 0;
inline constexpr std::int32_t ERROR_LEVEL_WARNING = 1;
inline constexpr std::int32_t ERROR_LEVEL_RESOLVED = 2;

// Item kinds.
inline constexpr std::int32_t ERROR_KIND_INK_IMPRINTER = 0;
inline constexpr std::int32_t ERROR_KIND_INK_ENDORSER = 1;

// An ink level in percent at or below this (and above 0) is a warning, at 0 or below an error;
// the ink page shows the same limits.
inline constexpr std::int32_t kInkWarningPercent = 9;

// What the ink items ask of the system: the current ink levels and the page that deals with them.
// Implemented by the central system object.
class IInkStatus {
public:
    virtual ~IInkStatus() = default;
    // Ink level in percent of the imprinter (kind 0) or the endorser (kind 1).
    virtual std::int32_t GetInkLevel(std::int32_t kind) const = 0;
    // Opens the ink-level page with the given parent window.
    virtual void OpenInkLevelPage(HWND parent) = 0;
};

class CErrorItem {
public:
    CErrorItem(std::int32_t kind, std::int32_t level) : m_kind(kind), m_level(level) {}
    virtual ~CErrorItem() = default;

    // The text of the item's level in the current language.
    virtual void GetItemText(WString& out) const = 0;
    // Opens the page that deals with the condition; returns 0.
    virtual int Action(HWND parent) = 0;
    // Re-checks the condition: 1 when it is resolved (the list then drops the item), else 0.
    virtual int Refresh() = 0;

    std::int32_t GetKind() const { return m_kind; }
    std::int32_t GetLevel() const { return m_level; }
    // For display: 2 error, 1 warning, 0 resolved.
    std::int32_t GetSeverity() const;

protected:
    std::int32_t m_kind;
    std::int32_t m_level;
};

// An ink item: kind 0 imprinter or 1 endorser, level from the ink level in percent.
class CInkItem : public CErrorItem {
public:
    // An error when `isError`, else a warning.
    CInkItem(std::int32_t kind, bool isError, IInkStatus* ink);

    void GetItemText(WString& out) const override;
    int Action(HWND parent) override;
    // Above kInkWarningPercent the item is resolved (level 2, returns 1); otherwise a warning above 0 %, an
    // error at 0 % or below, and returns 0.
    int Refresh() override;

private:
    IInkStatus* m_ink;
};

class CInkImprinterItem : public CInkItem {
public:
    CInkImprinterItem(bool isError, IInkStatus* ink) : CInkItem(ERROR_KIND_INK_IMPRINTER, isError, ink) {}
};

class CInkEndorserItem : public CInkItem {
public:
    CInkEndorserItem(bool isError, IInkStatus* ink) : CInkItem(ERROR_KIND_INK_ENDORSER, isError, ink) {}
};

class CErrorList {
public:
    // Empty, worst level 0, no list window.
    explicit CErrorList(IWindowMessenger* messenger = nullptr) : m_messenger(messenger) {}
    CErrorList(const CErrorList&) = delete;
    CErrorList& operator=(const CErrorList&) = delete;

    void SetMessenger(IWindowMessenger* messenger) { m_messenger = messenger; }

    // Takes the item, replacing an item of the same kind, in urgency order; works out the worst
    // level and tells the list window.
    void Add(std::unique_ptr<CErrorItem> item);
    // Refreshes every item and drops the resolved ones; works out the worst level and tells the
    // list window when an item went.
    void Update();
    // The ink handling: for a new ink level `percent` of `kind`, an item when it is at most
    // kInkWarningPercent (an error at 0 %), then Update.
    void OnInkLevel(std::int32_t kind, std::int32_t percent, IInkStatus* ink);

    // 0 nothing to show, 1 warnings only, 2 at least one error.
    std::int32_t GetWorstLevel() const { return m_worstLevel; }
    void SetListWindow(HWND window) { m_listWindow = window; }
    HWND GetListWindow() const { return m_listWindow; }

    const std::list<std::unique_ptr<CErrorItem>>& Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }

private:
    void WorkOutWorstLevel();
    void NotifyListWindow();

    std::int32_t m_worstLevel = 0;
    HWND m_listWindow = 0;
    std::list<std::unique_ptr<CErrorItem>> m_items;
    IWindowMessenger* m_messenger;
};
