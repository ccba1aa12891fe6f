// The USB stick in use and its three files, the settings transfer with the scanner controller
// (its own export and import workers) and the hand-over to the Updater.

#include "core/CSystem.h"

#include "core/IUpdaterHandOver.h"
#include "core/RestartScript.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/FolderTree.h"
#include "foundation/util/TextUtil.h"
#include "platform/fs/FileInfo.h"
#include "platform/fs/Files.h"
#include "platform/sync/CNamedEvent.h"

#include <bit>
#include <string>

namespace {

// Four stick positions, bits 0 to 3. Masking with this keeps any index taken from a bit position
// between 0 and 3.
constexpr std::uint32_t kStickBits = 0x0F;
constexpr std::u16string_view kRebootFinishedEvent = u"Updater_ReBootFinished";

bool FileIsThere(int folder, WStringView name)
{
    const WString path = BuildFolderPath(folder);
    // Without a stick the folder is empty: nothing is looked for outside it.
    return !path.empty() && platform::GetFileInfo(path + WString(name)).Ok();
}

// A suspended worker has begun and not finished, so it counts as running; otherwise a second
// transfer could start beside it.
bool IsRunning(const CThread& thread)
{
    const ThreadState state = thread.State();
    return state == ThreadState::Running || state == ThreadState::Suspended;
}

}  // namespace

// The index is held here and in the folder table, and both are set together so that they agree.
// The three file flags still describe the previous stick afterwards, so callers check the files
// again or clear the flags.
void CSystem::SetStickIndex(std::int32_t index)
{
    m_stick.index = index;
    CFolderTable::Instance().SetStickIndex(index);
}

void CSystem::CheckStickFiles()
{
    (void)CheckUpdateOnStick();
    (void)CheckSettingZipOnStick();
    (void)CheckConfigurationOnStick();
}

// The newest stick becomes the one in use even when another is mounted. If several bits arrive
// together the lowest wins: 0x06 selects index 1.
void CSystem::OnStickArrived(const std::uint32_t* description)
{
    if (description == nullptr) {
        return;
    }
    const std::uint32_t arrived = *description & kStickBits;
    // Must come before the bit count, which gives 32 for a zero value and not a stick index.
    if (arrived == 0) {
        return;
    }
    // Added to the mask, not stored over it, so that OnStickRemoved can fall back to a stick that
    // was there before.
    m_stick.presentMask |= arrived;
    SetStickIndex(std::countr_zero(arrived));
    CheckStickFiles();
    // Relies on the flag that CheckStickFiles has just set. Falling back to another stick in
    // OnStickRemoved does not log on.
    if (m_stick.hasConfiguration) {
        AutoLogOnFromStick();
    }
}

void CSystem::OnStickRemoved(std::uint32_t description)
{
    m_stick.presentMask &= ~(description & kStickBits);
    // The negative index is tested first because shifting by it would be undefined. Example: mask
    // 0x05 with index 2 in use; removing 0x04 leaves 0x01, bit 2 is clear, and index 0 takes over.
    const bool inUseGone = m_stick.index < 0 || (m_stick.presentMask & (1u << m_stick.index)) == 0;
    if (inUseGone) {
        // Another stick that is still mounted takes the place of the one that went.
        if (m_stick.presentMask != 0) {
            SetStickIndex(std::countr_zero(m_stick.presentMask));
            CheckStickFiles();
        } else {
            SetStickIndex(-1);
            m_stick.hasUpdate = false;
            m_stick.hasSettingZip = false;
            m_stick.hasConfiguration = false;
        }
    }
    RefreshCommandButtons(PaintHold::Off);
}

bool CSystem::CheckUpdateOnStick()
{
    m_stick.hasUpdate = FileIsThere(Folder::StickUpdates, u"update.txt");
    return m_stick.hasUpdate;
}

bool CSystem::CheckSettingZipOnStick()
{
    m_stick.hasSettingZip = FileIsThere(Folder::StickUpdates, u"Setting.zip");
    return m_stick.hasSettingZip;
}

bool CSystem::CheckConfigurationOnStick()
{
    m_stick.hasConfiguration = FileIsThere(Folder::StickUser, u"Configuration.txt");
    return m_stick.hasConfiguration;
}

bool CSystem::IsScannerTransferRunning() const { return IsRunning(m_scannerExport) || IsRunning(m_scannerImport); }

bool CSystem::IsSettingsWorkerRunning() const
{
    return IsRunning(m_stickExport) || IsRunning(m_stickImport) || IsScannerTransferRunning();
}

