#pragma once

// The headless input script of "--script FILE": one command a line, run on the user-interface
// thread between messages (a 5 ms window timer), never blocking the loop.
//
//   tap X Y              a touch down and up at the screen point
//   hold X Y MS          a touch held for MS milliseconds
//   key NAME             F1 to F3, a digit, a letter, or Back, Enter, Escape, Space, Tab, Delete,
//                        Left, Right, Up, Down, Home, End
//   wait MS              a pause
//   wait-for TEXT [MS]   until a visible window has the text (5000 ms by default); prints
//                        "ok <text> <ms since start>", fails when MS pass first. The text may
//                        hold blanks; a last word that is a number is MS (so a text ending in a
//                        number needs its MS written)
//   screenshot FILE      the screen as a PNG file (host path)
//   dump FILE            the window tree as text (host path)
//
// Empty lines and lines starting with "#" are skipped. At the end the program is told to end
// as on "Z_QUIT"; a failing line is reported on standard error first and makes the exit code 1.

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CWindow.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class CHeadlessDisplay;
}

class CInputScript final : public platform::CWindow {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr UINT kTimerId = 1;
    static constexpr UINT kTickMs = 5;
    static constexpr std::int32_t kDefaultWaitForMs = 5000;

    // `started`: the program's start, from which the "ok" lines count.
    CInputScript(platform::CHeadlessDisplay& display, Clock::time_point started);
    ~CInputScript() override;

    // Reads the script; false with `error` when the file cannot be read.
    [[nodiscard]] bool Load(const std::string& hostPath, std::string& error);
    // Makes the hidden window whose timer runs the script.
    [[nodiscard]] bool Start();

    bool Failed() const { return m_failed; }
    bool Finished() const { return m_finished; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class Step {
        Next,
        Wait,
        Done
    };
    void Run();
    Step RunLine(const std::string& line);
    void Fail(const std::string& reason);
    void End();
    std::int64_t MsSinceStart() const;

    platform::CHeadlessDisplay& m_display;
    Clock::time_point m_started;
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
    // The line that waits, and until when.
    bool m_waiting = false;
    Clock::time_point m_until{};
    std::string m_waitText;
    bool m_holdPending = false;
    POINT m_holdAt{};
    bool m_failed = false;
    bool m_finished = false;
};
