/*
 * Parses the command line, then either passes it to the window factory and returns its result, or
 * blocks in RunHeadless until the worker has ended.
 */
#include "updater/CUpdaterApp.h"

#include "platform/fs/Files.h"

#include <chrono>
#include <cstdio>
#include <thread>

CUpdaterApp::CUpdaterApp(CUpdaterAppSetup setup) : m_setup(std::move(setup)) {}

bool CUpdaterApp::InitInstance(std::span<const WString> arguments, WStringView modulePath)
{
    // Starts from fresh defaults, so a second call keeps no option of the first.
    m_commandLine = CUpdaterCommandLineInfo{};
    m_commandLine.SetProgramFolderFromModule(modulePath);
    m_commandLine.ParseArguments(arguments);

    if (m_commandLine.UsesWindow()) {
        if (m_setup.windowFactory == nullptr) {
            std::fputs("Updater: this build has no window for -si and restarts.\n", stderr);
            return false;
        }
        return m_setup.windowFactory->CreateUpdaterWindow(m_commandLine);
    }
    RunHeadless();
    return false;
}

void CUpdaterApp::RunHeadless()
{
    CUpdateWorker worker(m_setup.worker);
    m_ranAsLauncher = !platform::FileExists(kLauncherFlagFile);
    // Both settings must be made before Start, as the worker's thread reads them without a lock.
    worker.SetLauncher(m_ranAsLauncher);
    worker.SetHeadless(true);
    if (!worker.Start(m_commandLine))
        return;
    // The worker is a local object, so this function must not return while its thread is still
    // busy.
    while (worker.State() != ThreadState::Ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_setup.pollMs));
}
