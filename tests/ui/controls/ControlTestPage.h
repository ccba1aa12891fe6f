#pragma once

// A page for the controls' tests: it records every WM_COMMAND and WM_NOTIFY it receives, in
// order, with the time it handled it.

#include "platform/sys/Clock.h"
#include "ui/pages/CPageBase.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace controltest {

struct Note {
    UINT message;  // WM_COMMAND or WM_NOTIFY
    UINT id;
    UINT code;     // WM_COMMAND: the notification code; WM_NOTIFY: 0
    HWND control;  // WM_COMMAND: the second parameter
    LPARAM lParam;
    std::uint32_t time;
};

class CRecordingPage final : public CPageBase {
public:
    // The notes since the last call, and forgets them.
    std::vector<Note> Take()
    {
        std::vector<Note> notes;
        notes.swap(m_notes);
        return notes;
    }
    const std::vector<Note>& Notes() const { return m_notes; }

    // The answer to a WM_NOTIFY (0 without a handler).
    std::function<LRESULT(LPARAM)> onNotify;

protected:
    bool OnCommand(UINT id, UINT code, HWND control) override
    {
        m_notes.push_back(Note{WM_COMMAND, id, code, control, LPARAM(control), platform::GetTickCount()});
        return CPageBase::OnCommand(id, code, control);
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            m_notes.push_back(Note{WM_NOTIFY, UINT(wParam), 0, 0, lParam, platform::GetTickCount()});
            return onNotify ? onNotify(lParam) : 0;
        }
        return CPageBase::OnMessage(message, wParam, lParam);
    }

private:
    std::vector<Note> m_notes;
};

}  // namespace controltest

#include "core/CSystem.h"
#include "platform/text/Encoding.h"
#include "support/TempRoot.h"
#include "tools/langc/CLanguageCompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace controltest {

// Compiles a language source ("key = text" lines) as language 0x1F of the storage root and makes it
// the system's language.
inline void LoadLanguage(CSystem& system, const TempRoot& root, std::string_view source)
{
    CLanguageCompiler compiler;
    CDiagnostics diagnostics;
    ASSERT_TRUE(compiler.AddSource(CSourceText("lang.src", std::string(source)), diagnostics));
    std::vector<std::uint8_t> image;
    std::string error;
    ASSERT_TRUE(compiler.Build(image, error)) << error;
    ASSERT_TRUE(root.MakeFile(u"\\NandFlash\\Brindlewick\\Languages\\1F\\Cfg.lng",
                              std::string_view(reinterpret_cast<const char*>(image.data()), image.size())));
    ASSERT_TRUE(system.Texts().SelectLanguage(0x1F));
}

}  // namespace controltest
