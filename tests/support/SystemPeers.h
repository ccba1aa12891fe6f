/*
 * Each class implements one interface by storing the arguments of a call in members, which a test
 * reads afterwards, and by returning either a fixed value or one the test has set beforehand.
 * Where a test must react during a call, it installs a callback: the sender's answerer or the main
 * window's m_onSend. Only the sender guards its state with a mutex; the other classes have plain
 * public members, so their calls and the test's reads must not overlap on different threads.
 */
#pragma once

// Recording stand-ins for what the central system object talks to: the sender of its command
// lines (which can refuse lines, as a full request ring does, and can play the scanner's
// answers), the main window, the user interface, the hand-over to the Updater, a command button
// and a page. Header-only: they implement core's interfaces, which need no library of their own.

#include "core/ICommandButton.h"
#include "core/IMainWindow.h"
#include "core/IScanSender.h"
#include "core/ISystemPage.h"
#include "core/ISystemUi.h"
#include "core/IUpdaterHandOver.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace systemtest {

inline constexpr HWND kMainWindow = 0x4D41;
// Ends with a backslash, so a file name can be appended directly.
inline const WString kProgramFolder = u"\\NandFlash\\Brindlewick\\";

// The lock covers the lines, the refusing flag and the answerer, so a test may read or change them
// while another thread sends.
class CRecordingSender final : public IScanSender {
public:
    bool Send(std::string_view text) override
    {
        std::function<void(std::string_view)> answerer;
        {
            std::lock_guard lock(m_lock);
            // A refused line leaves no trace: it is neither recorded nor passed to the answerer.
            // An empty line is refused whatever the flag says.
            if (m_refusing || text.empty()) {
                return false;
            }
            m_lines.emplace_back(text);
            answerer = m_answerer;
        }
        // Runs on the sender's thread with the lock released, from a copy taken under it. The
        // answerer can therefore call Send, Lines or SetAnswerer on this object without a
        // deadlock. The text is the caller's view, so an answerer that keeps it must copy it.
        if (answerer) {
            answerer(text);
        }
        return true;
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(m_lock);
        return m_lines;
    }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        // Only the lines go; the refusing flag and the answerer stay as set.
        m_lines.clear();
    }
    // Refuses every line while set, as a full request ring does.
    void SetRefusing(bool refusing)
    {
        std::lock_guard lock(m_lock);
        m_refusing = refusing;
    }
    // Called with each accepted line, after it is recorded (the test's scanner).
    void SetAnswerer(std::function<void(std::string_view)> answerer)
    {
        std::lock_guard lock(m_lock);
        m_answerer = std::move(answerer);
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    bool m_refusing = false;
    std::function<void(std::string_view)> m_answerer;
};

class CRecordingMainWindow final : public IMainWindow {
public:
    HWND Handle() const override { return m_handle; }
    LRESULT SendCommand(UINT id, LPARAM value) override
    {
        // Recorded before the callback runs, so m_onSend finds its own command at the end of
        // m_sent, and commands it sends in turn follow in order.
        m_sent.push_back({id, value});
        if (m_onSend) {
            m_onSend(id, value);
        }
        return 0;
    }
    bool DestroyPages() override
    {
        ++m_destroyed;
        // The answer is whether pages existed before the call: after one CreatePages, the first
        // DestroyPages returns true and a second returns false. Both calls are counted.
        const bool had = m_hasPages;
        m_hasPages = false;
        return had;
    }
    void CreatePages() override
    {
        ++m_created;
        m_hasPages = true;
    }
    void EnableMainWindow(bool enable) override { m_enabled = enable; }
    void SetPagesSubtitle(WStringView subtitle) override { m_subtitle = WString(subtitle); }

