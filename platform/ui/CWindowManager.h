#pragma once

// The window system behind WindowApi.h: the window table, the z-order, the message queue, timers,
// invalid regions and painting, input routing, capture, focus and the caret. One instance runs
// per CUiSystem. Its implementation is split by concern: WindowTable.cpp (creation, destruction,
// the tree and the z-order), WindowPaint.cpp (invalidation, contexts, clipping), WindowInput.cpp
// (touches, keys, capture, focus, caret), MessageQueue.cpp (posting, retrieval, timers, loops).
//
// Only Post, PostInput, IsAlive and the screen are used from other threads; the window table is
// changed only on the user-interface thread, under m_queueMutex, so other threads may look up a
// handle under the same lock.

#include "platform/gdi/CRegion.h"
#include "platform/ui/CScreen.h"
#include "platform/ui/IDisplayBackend.h"
#include "platform/ui/WindowApi.h"

#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

class CWindow;

class CWindowManager final : public IInputSink {
public:
    explicit CWindowManager(IDisplayBackend& display);
    ~CWindowManager() override;
    CWindowManager(const CWindowManager&) = delete;
    CWindowManager& operator=(const CWindowManager&) = delete;

    // ---- any thread ----
    bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PostInput(const InputEvent& event) override;
    bool IsAlive(HWND window) const;
    bool IsUiThread() const { return std::this_thread::get_id() == m_uiThread; }
    const std::shared_ptr<CScreen>& Screen() const { return m_screen; }
    IDisplayBackend& Display() { return m_display; }

    // ---- user-interface thread ----
    bool RegisterClass(const WindowClass& windowClass);
    bool Create(CWindow& object, DWORD exStyle, WStringView className, WStringView text, DWORD style, int x, int y,
                int cx, int cy, HWND parent, UINT id, void* param);
    bool Destroy(HWND window);
    void DestroyAll();
    CWindow* Object(HWND window) const;
    LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool SetPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    bool Show(HWND window, int command);
    bool Enable(HWND window, bool enable);
    bool IsEnabled(HWND window) const;
    bool IsVisible(HWND window) const;
    HWND Parent(HWND window) const;
    HWND Relation(HWND window, UINT relation) const;
    HWND TopChild(HWND parent) const;
    HWND DlgItem(HWND parent, int id) const;
    int CtrlId(HWND window) const;
    DWORD Style(HWND window) const;
    DWORD ExStyle(HWND window) const;
    DWORD ModifyStyle(HWND window, DWORD remove, DWORD add);
    bool WindowRect(HWND window, RECT& rect) const;
    bool ClientRect(HWND window, RECT& rect) const;
    bool ClientToScreen(HWND window, POINT& point) const;
    bool ScreenToClient(HWND window, POINT& point) const;
    bool SetText(HWND window, WStringView text);
    WString Text(HWND window) const;
    bool ClassStyle(HWND window, UINT& style) const;

    HWND SetCapture(HWND window);
    bool ReleaseCapture();
    HWND Capture() const { return m_capture; }
    HWND SetFocus(HWND window);
    HWND Focus() const { return m_focus; }

    UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs);
    bool KillTimer(HWND window, UINT_PTR id);

    bool Invalidate(HWND window, const RECT* rect, bool erase);
    bool Validate(HWND window, const RECT* rect);
    bool UpdateRect(HWND window, RECT* rect) const;
    bool UpdateNow(HWND window);
    std::unique_ptr<CDC> WindowDC(HWND window, bool clientOnly);
    std::unique_ptr<CDC> BeginPaint(HWND window, PAINTSTRUCT& paint);
    void EndPaint(HWND window, const PAINTSTRUCT& paint);
    std::unique_ptr<CDC> ScreenDC();

    bool CreateCaret(HWND window, int width, int height);
    bool DestroyCaret();
    bool SetCaretPos(int x, int y);
    bool ShowCaret(HWND window);
    bool HideCaret(HWND window);

    void SetHooks(IMessageHooks* hooks) { m_hooks = hooks; }
    IMessageHooks* Hooks() const { return m_hooks; }
    bool Get(MSG& msg);
    bool Peek(MSG& msg, bool remove);
    LRESULT Dispatch(const MSG& msg);
    bool IsMessageWaiting();
    DWORD MessageTime() const { return m_messageTime; }
    int RunMainLoop();
    bool Pump();
    int RunModalLoop(CWindow& window, DWORD flags);

    std::string DescribeTree() const;

