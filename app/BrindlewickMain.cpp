// The main program: "Brindlewick [--root DIR] [--display sdl|headless] [--fullscreen]
// [--script FILE] [-pid:N] [-reboot:N]". It builds the user interface and the central system,
// installs the hand-over to the Updater, registers the pages and runs the application object's
// loop until "Z_QUIT", the hand-over, the end of the script, or SIGTERM/SIGINT end it; then it
// destroys everything in order (the system's stop sequence logs event 3 last).

#include "app/CInputScript.h"
#include "app/CStopSignals.h"

#include "core/CSystem.h"
#include "core/CUpdaterHandOver.h"
#include "foundation/runtime/EventNumbers.h"
#include "pages/PageRegistry.h"
#include "platform/display/CHeadlessDisplay.h"
#include "platform/display/ProgramOptions.h"
#include "platform/fs/Files.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Encoding.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/WindowApi.h"
#include "ui/images/CImageCache.h"
#include "ui/pages/CSystemUi.h"
#include "ui/shell/CMenuService1.h"
#include "ui/shell/CPanelApp.h"
#include "ui/theme/CThemeLayouts.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char16_t kDefaultModulePath[] = u"\\NandFlash\\Brindlewick\\Brindlewick.exe";

struct MainOptions {
    platform::ProgramOptions program;
    std::optional<std::string> script;
};

// The Linux options, then "--fullscreen" and "--script FILE"; the rest is the panel's own.
bool TakeOptions(int argc, char** argv, MainOptions& options, std::string& error)
{
    if (!platform::TakeProgramOptions(std::vector<std::string>(argv + 1, argv + argc), options.program, error)) {
        return false;
    }
    std::vector<std::string> rest;
    const std::vector<std::string>& arguments = options.program.arguments;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--fullscreen") {
            options.program.display.fullscreen = true;
        } else if (arguments[i] == "--script") {
            if (i + 1 == arguments.size()) {
                error = "--script needs a file";
                return false;
            }
            options.script = arguments[++i];
        } else {
            rest.push_back(arguments[i]);
        }
    }
    options.program.arguments = std::move(rest);
    return platform::ApplyProgramOptions(options.program, error);
}

}  // namespace

int main(int argc, char** argv)
{
    const CInputScript::Clock::time_point started = CInputScript::Clock::now();
    // First, so that every thread made later keeps these signals blocked.
    CStopSignals stopSignals;

    MainOptions options;
    std::string error;
    if (!TakeOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "Brindlewick: %s\n", error.c_str());
        return 2;
    }

    // On the panel "\Temp\" is RAM and always there; a fresh root may lack it, and without it
    // every block of a scanner-side import would be refused.
    if (!platform::FolderExists(u"\\Temp")) {
        (void)platform::CreateFolder(u"\\Temp");
    }
    WString modulePath = platform::ModulePanelPath();
    std::optional<WString> note;
    if (modulePath.empty()) {
        modulePath = kDefaultModulePath;
        note = u"The program runs from outside the storage root; its folder is taken as \"\\NandFlash\\Brindlewick\\\"";
    }

    const std::unique_ptr<platform::IDisplayBackend> display = platform::OpenDisplay(options.program.display);
    platform::CUiSystem uiSystem(*display);
    auto* headless = dynamic_cast<platform::CHeadlessDisplay*>(display.get());
    std::unique_ptr<CInputScript> script;
    if (options.script) {
        if (headless == nullptr) {
            std::fprintf(stderr, "Brindlewick: --script needs the headless display\n");
            return 2;
        }
        script = std::make_unique<CInputScript>(*headless, started);
        if (!script->Load(*options.script, error)) {
            std::fprintf(stderr, "Brindlewick: %s\n", error.c_str());
            return 2;
        }
    }

    CSystemUi ui;
    RegisterConfigurationPages(ui.Factory());
    RegisterShellPages(ui.Factory());

    CSystemSetup setup;
    setup.ui = &ui;
    setup.themeLayouts = std::make_unique<CThemeLayouts>();
    setup.imageCache = std::make_unique<CImageCache>();
    auto system = std::make_unique<CSystem>(std::move(setup));
    CSystem::SetInstance(system.get());
    CUpdaterHandOver handOver([&system](WStringView text) { system->EventLog().AddText(LogEvent::SystemNote, text); });
    system->SetUpdaterHandOver(&handOver);

    std::vector<WString> arguments;
    for (const std::string& argument : options.program.arguments) {
        arguments.push_back(platform::Utf8ToWide(argument));
    }
    int exitCode = 0;
    {
        CPanelApp app;
        if (!app.InitInstance(arguments, modulePath)) {
            std::fprintf(stderr, "Brindlewick: the main window cannot be made\n");
            exitCode = 1;
        } else {
            if (note) {
                system->EventLog().AddText(LogEvent::SystemNote, *note);
                std::fprintf(stderr, "Brindlewick: %s\n", platform::WideToUtf8(*note).c_str());
            }
            if (script != nullptr && !script->Start()) {
                std::fprintf(stderr, "Brindlewick: the script cannot run\n");
                (void)platform::PostQuitMessage(1);
            }
            exitCode = platform::RunMessageLoop();
        }
        exitCode = app.ExitInstance(exitCode);
    }
    const bool scriptFailed = script != nullptr && script->Failed();
    script.reset();
    CSystem::SetInstance(nullptr);
    system.reset();
    return scriptFailed ? 1 : exitCode;
}