    struct Sent {
        UINT id;
        LPARAM value;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> m_sent;
    std::function<void(UINT, LPARAM)> m_onSend;  // called during each send
    HWND m_handle = kMainWindow;                 // 0: a system without a main window
    int m_destroyed = 0;
    int m_created = 0;
    bool m_hasPages = false;
    bool m_enabled = true;
    WString m_subtitle;
};

// Most calls become one line of text in m_calls, name first and then the numbers, so a test can
// compare a whole sequence, such as "ShowErrorPage 5,2" for code 5 and sub-code 2. Message boxes
// go to m_boxes instead, so the order between a box and the other calls is not kept.
class CRecordingUi final : public ISystemUi {
public:
    void ShowErrorPage(std::int32_t code, std::int32_t subCode, WStringView text) override
    {
        m_calls.push_back("ShowErrorPage " + std::to_string(code) + "," + std::to_string(subCode));
        m_errorText = WString(text);
    }
    void CloseErrorPage() override { m_calls.push_back("CloseErrorPage"); }
    // The text is not recorded, only the flags.
    void ShowUsbStickBox(WStringView, std::uint32_t flags) override
    {
        m_calls.push_back("ShowUsbStickBox " + std::to_string(flags));
    }
    void UpdateUsbStickBox(int done, int total) override
    {
        m_calls.push_back("UpdateUsbStickBox " + std::to_string(done) + "/" + std::to_string(total));
    }
    void CloseMessagePage() override { m_calls.push_back("CloseMessagePage"); }
    void ShowWaitPage(int delayMs) override { m_calls.push_back("ShowWaitPage " + std::to_string(delayMs)); }
    void HideWaitPage() override { m_calls.push_back("HideWaitPage"); }
    bool OpenCommandPage(std::uint32_t contentId, HWND parent) override
    {
        m_calls.push_back("OpenCommandPage " + std::to_string(contentId) + " " + std::to_string(parent));
        // The call is recorded even when m_pagesOpen makes it fail.
        return m_pagesOpen;
    }
    int RunUserSelectPage(int mode, std::uint32_t filter, HWND parent) override
    {
        m_calls.push_back("RunUserSelectPage " + std::to_string(mode) + " " + std::to_string(filter) + " " +
                          std::to_string(parent));
        // A fixed answer, unlike the message box, whose answer a test sets in m_boxAnswer.
        return 2;
    }
    int RunMessageBox(WStringView titleKey, WStringView textKey, std::uint32_t flags, WStringView subtitle,
                      HWND parent) override
    {
        m_boxes.push_back({WString(titleKey), WString(textKey), flags, WString(subtitle), parent});
        return m_boxAnswer;
    }
    void ShowLogInPage() override
    {
        m_calls.push_back("ShowLogInPage");
        m_logInShown = true;
    }
    void CloseLogInPage() override
    {
        m_calls.push_back("CloseLogInPage");
        m_logInShown = false;
    }
    bool IsLogInPageShown() const override { return m_logInShown; }

    struct Box {
        WString titleKey;
        WString textKey;
        std::uint32_t flags;
        WString subtitle;
        HWND parent;
        bool operator==(const Box&) const = default;
    };
    std::vector<std::string> m_calls;
    std::vector<Box> m_boxes;
    WString m_errorText;
    bool m_pagesOpen = true;
    int m_boxAnswer = 1;
    bool m_logInShown = false;
};

// The hand-over to the Updater: records the flags it was asked with and answers m_result.
class CRecordingHandOver final : public IUpdaterHandOver {
public:
    bool StartUpdater(std::uint32_t flags) override
    {
        m_starts.push_back(flags);
        return m_result;
    }
    std::vector<std::uint32_t> m_starts;
    bool m_result = true;
};

// Keeps the latest state rather than a list of calls, so a later call overwrites what an earlier
// one set.
class CRecordingButton final : public ICommandButton {
public:
    explicit CRecordingButton(std::uint32_t id) : m_id(id) {}
    std::uint32_t ContentId() const override { return m_id; }
    void Enable(bool enable) override { m_enabled = enable; }
    void SetCheck(ButtonCheck check) override { m_check = static_cast<int>(check); }
    void SetCheckAndImageOffset(ButtonCheck check, int cellOffset) override
    {
        // Leave keeps the check state of earlier calls, while the cell offset is replaced in
        // either case.
        if (check != ButtonCheck::Leave) {
            m_check = static_cast<int>(check);
        }
        m_cellOffset = cellOffset;
    }
    void Show(ButtonShow command) override { m_show = static_cast<int>(command); }
    void SetLabelText(WStringView text) override { m_label = WString(text); }
    void SetValueText(WStringView text) override { m_value = WString(text); }
    void ClearImageWaiting() override { m_waiting = false; }
    void SetSymbolFromContentId(std::uint32_t contentId) override
    {
        m_symbolId = contentId;
        // A symbol comes either from a content identifier or from a cached image, so each setter
        // resets the other's member. m_symbolCells is not reset here and belongs to the last
        // cached image.
        m_symbolImage.clear();
    }
    void SetSymbolImage(WStringView cachedName, int cellCount) override
    {
        m_symbolImage = WString(cachedName);
        m_symbolCells = cellCount;
        m_symbolId = 0;
    }

    std::uint32_t m_id;
    bool m_enabled = true;
    int m_check = 0;
    int m_cellOffset = 0;
    // Stays -1 until the first Show.
    int m_show = -1;
    WString m_label;
    WString m_value;
    // Starts as true so that a call of ClearImageWaiting is visible.
    bool m_waiting = true;
    std::uint32_t m_symbolId = 0;
    WString m_symbolImage;
    int m_symbolCells = 0;
};

class CTestPage final : public ISystemPage {
public:
    explicit CTestPage(HWND window) : m_window(window) {}
    HWND PageWindow() const override { return m_window; }

private:
    HWND m_window;
};

}  // namespace systemtest