private:
    struct Record {
        HWND hwnd = 0;
        CWindow* object = nullptr;
        WString className;
        UINT classStyle = 0;
        const CBrush* background = nullptr;
        DWORD style = 0;
        DWORD exStyle = 0;
        UINT id = 0;
        WString text;
        RECT rect{};  // window rectangle in the parent's client coordinates (screen: top-level)
        HWND parent = 0;
        HWND owner = 0;
        std::vector<HWND> children;  // top of the z-order first
        CRegion update;              // client coordinates
        bool erase = false;
        bool destroying = false;
    };
    struct QueueEntry {
        bool isInput = false;
        MSG msg;
        InputEvent input;
    };
    struct Timer {
        HWND window = 0;
        UINT_PTR id = 0;
        UINT elapse = 1;
        DWORD due = 0;
    };
    struct Caret {
        HWND owner = 0;
        int width = 0;
        int height = 0;
        POINT pos{};
        int hideCount = 1;
    };

    Record* Find(HWND window) const;
    std::vector<HWND>& Siblings(const Record& r);
    HWND TopLevelOf(HWND window) const;
    bool IsVisibleRecord(const Record& r) const;
    int BorderWidth(const Record& r) const { return (r.style & WS_BORDER) ? 1 : 0; }
    POINT ClientOrigin(const Record& r) const;  // screen position of the client area's (0, 0)
    RECT ScreenRect(const Record& r) const;     // window rectangle on the screen
    RECT ClientSize(const Record& r) const;

    // z-order
    void InsertTopLevel(HWND window);
    void PlaceInZOrder(Record& r, HWND insertAfter, bool moveOwned);
    void KeepOwnedAboveOwners();
    bool IsOwnedBy(HWND window, HWND owner) const;

    // destruction
    void CollectSubtree(HWND window, std::vector<HWND>& out) const;
    void SendDestroy(HWND window);
    void FinalDestroy(HWND window);

    // painting
    CRegion VisibleRegion(const Record& r, bool clientOnly) const;
    void InvalidateRecord(Record& r, const CRegion& area, bool erase);
    void InvalidateScreenArea(const CRegion& area, HWND below, HWND parent);
    void ExposeArea(const CRegion& area, HWND window);
    HWND FindWindowToPaint() const;
    void PaintWindow(HWND window);
    void DrawBorder(const Record& r);
    void RefreshCaret();

    // input
    bool TranslateInput(const QueueEntry& entry, MSG& msg);
    HWND HitTest(POINT screenPoint) const;
    HWND HitTestChildren(const Record& r, POINT screenPoint) const;

    // queue
    // `timersDueBy`: only timers due by that tick count (nullptr: by now).
    bool TakeMessage(MSG& msg, bool remove, const DWORD* timersDueBy);
    std::int32_t TimeToNextTimer() const;
    void Wait();
    void DropMessagesFor(HWND window);

    IDisplayBackend& m_display;
    std::shared_ptr<CScreen> m_screen;
    std::thread::id m_uiThread;

    mutable std::mutex m_queueMutex;  // guards m_queue and the membership of m_windows
    std::deque<QueueEntry> m_queue;
    std::unordered_map<HWND, std::unique_ptr<Record>> m_windows;
    HWND m_nextHandle = 0x00010004;

    std::vector<WindowClass> m_classes;
    std::vector<HWND> m_topLevel;  // top of the z-order first
    std::vector<Timer> m_timers;
    HWND m_capture = 0;
    HWND m_focus = 0;
    Caret m_caret;
    IMessageHooks* m_hooks = nullptr;
    DWORD m_messageTime = 0;
    HWND m_lastDownWindow = 0;
    DWORD m_lastDownTime = 0;
    POINT m_lastDownPoint{};
    bool m_lastDownWasDouble = false;
};

}  // namespace platform
