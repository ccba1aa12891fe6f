#pragma once

// The scanner's sensors, live: double-paper sensors, lift table, the paper path's light barriers,
// the case switches and two patch-code counters, each an indicator lamp. The page asks the
// scanner for the feeder and the rear sensors five times a second and turns every reported bit
// into the look of its lamp. It only displays.
//
// A new pair of requests goes out only when both answers of the previous pair arrived or
// kPairWait passed since it went out, so a silent scanner never has more than two of the page's
// requests queued or in flight (a full request ring would refuse every command of the program).

#include "foundation/link/AnswerRecords.h"
#include "foundation/runtime/CWndTimerList.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <array>
#include <cstdint>
#include <memory>

class CPageCfgDlgSensors final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2539;
    static constexpr int kButtonCount = 31;
    static constexpr std::uint32_t kFirstButtonId = 1001;
    // Theme button style 13, created visible.
    static constexpr std::uint32_t kLampStyle = 269;
    static constexpr UINT kPollTimer = 111;
    static constexpr UINT kPollPeriod = 200;
    // Two 1000 ms request time-outs in a row and some slack.
    static constexpr std::int32_t kPairWait = 2200;

    // Where a lamp's look comes from.
    enum class Source : std::uint8_t {
        Feeder,
        Rear
    };
    enum class Show : std::uint8_t {
        Level,    // a double-paper sensor: cell offset by the highest of the bits 0x4, 0x2, 0x1
        Bit,      // cell offset 3 when the bit is set
        Counter,  // the number as the value text, hidden below 1
    };
    struct Lamp {
        std::uint32_t id;
        const char* subKey;
        Source source;
        int value;  // 1 to 10 (feeder) or 1 to 6 (rear)
        Show show;
        std::int32_t bit;
        bool fiveSensorsOnly;
    };
    static const std::array<Lamp, kButtonCount> kLamps;

    // The cell offset of a double-paper level and of a bit.
    static int LevelOffset(std::int32_t value);
    static int BitOffset(std::int32_t value, std::int32_t bit) { return (value & bit) != 0 ? 3 : 0; }

    CPageCfgDlgSensors();
    ~CPageCfgDlgSensors() override;

    CGdiButton& Button(std::uint32_t id) { return *m_buttons[std::size_t(id - kFirstButtonId)]; }
    bool HasFiveSensors() const { return m_fiveSensors; }

protected:
    void OnInitPage() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void OnTimer(UINT_PTR id) override;
    void OnPaintPage(platform::CDC& dc) override;
    void OnDestroy() override;

private:
    void Poll();
    void Apply(Source source, const std::int32_t* values, int count);

    bool m_fiveSensors;
    std::array<std::unique_ptr<CGdiButton>, kButtonCount> m_buttons;
    CWndTimerList m_timers;
    // The pair in flight: which answers are still awaited and when it went out.
    bool m_awaitFeeder = false;
    bool m_awaitRear = false;
    std::uint32_t m_sentTick = 0;
};
