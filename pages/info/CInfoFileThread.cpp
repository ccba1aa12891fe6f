/*
 * Writes the saved lines to the USB stick on a worker thread and reports the result to the page.
 * Setup takes over the lines, so the run shares no list with the user interface.
 */
#include "pages/info/CInfoFileThread.h"

#include "foundation/util/CFolderTable.h"
#include "foundation/util/FolderTree.h"
#include "foundation/util/IMessagePoster.h"
#include "pages/info/InfoText.h"
#include "platform/fs/Files.h"

CInfoFileThread::~CInfoFileThread() { (void)Stop(); }

void CInfoFileThread::Setup(std::vector<WString> lines, HWND page, std::uint32_t closeDelayMs)
{
    m_lines = std::move(lines);
    m_page = page;
    m_closeDelayMs = closeDelayMs;
    m_done.Reset();
}

bool CInfoFileThread::WriteInfoFile(const std::vector<WString>& lines)
{
    // The stick's own folder must be there: creating the path would otherwise make it anew.
    const WString stick = BuildFolderPath(Folder::StickInUse);
    if (stick.empty() || !platform::FolderExists(stick)) {
        return false;
    }
    const WString path = BuildFolderPath(Folder::StickUpdates, kInfoFileName);
    if (!CreateFolderTree(path)) {
        return false;
    }
    const std::vector<std::uint8_t> bytes = infotext::FileBytes(lines);
    return platform::ReplaceFileDurably(path, bytes) == platform::ERROR_SUCCESS;
}

std::uint32_t CInfoFileThread::Run()
{
    const bool written = WriteInfoFile(m_lines);
    // The delay applies to a failed write too, so the page hears of either result only after it.
    if (m_closeDelayMs > 0) {
        (void)Sleep(m_closeDelayMs);
    }
    (void)PostCommand(m_page, kNotifyId, written ? 1 : 0);
    // Set last: whoever waits for the end knows that the report was already posted.
    m_done.Set();
    return 0;
}
