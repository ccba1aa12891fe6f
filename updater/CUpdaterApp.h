#pragma once

// The Updater's application object: it reads the command line and chooses how the program runs.
// With "-si" or a restart value it makes the window (IUpdaterWindowFactory), and the program runs
// its message loop until the window ends it. Otherwise it is the headless launcher: a worker
// that starts the main program when no script is found (unless the flag file
// "\NandFlash\Updater.txt" exists, when it only looks for a script every second) runs to its end,
// and the program ends without a message loop.

#include "updater/CUpdateWorker.h"
#include "updater/CUpdaterCommandLineInfo.h"
#include "updater/IUpdaterWindowFactory.h"

#include "platform/text/WideString.h"

#include <cstdint>
#include <span>

inline constexpr WStringView kLauncherFlagFile = u"\\NandFlash\\Updater.txt";

struct CUpdaterAppSetup {
    IUpdaterWindowFactory* windowFactory = nullptr;  // null: this build has no window
    CUpdateWorkerSetup worker;                       // the headless worker's seams
    std::uint32_t pollMs = 100;                      // how often the headless run checks its worker
};

class CUpdaterApp {
public:
    explicit CUpdaterApp(CUpdaterAppSetup setup = {});

    // `arguments` are the program's own (without its name); `modulePath` its panel path.
    // True when the window runs, so the caller runs the message loop; false when the program
    // ends now: the headless run is over, or the window could not be made.
    [[nodiscard]] bool InitInstance(std::span<const WString> arguments, WStringView modulePath);

    const CUpdaterCommandLineInfo& CommandLine() const { return m_commandLine; }
    // Whether the last headless run was a launcher (no flag file).
    bool RanAsLauncher() const { return m_ranAsLauncher; }

private:
    void RunHeadless();

    CUpdaterAppSetup m_setup;
    CUpdaterCommandLineInfo m_commandLine;
    bool m_ranAsLauncher = false;
};
