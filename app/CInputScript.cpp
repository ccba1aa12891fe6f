/*
 * Plays a text script into the headless display from the timer of a hidden window. Load fills the
 * list of lines, Start makes the window and its timer, and a tick enters Run, which checks a
 * pending wait or hands the current line to RunLine. The Step that comes back decides whether Run
 * goes on, ends the tick, or stays on the line until its wait is over. Load must come before
 * Start: with no lines, the first tick posts the quit message.
 */
#include "app/CInputScript.h"

#include "platform/display/CHeadlessDisplay.h"
#include "platform/text/Encoding.h"
#include "platform/ui/WindowApi.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

namespace {

// Digits and letters use their upper-case ASCII code as the key code, so "a" and "A" both give
// 0x41. Longer names must match the table's case: "enter" gives nothing.
std::optional<UINT> KeyOf(const std::string& name)
{
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= '0' && c <= '9') {
            return UINT(c);
        }
        if (c >= 'a' && c <= 'z') {
            return UINT(c - 'a' + 'A');
        }
        if (c >= 'A' && c <= 'Z') {
            return UINT(c);
        }
    }
    static const struct {
        const char* name;
        UINT vk;
    } kKeys[] = {{"F1", 0x70},     {"F2", 0x71},    {"F3", 0x72},   {"Back", 0x08},   {"Enter", 0x0D},
                 {"Escape", 0x1B}, {"Space", 0x20}, {"Tab", 0x09},  {"Delete", 0x2E}, {"Left", 0x25},
                 {"Up", 0x26},     {"Right", 0x27}, {"Down", 0x28}, {"Home", 0x24},   {"End", 0x23}};
    for (const auto& key : kKeys) {
        if (name == key.name) {
            return key.vk;
        }
    }
    return std::nullopt;
}

// A visible window (top-level or child) with the text.
bool HasVisibleWindow(HWND parent, WStringView text)
{
    for (HWND window = parent == 0 ? platform::GetTopWindow(0) : platform::GetWindow(parent, GW_CHILD); window != 0;
         window = platform::GetWindow(window, GW_HWNDNEXT)) {
        // A hidden window is passed over together with its children, so a text below a hidden
        // parent does not end a wait.
        if (!platform::IsWindowVisible(window)) {
            continue;
        }
        if (platform::GetWindowText(window) == text || HasVisibleWindow(window, text)) {
            return true;
        }
    }
    return false;
}

// A "wait-for" line after its command: the window text (blanks inside it kept) and the limit.
// The last word is the limit when it is a number and a text comes before it; a text that ends in
// a number is therefore written with its limit.
struct WaitForLine {
    std::string text;
    std::int64_t limitMs = CInputScript::kDefaultWaitForMs;
};

std::optional<WaitForLine> ParseWaitFor(std::string_view rest)
{
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = rest.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // A non-blank was found above, so a last one exists too; with the end trimmed, the word after
    // the last blank is never empty.
    rest = rest.substr(first, rest.find_last_not_of(kBlanks) - first + 1);
    WaitForLine line;
    line.text = std::string(rest);
    const std::size_t blank = rest.find_last_of(kBlanks);
    // A single word is the text even when it is a number: "42" waits for a window "42" with the
    // default limit.
    if (blank == std::string_view::npos) {
        return line;
    }
    const std::string_view last = rest.substr(blank + 1);
    std::int64_t limit = 0;
    // The digit test is needed because from_chars alone would read "10s" as 10 and accept a minus
    // sign. A number too big for 64 bits fails the conversion and stays part of the text. "Main
    // Wnd 200" gives the text "Main Wnd" and 200 ms.
    if (last.find_first_not_of("0123456789") == std::string_view::npos &&
        std::from_chars(last.data(), last.data() + last.size(), limit).ec == std::errc()) {
        line.text = std::string(rest.substr(0, rest.find_last_not_of(kBlanks, blank) + 1));
        line.limitMs = limit;
    }
    return line;
}

}  // namespace

CInputScript::CInputScript(platform::CHeadlessDisplay& display, Clock::time_point started)
    : m_display(display), m_started(started)
{
}

CInputScript::~CInputScript()
{
    if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
}

// Keeps the lines unparsed, blank and comment lines too, so a bad command shows only when Run
// reaches it, and the reported line numbers match the file.
bool CInputScript::Load(const std::string& hostPath, std::string& error)
{
    std::ifstream file(hostPath);
    if (!file) {
        error = "cannot read the script '" + hostPath + "'";
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        m_lines.push_back(line);
    }
    return true;
}

bool CInputScript::Start()
{
    // Registered with every window system (again with the same class is no failure).
    const bool registered = platform::RegisterClass(platform::WindowClass{u"InputScript", 0, nullptr});
    if (!registered || !CreateEx(0, u"InputScript", u"InputScript", WS_POPUP, 0, 0, 0, 0, 0, 0)) {
        return false;
    }
    return platform::SetTimer(GetSafeHwnd(), kTimerId, kTickMs) != 0;
}