// Moves the transfer on by one step: 1 to 2 starts the export, 2 to 3 publishes its size, 5 to 6
// starts the import, 6 to 0 hands over or reports failure. Other states stay as they are, and
// `success` counts only in states 2 and 6. The callback just picks the next action; it runs
// afterwards because the start methods update the same value themselves.
void CSystem::RunSettingsTransfer(bool success)
{
    enum class Next {
        Nothing,
        StartExport,
        StartImport,
        HandOver,
        ReportFailure
    };
    Next next = Next::Nothing;
    std::uint32_t restoreFlags = 0;
    const std::int64_t exportSize = QueryFileSize(BuildFolderPath(Folder::Temp, u"SettingExport.zip"));
    m_values.settingsTransfer.Update([&](CSettingsTransferState& t) {
        switch (t.state) {
        case 1:
            t.state = 2;
            next = Next::StartExport;
            break;
        case 2:
            // An empty archive counts as a failed export even when the worker reports success.
            if (success && exportSize > 0) {
                t.state = 3;
                t.size = static_cast<std::int32_t>(exportSize);
                // Rounded up so that a last, partly filled block is counted: 2500 bytes give 3
                // blocks.
                t.blocks = DivRoundUp(t.size, 1000);
            } else {
                t.state = 0;
            }
            break;
        case 5:
            t.state = 6;
            t.size = 0;
            t.blocks = 0;
            next = Next::StartImport;
            break;
        case 6:
            t.state = 0;
            // Zero is replaced because CUpdaterHandOver takes zero flags as a plain update, not a
            // restore.
            restoreFlags = t.openNumber != 0 ? static_cast<std::uint32_t>(t.openNumber) : kRestoreBlocks;
            next = success ? Next::HandOver : Next::ReportFailure;
            break;
        default:
            break;
        }
        return false;  // stored back without a notification
    });
    switch (next) {
    case Next::StartExport:
        StartScannerExport();
        break;
    case Next::StartImport:
        StartScannerImport();
        break;
    case Next::HandOver:
        // Success sends nothing here; the result follows from ResumeAfterReboot when the program
        // runs again.
        if (!StartUpdater(restoreFlags)) {
            SendOrDrop("DSETWRST:1");
        }
        break;
    case Next::ReportFailure:
        SendOrDrop("DSETWRST:1");
        break;
    case Next::Nothing:
        break;
    }
}

void CSystem::StartScannerExport()
{
    m_scannerExport.SetMode(CSettingsWorker::kModeController);
    m_scannerExport.SetWindow(m_mainHandle.load());
    m_scannerExport.SetCommandId(CmdId::SettingsExportDone);
    m_scannerExport.SetUserText(m_users.GetCurrentAccount().GetDisplayName());
    m_scannerExport.SetStationText(m_systemData.Record().GetScannerName());
    // One settings transfer at a time: a stick transfer that started while the scanner's was
    // asked for uses the same files in "\Temp\", so the scanner's ends as one that cannot start.
    if (IsSettingsWorkerRunning() || !m_scannerExport.Start()) {
        // Nothing will report back: the transfer ends here, and the scanner's reads get the
        // answer of the wrong state.
        m_values.settingsTransfer.Update([](CSettingsTransferState& t) {
            // State 2 was stored before the start was tried. Left there, the transfer would wait
            // for a worker that never ran.
            t.state = 0;
            return false;
        });
        LogNote(u"Settings transfer: the export for the scanner could not be started");
    }
}

void CSystem::StartScannerImport()
{
    m_scannerImport.SetMode(CSettingsWorker::kModeController);
    m_scannerImport.SetWindow(m_mainHandle.load());
    m_scannerImport.SetCommandId(CmdId::SettingsImportDone);
    m_scannerImport.SetArchivePath(BuildFolderPath(Folder::Temp, u"SettingImport.zip"));
    // The same rule as for the export, but this failure is also sent at once, with the text used
    // for a failed import.
    if (IsSettingsWorkerRunning() || !m_scannerImport.Start()) {
        m_values.settingsTransfer.Update([](CSettingsTransferState& t) {
            t.state = 0;
            return false;
        });
        LogNote(u"Settings transfer: the import from the scanner could not be started");
        SendOrDrop("DSETWRST:1");
    }
}

bool CSystem::StartUpdater(std::uint32_t restoreFlags)
{
    // Without an installed hand-over the start simply fails and takes the same clean-up path.
    const bool started = m_handOver != nullptr && m_handOver->StartUpdater(restoreFlags);
    if (!started && restoreFlags != 0) {
        RemoveRestartFiles();  // a later restart must not find a half-used import
    }
    return started;
}

void CSystem::RemoveRestartFiles()
{
    if (!DeleteFolderTree(BuildFolderPath(Folder::TempSettings))) {
        LogNote(u"Settings import: \\Temp\\Settings\\ could not be removed");
    }
    (void)platform::DeleteFile(BuildFolderPath(Folder::Temp, u"ReBoot.txt"));
}

void CSystem::SignalRebootFinished()
{
    // Opened, never created: if nobody holds the event there is nobody to tell.
    auto event = platform::CNamedEvent::OpenExisting(kRebootFinishedEvent);
    if (event) {
        (void)event.value.Set();
    }
}

void CSystem::ResumeAfterReboot()
{
    const std::uint32_t flags = m_commandLine.GetRebootFlags();
    if (flags == 0) {
        return;
    }
    // The top four bits carry the result: 0x10000003 sends "DSETWRST:1", 0x00000003 sends
    // "DSETWRST:0". Zero flags mean a start without a restore, which left above without sending or
    // deleting anything.
    SendOrDrop("DSETWRST:" + std::to_string(flags >> 28));
    PostToMainWindow(CmdId::SendAll, 0);
    RemoveRestartFiles();
}
