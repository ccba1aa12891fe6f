// The display back-ends: the headless display's virtual time and screenshots, the SDL back-end's
// keys and input, and the choice between them.

#include "platform/display/CHeadlessDisplay.h"
#include "platform/display/CSdlDisplay.h"
#include "platform/display/DisplaySelection.h"
#include "platform/display/SdlKeyMap.h"
#include "platform/sys/Clock.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/CWindow.h"
#include "platform/ui/WindowApi.h"

#include "support/TempRoot.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <thread>
#include <vector>

using namespace platform;

namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The pixels of an 8-bit RGB PNG file, row by row (empty when it cannot be read).
std::vector<Rgb> ReadPng(const std::string& path, int& width, int& height)
{
    png_image image{};
    // libpng refuses to read through a png_image whose version is not set, so this comes before
    // the first call.
    image.version = PNG_IMAGE_VERSION;
    std::vector<Rgb> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return pixels;
    // The format goes in between the two read calls: libpng then converts to three bytes a pixel
    // whatever the file stores, and PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    // The row stride of 0 means rows without padding, which lets the loop below walk the buffer as
    // one run of triples. The caller's width and height are set only after this succeeds, so a
    // failed read leaves them as they were.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return pixels;
    width = int(image.width);
    height = int(image.height);
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.push_back(Rgb{bytes[i], bytes[i + 1], bytes[i + 2]});
    return pixels;
}