LRESULT CInputScript::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kTimerId) {
        Run();
        return 0;
    }
    return DefWindowProc(message, wParam, lParam);
}

std::int64_t CInputScript::MsSinceStart() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_started).count();
}

void CInputScript::Run()
{
    if (m_finished) {
        return;
    }
    if (m_waiting) {
        // The window is looked for before the clock is read, so a text seen on the first tick
        // after the limit still counts. For "wait" and "hold" the text is empty, and the passing
        // of the time is their success.
        const bool found = !m_waitText.empty() && HasVisibleWindow(0, platform::Utf8ToWide(m_waitText));
        if (found) {
            std::printf("ok %s %lld\n", m_waitText.c_str(), static_cast<long long>(MsSinceStart()));
            std::fflush(stdout);
        } else if (Clock::now() < m_until) {
            return;
        } else if (!m_waitText.empty()) {
            Fail("no visible window \"" + m_waitText + "\" in time");
            return;
        }
        // A hold ends here, at the point where it went down; the next line then runs in this same
        // tick.
        if (m_holdPending) {
            m_holdPending = false;
            m_display.TouchUp(m_holdAt.x, m_holdAt.y);
        }
        m_waiting = false;
        m_waitText.clear();
        ++m_next;
    }
    // One input command per tick, so the loop handles what it caused before the next line.
    while (m_next < m_lines.size()) {
        const Step step = RunLine(m_lines[m_next]);
        // A failed screenshot or dump comes back as Next, so m_failed is what stops the loop then;
        // Fail has already called End.
        if (step == Step::Wait || m_failed) {
            return;
        }
        ++m_next;
        if (step == Step::Done) {
            return;
        }
    }
    End();
}

CInputScript::Step CInputScript::RunLine(const std::string& line)
{
    std::istringstream in(line);
    std::string command;
    if (!(in >> command) || command[0] == '#') {
        return Step::Next;
    }
    const auto waitFor = [this](std::int64_t ms, std::string text) {
        m_waiting = true;
        m_waitText = std::move(text);
        m_until = Clock::now() + std::chrono::milliseconds(ms);
        return Step::Wait;
    };
    int x = 0;
    int y = 0;
    std::int64_t ms = 0;
    // When the numbers cannot be read, no later branch matches and the line reaches the last Fail:
    // "tap 10" is reported as a command that cannot be read.
    if (command == "tap" && in >> x >> y) {
        m_display.Tap(x, y);
        return Step::Done;
    }
    if (command == "hold" && in >> x >> y >> ms) {
        m_display.TouchDown(x, y);
        m_holdPending = true;
        m_holdAt = POINT{x, y};
        return waitFor(ms, {});
    }
    if (command == "key") {
        std::string name;
        in >> name;
        const std::optional<UINT> vk = KeyOf(name);
        if (!vk) {
            Fail("unknown key \"" + name + "\"");
            return Step::Done;
        }
        m_display.KeyDown(*vk);
        m_display.KeyUp(*vk);
        return Step::Done;
    }
    if (command == "wait" && in >> ms) {
        return waitFor(ms, {});
    }
    if (command == "wait-for") {
        std::string rest;
        std::getline(in, rest);
        std::optional<WaitForLine> wait = ParseWaitFor(rest);
        if (!wait) {
            Fail("wait-for needs a window text");
            return Step::Done;
        }
        return waitFor(wait->limitMs, std::move(wait->text));
    }
    // Neither command sends input, so the next line may follow in the same tick. The path ends at
    // the first blank.
    if (command == "screenshot" || command == "dump") {
        std::string path;
        in >> path;
        bool ok = !path.empty();
        if (ok && command == "screenshot") {
            ok = m_display.SaveScreenshot(path);
        } else if (ok) {
            std::ofstream out(path);
            out << m_display.DumpWindowTree();
            ok = bool(out);
        }
        if (!ok) {
            Fail("cannot write \"" + path + "\"");
        }
        return Step::Next;
    }
    Fail("cannot read the command");
    return Step::Done;
}

void CInputScript::Fail(const std::string& reason)
{
    std::fprintf(stderr, "script line %zu: %s: %s\n", m_next + 1,
                 m_next < m_lines.size() ? m_lines[m_next].c_str() : "", reason.c_str());
    m_failed = true;
    End();
}

// Quits with 0 even after a failure; main asks Failed() and turns that into exit code 1.
void CInputScript::End()
{
    m_finished = true;
    (void)platform::KillTimer(GetSafeHwnd(), kTimerId);
    // The same orderly end as the scanner's "Z_QUIT".
    (void)platform::PostQuitMessage(0);
}
