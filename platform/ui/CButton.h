#pragma once

// The platform's push button (class "BUTTON"), plain (BS_PUSHBUTTON) or owner-drawn
// (BS_OWNERDRAW):
// - a touch-down (or a double tap) captures the touch and shows the pushed state; moving off the
//   button shows it released, moving back pushed again;
// - releasing the touch ends the capture and, when it is released over the button, sends
//   WM_COMMAND with BN_CLICKED (0) and the button's identifier to the parent, synchronously;
// - an owner-drawn button asks for drawing through DrawItem: ODA_DRAWENTIRE when it is painted,
//   ODA_SELECT at once when its pushed state changes, with ODS_SELECTED while pushed and
//   ODS_DISABLED | ODS_GRAYED while disabled; enabling and disabling repaint it;
// - a plain button fills its face with the brush that the parent answers to WM_CTLCOLORBTN
//   (the parent also sets the text colour) and centres its text in its font (WM_SETFONT).
// A disabled button takes no touches (they go to its parent).

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CControl.h"
#include "platform/ui/WindowStructs.h"

namespace platform {

class CDC;

class CButton : public CControl {
public:
    // `style`: BS_* and WS_* bits; WS_CHILD is always added. `rect` in the parent's client area.
    [[nodiscard]] bool Create(WStringView text, DWORD style, const RECT& rect, HWND parent, UINT id);

    bool IsPushed() const { return m_pushed; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The owner-draw request; sends WM_DRAWITEM to the parent unless a derived class draws.
    virtual void DrawItem(const DRAWITEMSTRUCT& item);

protected:
    bool IsOwnerDraw() const;
    void SetPushed(bool pushed);
    void OnEnabled(bool enabled) override;

private:
    void Draw(CDC& dc, UINT action);
    void PaintPlain(CDC& dc);

    bool m_pushed = false;
};

}  // namespace platform
