#pragma once

// A fake system for the command table's handlers (IScanHost) that records what they ask of it,
// and a fixture that drives the main program's link engine with it: frames go in as the scanner
// would send them, the panel's answers and follow-up requests come out. Each test has its own
// temporary storage root with the program folder and "\Temp\", a fixed clock and recorded posts.

#include "foundation/link/CLinkEngine.h"
#include "foundation/link/IScanHost.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/link/LinkTestSupport.h"
#include "support/FakeClock.h"
#include "support/RecordingPoster.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace handlertest {

struct FakeImage final : IScreenImage {
    FakeImage(int w = 0, int h = 0, bool m = false) : width(w), height(h), mask(m) {}
    int width = 0;
    int height = 0;
    bool mask = false;
    int Width() const override { return width; }
    int Height() const override { return height; }
    bool HasMask() const override { return mask; }
};

struct Drawing {
    int left = 0;
    int top = 0;
    std::vector<ScreenBlit> blits;
    bool operator==(const Drawing&) const = default;
};

class FakeScanHost final : public IScanHost {
public:
    AnswerValues values;
    // Images that LoadScreenImage finds, by path.
    std::map<WString, FakeImage> images;
    bool workerRunning = false;
    int sleepResult = 0;

    std::vector<std::pair<UINT, LPARAM>> posts;
    int quits = 0;
    int activity = 0;
    std::vector<std::int32_t> guardArms;
    int guardDisarms = 0;
    std::vector<std::pair<std::uint16_t, WString>> logged;
    int flushes = 0;
    std::vector<std::int32_t> models;
    std::vector<std::uint32_t> sleeps;
    std::vector<WString> loads;
    std::vector<Drawing> drawings;
    int dumps = 0;

    AnswerValues& Values() override { return values; }
    void PostToMainWindow(UINT id, LPARAM value) override { posts.emplace_back(id, value); }
    void PostQuitToMainWindow() override { ++quits; }
    void SignalActivity() override { ++activity; }
    void ArmImageGuard(std::int32_t ms) override { guardArms.push_back(ms); }
    void DisarmImageGuard() override { ++guardDisarms; }
    void AddLogText(std::uint16_t event, WStringView text) override { logged.emplace_back(event, WString(text)); }
    void FlushLog() override { ++flushes; }
    void SetScannerModel(std::int32_t flag) override { models.push_back(flag); }
    bool IsSettingsWorkerRunning() const override { return workerRunning; }
    int SleepOnLinkThread(std::uint32_t ms) override
    {
        sleeps.push_back(ms);
        return sleepResult;
    }
    std::unique_ptr<IScreenImage> LoadScreenImage(WStringView path) override
    {
        loads.emplace_back(path);
        const auto it = images.find(WString(path));
        return it == images.end() ? nullptr : std::make_unique<FakeImage>(it->second);
    }
    void DrawOnScreen(const IScreenImage&, int left, int top, std::span<const ScreenBlit> blits) override
    {
        drawings.push_back({left, top, {blits.begin(), blits.end()}});
    }
    void DumpImageCache() override { ++dumps; }
};

inline constexpr HWND kMainWnd = 0x101;

class HandlerTest : public ::testing::Test {
protected:
    HandlerTest() : m_clock(1000, platform::LocalTime{2024, 3, 5, 2, 9, 8, 7, 0}), m_engine(Options(), m_transport)
    {
        CFolderTable::Instance().SetProgramFolder(u"\\NandFlash\\Brindlewick\\", u"\\NandFlash\\");
        EXPECT_TRUE(m_root.MakeFolder(u"\\NandFlash\\Brindlewick\\Images"));
        EXPECT_TRUE(m_root.MakeFolder(u"\\Temp"));
        m_engine.Begin();
    }
    ~HandlerTest() override { CFolderTable::Instance().Clear(); }

    // The scanner sends one frame (without LF and CR); returns what the panel writes back,
    // answers first, then the follow-up requests that the handlers queued.
    std::vector<std::string> Send(std::string_view text)
    {
        const std::string frame = linktest::Frame(text);
        m_engine.HandleBytes({reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()});
        m_engine.Service();
        return m_transport.Take();
    }
    // The frames without LF and CR.
    std::vector<std::string> SendText(std::string_view text)
    {
        std::vector<std::string> out;
        for (const std::string& f : Send(text)) {
            out.push_back(f.size() >= 2 ? f.substr(1, f.size() - 2) : f);
        }
        return out;
    }

    // The panel sends a request of its own and lets it time out.
    void TimeOut(std::string_view request)
    {
        ASSERT_TRUE(m_engine.Queue(request));
        m_engine.Service();
        (void)m_transport.Take();
        m_clock.Advance(10'001);  // past the longest time-out of the table ("WPOFFSET")
        m_engine.Service();
    }
    // The panel sends a request of its own (its answer is then the scanner's next frame).
    void Request(std::string_view request)
    {
        ASSERT_TRUE(m_engine.Queue(request));
        m_engine.Service();
        (void)m_transport.Take();
    }

    void MakeReady() { m_host.values.linkState.Set(1); }

    template <class T>
    static std::vector<T> Drain(CSharedQueue<T>& queue)
    {
        std::vector<T> out;
        T item;
        while (queue.Pop(item)) {
            out.push_back(item);
        }
        return out;
    }

    std::vector<UINT> PostedIds() const
    {
        std::vector<UINT> ids;
        for (const auto& p : m_poster.Commands()) {
            ids.push_back(p.Id());
        }
        return ids;
    }

    TempRoot m_root;
    FakeClock m_clock;
    testsupport::RecordingPoster m_poster;
    FakeScanHost m_host;
    linktest::RecordingTransport m_transport;
    linktest::RecordingLog m_log;
    CLinkEngine m_engine;

private:
    LinkOptions Options()
    {
        LinkOptions options;
        options.log = &m_log;
        options.clock = &m_clock;
        options.handlerHost = static_cast<IScanHost*>(&m_host);
        return options;
    }
};

}  // namespace handlertest
