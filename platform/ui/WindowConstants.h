/*
 * Gives the window code its numeric vocabulary and the helpers that pack two 16-bit values into
 * one message parameter and take them apart again. The values are those of Win32, so they must not
 * be renumbered, and several groups rely on arithmetic or bit masks between their members. Flags
 * within one group are combined with OR, but some groups hold plain numbers under a mask, which
 * have to be compared after masking. The same number can recur in different groups, so a value has
 * meaning only together with the field it is stored in.
 */
#pragma once

// The Win32 message numbers, styles, flags and codes that the system's user-interface code uses,
// with their usual names and values (WindowTypes.h holds the scalar types and the first few).

#include "platform/ui/WindowTypes.h"

#include <cstdint>

using UINT_PTR = std::uintptr_t;

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
// Made by the message queue when no posted or input message waits and a window has an invalid
// area. Like WM_MOUSEMOVE, it does not restart idle work.
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
// Sent by RunModalLoop to the dialog's parent at the start of an idle period, with the dialog's
// handle in lParam.
inline constexpr UINT WM_ENTERIDLE = 0x0121;
// This value up to WM_CTLCOLORSTATIC must stay consecutive and in the order of the CTLCOLOR_
// types: 0x0132 + 6 gives 0x0138, the static control's message.
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// When several touch moves wait in a row, the queue delivers only the last, so handlers must not
// expect every step of a path.
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
// Private messages start here; lower numbers belong to the system.
inline constexpr UINT WM_USER = 0x0400;

// The colour types of the WM_CTLCOLOR* family: message = WM_CTLCOLORMSGBOX + type.
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is zero and cannot be tested as a bit; a window is overlapped when neither this
// bit nor WS_CHILD is set.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;

// Extended window styles.
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
// The same bit as WS_CLIPSIBLINGS, without conflict because extended styles are kept in a word of
// their own.
inline constexpr DWORD WS_EX_NOANIMATION = 0x04000000;

// Class styles.
inline constexpr UINT CS_DBLCLKS = 0x0008;

// Positioning flags of SetWindowPos.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
// Makes SetWindowPos ignore its insertAfter argument, where a plain 0 would mean HWND_TOP.
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;

// "Insert after" values of SetWindowPos.
inline constexpr HWND HWND_TOP = 0;
// These markers share the number space of window handles, so no real window may be given one of
// their values.
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = 0xFFFFFFFF;
inline constexpr HWND HWND_NOTOPMOST = 0xFFFFFFFE;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;

// GetWindow relations.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// Mouse key state in the word parameter of touch messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr LRESULT HTCLIENT = 1;

// Buttons.
inline constexpr DWORD BS_PUSHBUTTON = 0x00000000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
inline constexpr DWORD BS_OWNERDRAW = 0x0000000B;
// The button type is a number in the low four bits, not a set of flags. BS_OWNERDRAW (0x0B)
// contains the bit of BS_DEFPUSHBUTTON (0x01), so mask first and then compare for equality.
inline constexpr DWORD BS_TYPEMASK = 0x0000000F;
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr LRESULT BST_PUSHED = 0x0004;

// Owner draw.
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
// State bits, which can be combined: selected with focus is 0x0011. They are not interchangeable
// with the ODA_ actions, where selection is 0x0002.
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;

// Static controls.
inline constexpr DWORD SS_LEFT = 0x00000000;
inline constexpr DWORD SS_CENTER = 0x00000001;
inline constexpr DWORD SS_RIGHT = 0x00000002;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x0000000C;
// Covers the alignment type only; the SS_ flags that follow lie outside it. A style of 0x0202
// masks to 2, SS_RIGHT, with SS_CENTERIMAGE still set beside it.
inline constexpr DWORD SS_TYPEMASK = 0x0000001F;
inline constexpr DWORD SS_NOPREFIX = 0x00000080;
inline constexpr DWORD SS_CENTERIMAGE = 0x00000200;

// List boxes.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
// Negative because 0 is a valid index and a valid count; test for it before using a result as
// either.
inline constexpr LRESULT LB_ERR = -1;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;

// Virtual keys.
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
// The Alt key.
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
// Page Up, with VK_NEXT as Page Down.
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;

// Modal loop flags.
inline constexpr DWORD MLF_NOIDLEMSG = 0x0001;
// RunModalLoop then never calls the OnIdle hook and sleeps after one idle pass.
inline constexpr DWORD MLF_NOKICKIDLE = 0x0002;
// RunModalLoop shows the window when the queue first runs empty, so the messages already waiting
// are handled before it appears. It has no effect on a window that is already visible.
inline constexpr DWORD MLF_SHOWONIDLE = 0x0004;
inline constexpr WPARAM MSGF_DIALOGBOX = 0;

// PeekMessage.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// Packing of message parameters.
constexpr LPARAM MakeLParam(int low, int high)
{
    // Each half is cut to 16 bits first; otherwise the sign bits of a negative low value would
    // overwrite the high half. For (-5, 10) the halves are 0xFFFB and 0x000A, giving 0x000AFFFB,
    // from which PointX and PointY recover -5 and 10. Values beyond 16 bits wrap: 70000 is stored
    // as 4464.
    return LPARAM(std::uint32_t(std::uint16_t(low)) | (std::uint32_t(std::uint16_t(high)) << 16));
}
constexpr WPARAM MakeWParam(int low, int high)
{
    return WPARAM(std::uint32_t(std::uint16_t(low)) | (std::uint32_t(std::uint16_t(high)) << 16));
}
// The result is 0 to 65535, so a packed -5 reads back as 65531; use PointX and PointY for
// coordinates.
constexpr int LowWord(std::uintptr_t v) { return int(v & 0xFFFF); }
// The mask after the shift drops anything above bit 31 where the parameter is wider than 32 bits.
constexpr int HighWord(std::uintptr_t v) { return int((v >> 16) & 0xFFFF); }
// The signed coordinates of a touch message's long parameter.
constexpr int PointX(LPARAM lParam) { return int(std::int16_t(lParam & 0xFFFF)); }
// Going through int16_t restores the sign, which matters for a touch above or left of the client
// area.
constexpr int PointY(LPARAM lParam) { return int(std::int16_t((lParam >> 16) & 0xFFFF)); }
