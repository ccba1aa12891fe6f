#pragma once

// The information page's writer: writes its own copy of the page's lines as "TavoInfo.txt" into
// the "Updates\" folder of the USB stick in use (durably: the file is complete or not there),
// waits a moment so that the operator can read the box, and tells the page (WM_COMMAND 1002, with
// 1 when the file was written and 0 when not). Without a stick in use at write time nothing is
// written: a stick pulled after Save is a failure, never a file in some other folder.

#include "foundation/runtime/CThread.h"
#include "platform/sync/CEvent.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <vector>

inline constexpr WStringView kInfoFileName = u"TavoInfo.txt";

class CInfoFileThread final : public CThread {
public:
    static constexpr UINT kNotifyId = 1002;
    static constexpr std::uint32_t kCloseDelayMs = 2000;

    CInfoFileThread() = default;
    ~CInfoFileThread() override;

    // Before Start: the lines, the page to tell and how long to wait after writing.
    void Setup(std::vector<WString> lines, HWND page, std::uint32_t closeDelayMs = kCloseDelayMs);

    // Writes the file of these lines; true when it is complete on the stick.
    [[nodiscard]] static bool WriteInfoFile(const std::vector<WString>& lines);

    // Signalled when a run has ended (reset by Setup).
    platform::CEvent& Done() { return m_done; }

    std::uint32_t Run() override;

private:
    std::vector<WString> m_lines;
    HWND m_page = 0;
    std::uint32_t m_closeDelayMs = kCloseDelayMs;
    platform::CEvent m_done{platform::EventReset::Manual};
};
