// The Updater program: "Updater [--root DIR] [--display sdl|headless] [options]". Its own options
// are those of CUpdaterCommandLineInfo ("-pid:", "-si", "-noip", "-new", "-ludp", "-reboot:").

#include "updater/CUpdaterApp.h"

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

    CUpdaterApp app;
    if (!app.InitInstance(arguments, platform::ModulePanelPath()))
        return app.CommandLine().UsesWindow() ? 1 : 0;  // no window could be made
    return platform::RunMessageLoop();
}
