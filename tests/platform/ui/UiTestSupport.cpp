/*
 * Supplies the shared base of the window tests: a window that logs the messages it receives and a
 * fixture that registers its class. A message first goes to the log, then to the test's onMessage
 * handler, and to the default handling only if that handler declines it. The log holds readable
 * names, so a test can compare whole sequences as text.
 */
#include "platform/ui/UiTestSupport.h"

#include <algorithm>
#include <cstdio>

namespace uitest {

// Searches the table and falls back to at least four hex digits, so an unlisted message still has
// a stable name: WM_USER + 1 becomes "0x0401".
std::string MessageName(UINT message)
{
    struct Name {
        UINT message;
        const char* name;
    };
    static constexpr Name kNames[] = {
        {WM_NULL, "WM_NULL"},
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_DRAWITEM, "WM_DRAWITEM"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"},
        {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
        {WM_CTLCOLORLISTBOX, "WM_CTLCOLORLISTBOX"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_USER, "WM_USER"},
    };
    for (const Name& n : kNames) {
        if (n.message == message)
            return n.name;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(message));
    return text;
}

CTestWindow::CTestWindow(std::string name, Log* log, std::vector<UINT> recorded)
    : m_name(std::move(name)), m_log(log), m_recorded(std::move(recorded))
{
}

bool CTestWindow::Make(DWORD style, RECT rect, HWND parent, DWORD exStyle, UINT id)
{
    return CreateEx(exStyle, u"TestWnd", platform::Widen(m_name), style, rect.left, rect.top, platform::RectWidth(rect),
                    platform::RectHeight(rect), parent, id);
}

LRESULT CTestWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a log nothing is recorded; with an empty list every message is. The entry comes
    // before the handler, so anything the handler causes is logged after it.
    if (m_log != nullptr &&
        (m_recorded.empty() || std::find(m_recorded.begin(), m_recorded.end(), message) != m_recorded.end()))
        m_log->push_back(m_name + ":" + MessageName(message));
    LRESULT result = 0;
    // true means that the handler has answered and result is returned; false discards result.
    if (onMessage && onMessage(message, wParam, lParam, result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

void CTestWindow::PostNcDestroy()
{
    // Logged whatever the list of recorded messages holds, so an expected log must allow for this
    // entry when a window is destroyed.
    if (m_log != nullptr)
        m_log->push_back(m_name + ":PostNcDestroy");
    if (onPostNcDestroy)
        onPostNcDestroy();
}

// Registers the class that Make asks for by name, so it must run before a test creates its first
// window. EXPECT is used because ASSERT needs a plain return, which a constructor doesn't allow.
UiTest::UiTest()
{
    EXPECT_TRUE(m_ui.IsRunning());
    EXPECT_TRUE(platform::RegisterClass(platform::WindowClass{u"TestWnd", UINT(CS_DBLCLKS), nullptr}));
}

UiTest::~UiTest() = default;

}  // namespace uitest
