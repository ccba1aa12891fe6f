/*
 * Carries out one script command at a time: RunCommand turns the block's texts into paths and
 * settings, calls the function that does the work and reduces its outcome to Success, Failure or
 * None, from which the interpreter picks the goto. Reasons for a refusal go to the host as text
 * lines. The host and the three system services are held by reference and must outlive this
 * object.
 */
#include "updater/CScriptCommands.h"

#include "updater/FlashScannerFirmware.h"
#include "updater/RunFileAccess.h"
#include "updater/RunIpAddress.h"
#include "updater/RunSettings.h"
#include "updater/RunShell.h"
#include "updater/UpdateDisplayFromArchive.h"

#include "platform/fs/Files.h"

namespace {

ScriptResult ResultOf(int ok) { return ok != 0 ? ScriptResult::Success : ScriptResult::Failure; }

}  // namespace

// Null seams are replaced once here, so the commands can use the references without a check.
CScriptCommands::CScriptCommands(IUpdateHost& host, ScriptCommandSettings settings, ScriptCommandSeams seams)
    : m_host(host),
      m_settings(std::move(settings)),
      m_processes(seams.processes != nullptr ? *seams.processes : DefaultProcessLauncher()),
      m_fileTimes(seams.fileTimes != nullptr ? *seams.fileTimes : DefaultFileTimes()),
      m_adapter(seams.adapter != nullptr ? *seams.adapter : DefaultNetworkAdapter())
{
}

ScriptResult CScriptCommands::RunCommand(ScriptCommand command, const CScriptBlock& block, WStringView baseFolder)
{
    switch (command) {
    case ScriptCommand::FileAccess:
        // An empty source or destination is not refused here: it resolves to the script's own
        // folder.
        return ResultOf(RunFileAccess(m_host, WithTrailingBackslash(ResolveScriptPath(baseFolder, block.source)),
                                      WithTrailingBackslash(ResolveScriptPath(baseFolder, block.destination)),
                                      block.commandLine, m_fileTimes));
    case ScriptCommand::UpdateDisplay:
        return UpdateDisplay(block, baseFolder);
    case ScriptCommand::UpdateScanner:
        return UpdateScanner(block, baseFolder);
    case ScriptCommand::Shell: {
        // Kept empty on purpose, since resolving an empty source would pass the base folder as the
        // program.
        const WString program = block.source.empty() ? WString() : ResolveScriptPath(baseFolder, block.source);
        return ResultOf(RunShell(m_host, program, block.commandLine, block.waitForClose, m_processes));
    }
    case ScriptCommand::TouchCalibrate:
        // No outcome is taken from the calibration, so neither goto of the block is followed.
        RunTouchCalibrate(block.commandLine);
        return ScriptResult::None;
    case ScriptCommand::IpAddress:
        // A forbidden change counts as None, not Failure: the script goes on with its next line
        // and OnFailure.Goto is not taken.
        if (!m_settings.ipChangeAllowed) {
            m_host.PostLine(u"Change IP is not allowed.");
            return ScriptResult::None;
        }
        return ResultOf(RunIpAddress(m_host, block.commandLine, m_adapter));
    case ScriptCommand::Settings:
        return ResultOf(RunSettings(m_host, block.commandLine));
    case ScriptCommand::Break:
        // Stays set for the life of this object, so it can still be asked for after the script has
        // ended.
        m_break = true;
        return ScriptResult::None;
    }
    return ScriptResult::None;
}

ScriptResult CScriptCommands::UpdateDisplay(const CScriptBlock& block, WStringView baseFolder)
{
    // Tested before resolving, because an empty path would turn into the base folder and no longer
    // look empty.
    if (block.source.empty()) {
        m_host.PostLine(u"Can't update display: Source is empty.");
        return ScriptResult::Failure;
    }
    if (block.destination.empty()) {
        m_host.PostLine(u"Can't update display: Destination is empty.");
        return ScriptResult::Failure;
    }
    const WString source = ResolveScriptPath(baseFolder, block.source);
    const WString destination = WithTrailingBackslash(ResolveScriptPath(baseFolder, block.destination));
    // The folder must exist before the archive is unpacked into it; on failure the archive is not
    // touched.
    if (const platform::Win32Error error = platform::CreateFolderWithParents(destination);
        error != platform::ERROR_SUCCESS) {
        PostLineFormat(m_host, u"[%08X] Can't create: %s", error, destination);
        return ScriptResult::Failure;
    }
    return ResultOf(UpdateDisplayFromArchive(m_host, source, destination, m_settings.newerOnly, m_fileTimes));
}

ScriptResult CScriptCommands::UpdateScanner(const CScriptBlock& block, WStringView baseFolder)
{
    if (block.source.empty()) {
        m_host.PostLine(u"Can't update scanner: Source is empty.");
        return ScriptResult::Failure;
    }
    ScannerFlashRequest request;
    request.baseFolder = baseFolder;
    // Passed on unresolved, with the base folder beside it in the request, unlike the sources of
    // the other commands.
    request.sourceList = block.source;
    request.options = block.commandLine;
    request.scannerHost = m_settings.scannerHost;
    request.linkLog = m_settings.linkLog;
    request.timings = m_settings.firmwareTimings;
    if (!FlashScannerFirmware(m_host, request)) {
        m_host.PostLine(u"Firmware Scanner: Abort flash process.");
        return ScriptResult::Failure;
    }
    return ScriptResult::Success;
}