TEST(DisplayHeadlessTest, ScreenshotKeepsThePixelLayout)
{
    TempRoot root;
    ASSERT_TRUE(root.Valid());
    CHeadlessDisplay display;
    CUiSystem ui(display);
    ASSERT_TRUE(RegisterClass(WindowClass{u"Shot", 0, nullptr}));
    CWindow window;
    ASSERT_TRUE(window.CreateEx(0, u"Shot", u"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0));
    struct Probe {
        int x, y;
        Pixel pixel;
        Rgb expected;
    };
    // Each pixel holds three 5-bit channels, widened to 8 bits in the PNG. For 0x4210 each channel
    // is 16, and 16 * 255 / 31 rounds to 132; for 0x0001 red is 1, which gives 8. The first and
    // last pixels of the screen are among the probes, so a shifted or flipped picture fails.
    const Probe probes[] = {
        {0, 0, 0x001F, {255, 0, 0}},                                           // red in the low bits
        {1, 0, 0x03E0, {0, 255, 0}},         {2, 0, 0x7C00, {0, 0, 255}},      // blue in the high bits
        {639, 479, 0x7FFF, {255, 255, 255}}, {3, 0, 0x4210, {132, 132, 132}},  // 16 of 31 in each channel
        {4, 0, 0x0001, {8, 0, 0}},
    };
    {
        auto dc = GetScreenDC();
        for (const Probe& p : probes)
            dc->SetPixel(p.x, p.y, PixelToColor(p.pixel));
    }
    // The caret is a single pixel at a place that no probe uses, so the probes keep their colours
    // while the screenshot must still include it.
    ASSERT_TRUE(CreateCaret(window.GetSafeHwnd(), 1, 1));
    ASSERT_TRUE(SetCaretPos(10, 10));
    ASSERT_TRUE(ShowCaret(window.GetSafeHwnd()));
    const std::string path = root.HostPath() + "/screen.png";
    ASSERT_TRUE(display.SaveScreenshot(path));
    int width = 0;
    int height = 0;
    const std::vector<Rgb> pixels = ReadPng(path, width, height);
    // These checks also guard the indexing below: an unreadable file gives an empty vector, and
    // the test returns here because both sizes are still 0.
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    // Pixels are stored row by row, so (639, 479) is at 479 * 640 + 639 = 307199, the last of the
    // 307200.
    for (const Probe& p : probes)
        EXPECT_EQ(pixels[std::size_t(p.y * 640 + p.x)], p.expected) << p.x << "," << p.y;
    EXPECT_EQ(pixels[10 * 640 + 10], (Rgb{255, 255, 255}));  // the caret, inverted over black
    EXPECT_FALSE(display.SaveScreenshot(root.HostPath() + "/no/such/folder/x.png"));
}

TEST(DisplayHeadlessTest, VirtualTimeJumpsToTheDeadlineUnlessWoken)
{
    // The clock starts 16 ticks before the 32-bit counter wraps. A wait of 50 uses those 16 to
    // reach zero and then 34 more, which is 0x22.
    CHeadlessDisplay display(CHeadlessDisplay::Time::Virtual, 0xFFFFFFF0u);
    EXPECT_TRUE(display.IsVirtualTime());
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    display.WaitForEvents(50);
    EXPECT_EQ(GetTickCount(), 0x22u);  // wrapped
    // A wake-up given while nobody waits is kept for the next wait, which then returns without
    // moving the clock.
    display.Wake();
    display.WaitForEvents(50);  // the wake-up ends the wait first
    EXPECT_EQ(GetTickCount(), 0x22u);
    display.AdvanceTime(8);
    EXPECT_EQ(GetTickCount(), 0x2Au);
    // The difference is right across the wrap: 50 from the wait and 8 from the advance make 58, or
    // 0x3A.
    EXPECT_EQ(TickDiff(GetTickCount(), 0xFFFFFFF0u), 0x3A);

    // Waiting for a wake-up in real time leaves the virtual clock alone, woken or not.
    EXPECT_FALSE(display.WaitForWake(1));
    // The thread may call Wake before or after the wait below begins. Either order passes, because
    // a wake-up is remembered; the 10 seconds are only a limit for failure.
    std::thread poster([&display] { display.Wake(); });
    EXPECT_TRUE(display.WaitForWake(10000));
    poster.join();
    EXPECT_EQ(GetTickCount(), 0x2Au);
}

TEST(DisplaySdlKeyMapTest, PanelKeys)
{
    struct Case {
        int sdl;
        UINT vk;
    };
    // A result of 0 means that the key has no virtual key, as for F4, the left shift and the
    // keypad 5. Letters give their upper-case code, and both enter keys give the same one.
    const Case cases[] = {
        {SDLK_F1, 0x70},
        {SDLK_F2, 0x71},
        {SDLK_F3, 0x72},
        {SDLK_F4, 0},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_a, 'A'},
        {SDLK_z, 'Z'},
        {SDLK_BACKSPACE, VK_BACK},
        {SDLK_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_DELETE, VK_DELETE},
        {SDLK_LEFT, VK_LEFT},
        {SDLK_HOME, VK_HOME},
        {SDLK_END, VK_END},
        {SDLK_ESCAPE, VK_ESCAPE},
        {SDLK_SPACE, VK_SPACE},
        {SDLK_TAB, VK_TAB},
        {SDLK_LSHIFT, 0},
        {SDLK_KP_5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromSdlKey(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

// Sets an environment variable for one test and restores it.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive this object; the tests pass
    // literals.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    // Being a destructor, this also runs when a failed ASSERT or a skip leaves the test early, so
    // later tests do not inherit the setting.
    ~ScopedEnv()
    {
        if (m_old.empty())
            unsetenv(m_name);
        else
            setenv(m_name, m_old.c_str(), 1);
    }

private:
    const char* m_name;
    std::string m_old;
};

TEST(DisplaySelectionTest, OptionAndFallbackToHeadless)
{
    // Starting from the headless kind means that the first parse has to change the variable to
    // pass.
    DisplayKind kind = DisplayKind::Headless;
    EXPECT_TRUE(ParseDisplayKind("sdl", kind));
    EXPECT_EQ(kind, DisplayKind::Sdl);
    EXPECT_TRUE(ParseDisplayKind("headless", kind));
    EXPECT_EQ(kind, DisplayKind::Headless);
    // Names are matched with their case, and a refused name leaves the kind from the last good
    // parse in place.
    EXPECT_FALSE(ParseDisplayKind("SDL", kind));
    EXPECT_FALSE(ParseDisplayKind("", kind));
    EXPECT_EQ(kind, DisplayKind::Headless);

    // Without a usable display the program says so and runs headless.
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-video-driver");
    std::FILE* messages = std::tmpfile();
    ASSERT_NE(messages, nullptr);
    auto display = OpenDisplay(DisplayOptions{DisplayKind::Sdl, false}, messages);
    ASSERT_TRUE(display);
    EXPECT_NE(dynamic_cast<CHeadlessDisplay*>(display.get()), nullptr);
    // The stream was just written to, and C requires a repositioning call before the same stream
    // is read.
    std::rewind(messages);
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof line, messages), nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the line.
    EXPECT_EQ(std::string(line).rfind("No usable display (SDL: ", 0), 0u) << line;
    EXPECT_NE(std::string(line).find("running headless"), std::string::npos);
    std::fclose(messages);
    // Asking for the headless display directly works with no stream for messages.
    auto headless = OpenDisplay(DisplayOptions{DisplayKind::Headless, false}, nullptr);
    EXPECT_NE(dynamic_cast<CHeadlessDisplay*>(headless.get()), nullptr);
}

TEST(DisplaySdlTest, ConcurrentInputFromTheDisplayThreadReachesTheWindows)
{
    // SDL reads this variable when its video part starts, so it has to be set before Open. The
    // dummy driver needs no screen.
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    std::string error;
    auto display = CSdlDisplay::Open(CSdlDisplay::Options{}, error);
    if (!display)
        GTEST_SKIP() << "no SDL video driver for tests: " << error;
    CUiSystem ui(*display);
    ASSERT_TRUE(RegisterClass(WindowClass{u"Sdl", 0, GetStockBrush(BLACK_BRUSH)}));
    std::vector<UINT> received;
    // Notes a key press by its virtual key and a left button message by its own number, so one
    // vector shows both what arrived and in which order. Other messages go to the default handling
    // unrecorded.
    struct CRecorder final : CWindow {
        std::vector<UINT>* log = nullptr;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
                log->push_back(message == WM_KEYDOWN ? UINT(wParam) : message);
            return DefWindowProc(message, wParam, lParam);
        }
    } window;
    // Set before the window is created, so that the recorder has a vector from the first message
    // it could get.
    window.log = &received;
    ASSERT_TRUE(window.CreateEx(0, u"Sdl", u"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F1;
    // SDL copies the event into its queue and returns 1 when it was added; 0 would mean that a
    // filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 100;
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    // The display thread delivers them; wait generously for it.
    for (int i = 0; i < 500 && received.size() < 2; ++i) {
        // The wait returns on news or after 20 ms, and the pump then runs WindowProc on this
        // thread, so the vector needs no lock. The loop gives up after 500 rounds, about 10
        // seconds.
        display->WaitForEvents(20);
        EXPECT_TRUE(PumpMessages());
    }
    EXPECT_EQ(received, (std::vector<UINT>{VK_F1, WM_LBUTTONDOWN}));
    EXPECT_TRUE(IsTouchHeld());
    // Copying the press keeps the same button and position, so only the type differs.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    for (int i = 0; i < 500 && received.size() < 3; ++i) {
        display->WaitForEvents(20);
        EXPECT_TRUE(PumpMessages());
    }
    EXPECT_FALSE(IsTouchHeld());
    // The right mouse button counts as held too, without being a touch.
    SDL_Event right = down;
    right.button.button = SDL_BUTTON_RIGHT;
    ASSERT_EQ(SDL_PushEvent(&right), 1);
    // This loop does not pump messages: the held state has to change by the display thread's work
    // alone.
    for (int i = 0; i < 500 && !IsTouchHeld(); ++i)
        display->WaitForEvents(20);
    EXPECT_TRUE(IsTouchHeld());
    EXPECT_TRUE(PumpMessages());
    // Still three entries after pumping, so the right button was not turned into a left button
    // message.
    EXPECT_EQ(received.size(), 3u);
    // Drawing from this thread reaches the display thread's presentation without a message loop.
    auto dc = GetScreenDC();
    EXPECT_TRUE(dc->FillSolidRect(RECT{0, 0, 640, 480}, RGB(0, 0, 255)));
}

}  // namespace
