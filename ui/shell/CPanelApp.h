#pragma once

// The main program's application object: it prepares the folders and the fonts, makes the main
// window (whose creation starts the system) and filters every message of every loop before it
// is dispatched: the time stamp for the buttons' debounce, a touch as activity for the
// power-down countdown, and F1 to F3 as the profile's function-key commands. While the queue is
// empty it gives the image cache one compaction step at a time.
//
// The entry point makes one, with the system installed as the instance, and runs the platform's
// message loop between InitInstance and ExitInstance. User-interface thread only.

#include "platform/text/WideString.h"
#include "platform/ui/WindowApi.h"

#include <memory>
#include <span>
#include <vector>

class CMainWnd;

class CPanelApp final : public platform::IMessageHooks {
public:
    CPanelApp();
    ~CPanelApp() override;
    CPanelApp(const CPanelApp&) = delete;
    CPanelApp& operator=(const CPanelApp&) = delete;

    // Parses the command line into the system's, sets the folders from the program's panel path,
    // adds the fonts, installs the hooks and makes the main window. False when the main window
    // could not be made.
    [[nodiscard]] bool InitInstance(std::span<const WString> arguments, WStringView modulePath);
    // Destroys the main window, removes the fonts and the hooks; the exit code is returned.
    int ExitInstance(int exitCode);

    bool PreTranslateMessage(MSG& msg) override;
    bool OnIdle(long count) override;

    CMainWnd* MainWindow() const { return m_mainWindow.get(); }
    const std::vector<WString>& Fonts() const { return m_fonts; }

private:
    void AddFonts();

    std::unique_ptr<CMainWnd> m_mainWindow;
    std::vector<WString> m_fonts;
    bool m_hooksSet = false;
};
