// The input script's wait-for over a headless window system on virtual time: window texts of one
// word and of several, with and without the limit.

#include "app/CInputScript.h"

#include "platform/display/CHeadlessDisplay.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/CWindow.h"
#include "platform/ui/WindowApi.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Runs the one-line script over visible windows titled "PageMainIdle", "Funktion wählen" and
// "Seite 2"; true when it ended without a failing line.
bool Runs(const std::string& line)
{
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "input.script").string();
    std::ofstream(path) << line << "\n";
    platform::CHeadlessDisplay display{platform::CHeadlessDisplay::Time::Virtual, 0};
    platform::CUiSystem ui{display};
    EXPECT_TRUE(platform::RegisterClass(platform::WindowClass{u"Shown", 0, nullptr}));
    std::array<platform::CWindow, 3> windows;
    const std::array<const char16_t*, 3> texts{u"PageMainIdle", u"Funktion wählen", u"Seite 2"};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_TRUE(windows[i].CreateEx(0, u"Shown", texts[i], WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0));
    }
    CInputScript script(display, CInputScript::Clock::now());
    std::string error;
    EXPECT_TRUE(script.Load(path, error)) << error;
    EXPECT_TRUE(script.Start());
    for (int tick = 0; tick < 100 && !script.Finished(); ++tick) {
        display.AdvanceTime(CInputScript::kTickMs);
        if (!platform::PumpMessages()) {
            break;
        }
    }
    EXPECT_TRUE(script.Finished()) << line;
    return script.Finished() && !script.Failed();
}

// A limit of 0 fails at the first look, so a line that passes found its window there.
TEST(InputScriptTest, WaitForTakesAWindowTextWithBlanksAndALastNumberAsItsLimit)
{
    const struct {
        const char* line;
        bool passes;
    } cases[] = {
        {"wait-for PageMainIdle", true},  // one word, the default limit
        {"wait-for PageMainIdle 0", true},
        {"wait-for Funktion wählen", true},
        {"wait-for Funktion wählen 0", true},
        {"wait-for \t Funktion wählen  0 ", true},
        {"wait-for Seite 2 0", true},  // a text ending in a number, with its limit
        {"wait-for Seite 0", false},   // a word of a text is not the text
        {"wait-for Funktion 0", false},
        {"wait-for", false},
        {"wait-for   ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Runs(c.line), c.passes) << c.line;
    }
}

}  // namespace
