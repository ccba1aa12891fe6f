// The Updater program: "Updater [--root DIR] [--display sdl|headless] [options]". Its own options
// are those of CUpdaterCommandLineInfo ("-pid:", "-si", "-noip", "-new", "-ludp", "-reboot:").

#include "updater/CUpdaterApp.h"
#include "updater/CUpdaterWindowFactory.h"

#include "platform/display/ProgramOptions.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Encoding.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/WindowApi.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    platform::ProgramOptions options;
    std::string error;
    if (!platform::TakeProgramOptions(std::vector<std::string>(argv + 1, argv + argc), options, error) ||
        !platform::ApplyProgramOptions(options, error)) {
        std::fprintf(stderr, "Updater: %s\n", error.c_str());
        return 2;
    }

    // The window system runs in both modes: the launcher draws its bar on the screen and reads
    // the touch state without a window.
    const std::unique_ptr<platform::IDisplayBackend> display = platform::OpenDisplay(options.display);
    platform::CUiSystem ui(*display);

    std::vector<WString> arguments;
    for (const std::string& argument : options.arguments)
        arguments.push_back(platform::Utf8ToWide(argument));

    // The window's texts show even with a broken program folder: the face built into the program
    // serves whatever face is asked for.
    (void)AddBuiltInFont();
    const WString modulePath = platform::ModulePanelPath();
    UpdaterPageSetup pageSetup;
    pageSetup.ownFolder = modulePath.substr(0, modulePath.find_last_of(u'\\') + 1);
    CUpdaterWindowFactory windows(std::move(pageSetup));
    CUpdaterAppSetup setup;
    setup.windowFactory = &windows;
    CUpdaterApp app(std::move(setup));
    if (!app.InitInstance(arguments, modulePath))
        return app.CommandLine().UsesWindow() ? 1 : 0;  // no window could be made
    return platform::RunMessageLoop();
}
