// Scanner events and errors: the state word that the function keys test, the error log and page,
// patch-code events, scanned images for the picture buttons, ink levels and the life-counter poll.

#include "core/CSystem.h"

#include "core/ContentIds.h"
#include "core/ICommandButton.h"
#include "core/IImageCache.h"
#include "core/ISystemUi.h"
#include "core/SettingsPushRules.h"
#include "platform/sys/Clock.h"
#include "platform/text/Format.h"

#include <algorithm>

namespace {

constexpr std::int32_t kStopAtEnd = 214;
constexpr std::int32_t kDoublePaperQuestion = 220;

// Patch-event actions.
constexpr std::int32_t kPatchDoubleFeedOn = 10;
constexpr std::int32_t kPatchDoubleFeedOff = 11;
constexpr std::int32_t kPatchDoubleFeedOnce = 12;

// Image transfer states.
constexpr std::int32_t kImageFailed = -1;
constexpr std::int32_t kImageIdle = 0;
// OnImageAvailable treats every state from this one upwards, except kImageComplete, as a transfer
// still running.
constexpr std::int32_t kImageRequested = 1;
constexpr std::int32_t kImageComplete = 4;

// Back to idle without a notification.
void ResetImageTransfer(CSharedValue<CImageTransferState>& transfer)
{
    transfer.Update([](CImageTransferState& value) {
        value = CImageTransferState{};
        return false;
    });
}

}  // namespace

// Handles an error or event reported by the scanner: logs it, sets the state word that decides
// which function keys work, and shows the error page. The word stays until UpdateStateMask or a
// later event replaces it.
void CSystem::OnScannerEvent(std::int32_t code, std::int32_t subCode, WStringView text)
{
    // Only noted here; the next call of OnCommand sends the STOPEND answer.
    if (code == kStopAtEnd) {
        m_stopEndPending = 1;
    }
    PollLifeCount();
    const std::int32_t count = PowerOnScanCount();
    // The log entry carries the scans since the previous event, not the total: with a count of
    // 1200 now and 1150 last time it records 50.
    const std::int32_t scans = count - m_scanCountAtLastError;
    m_scanCountAtLastError = count;
    m_eventLog.AddScannerError(u"", code, subCode, static_cast<std::uint32_t>(scans));
    m_stateWord = code == kStopAtEnd ? kStateStopEnd : code == kDoublePaperQuestion ? kStateDoublePaper : kStateError;
    if (m_ui != nullptr) {
        m_ui->ShowErrorPage(code, subCode, text);
    }
}

// Ends an error state: closes the error page and derives the state word from the shown state
// again. A shown state other than 1 to 3 gives 0, which allows no function key.
void CSystem::UpdateStateMask()
{
    if (m_ui != nullptr) {
        m_ui->CloseErrorPage();
    }
    switch (m_stateShown) {
    case 1:
        m_stateWord = kStateIdle;
        break;
    case 2:
        m_stateWord = kStateScanning;
        break;
    case 3:
        m_stateWord = kStatePaused;
        break;
    default:
        m_stateWord = 0;
        break;
    }
}

void CSystem::ScheduleLifeCountPoll(std::uint32_t delay)
{
    m_lifeCountPollSet = true;
    m_lifeCountPollTick = Now() + delay;
}

// Sends LIFECNT when the poll is due. It does nothing while scanning (shown state 2) or before
// ScheduleLifeCountPoll has set a first time; a poll that falls due during a scan is made up by
// the first call afterwards.
void CSystem::PollLifeCount()
{
    if (m_stateShown == 2 || !m_lifeCountPollSet) {
        return;
    }
    const std::uint32_t now = Now();
    // The due tick itself does not count yet; the poll goes out once it has passed.
    if (platform::TickDiff(now, m_lifeCountPollTick) <= 0) {
        return;
    }
    // Counted from now rather than from the missed time, so a long delay leads to one poll and not
    // to a burst.
    m_lifeCountPollTick = now + kLifeCountPollInterval;
    SendOrDrop("LIFECNT");
}

void CSystem::OnPatchEvent()
{
    // The second number is the action; the first is not used.
    const CPatchEvent event = m_values.patchEvent.Read();
    switch (event.values[1]) {
    case kPatchDoubleFeedOn:
        SetDoubleFeedMode(1, ButtonRefresh::Always, PaintHold::Off);
        break;
    case kPatchDoubleFeedOff:
        SetDoubleFeedMode(0, ButtonRefresh::Always, PaintHold::Off);
        break;
    // Passes 1 instead of a toggle, so a second patch sheet of this kind leaves the override on.
    case kPatchDoubleFeedOnce:
        ToggleDoubleFeedOnce(1, ButtonRefresh::Always);
        break;
    default:
        break;
    }
}

// Only puts the request in the queue; OnImageAvailable sends it. All requests point to the same
// m_imageBuffer, so only one transfer may run at a time and the buffer must not be resized while
// requests wait.
void CSystem::QueueImageRequest(std::uint32_t buttonSerial, std::int32_t imageNumber, std::int32_t side)
{
    CImageTransferState request;
    request.state = kImageRequested;
    request.buttonSerial = static_cast<std::int32_t>(buttonSerial);
    request.buffer = m_imageBuffer.data();
    request.bufferSize = static_cast<std::uint32_t>(m_imageBuffer.size());
    request.imageNumber = imageNumber;
    request.side = side;
    m_imageRequests.push_back(request);
}

// Removes waiting requests only. A transfer already running goes on, and its result is ignored if
// the button can no longer be found.
void CSystem::DropImageRequests(std::uint32_t buttonSerial)
{
    std::erase_if(m_imageRequests, [buttonSerial](const CImageTransferState& request) {
        return request.buttonSerial == static_cast<std::int32_t>(buttonSerial);
    });
}

// Finishes the transfer that ended, then starts the next one waiting. A `fromValue` of 0 means the
// guard timer ran out and forces a failure; otherwise the shared state decides, and an idle state
// goes straight to the queue.
void CSystem::OnImageAvailable(int fromValue)
{
    CImageTransferState transfer = m_values.imageTransfer.Read();
    if (fromValue == 0) {
        transfer.state = kImageFailed;  // the guard timer ran out
    } else if (transfer.state >= kImageRequested && transfer.state != kImageComplete) {
        return;  // a request or a transfer is running
    }
    if (transfer.state != kImageIdle) {
        WString name;
        if (transfer.state == kImageComplete) {
            name = platform::Format(u"ImageScan_%d_%d.jpg", transfer.imageNumber, transfer.side).value_or(WString());
            // The reported size is kept within 0 and the buffer's length, so a negative size
            // counts as no image and one that is too large cannot read past the end.
            const std::size_t size =
                std::min<std::size_t>(static_cast<std::size_t>(std::max(transfer.imageSize, 0)), m_imageBuffer.size());
            if (m_imageCache == nullptr || size == 0 ||
                !m_imageCache->AddJpeg(name, std::span<const std::uint8_t>(m_imageBuffer.data(), size))) {
                name.clear();
            }
        }
        // The button may have gone while the image was on its way; the transfer is reset all the
        // same. An empty name stands for any failure and shows the "no image" symbol.
        if (ICommandButton* button = FindButton(static_cast<std::uint32_t>(transfer.buttonSerial))) {
            button->ClearImageWaiting();
            if (name.empty()) {
                button->SetSymbolFromContentId(Cid::ImageNone);
            } else {
                button->SetSymbolImage(name, 1);
            }
        }
        ResetImageTransfer(m_values.imageTransfer);
    }
    if (m_imageRequests.empty()) {
        return;
    }
    // The transfer value is set before the command is queued, so the link thread finds the button,
    // buffer and image number when it handles the request.
    m_values.imageTransfer.Set(m_imageRequests.front());
    if (Send("IMGAVAIL")) {
        m_imageRequests.erase(m_imageRequests.begin());
    } else {
        // The ring refused the request: it stays first in the queue, and the transfer value idle,
        // so that the next call tries again instead of waiting for an answer that cannot come.
        ResetImageTransfer(m_values.imageTransfer);
    }
}

// Turns a drop count into a percentage and publishes it. Heads other than 0 and 1 are ignored,
// because `head` is used as an array index below.
void CSystem::UpdateInkLevels(std::int32_t head, std::int32_t used)
{
    if (head != 0 && head != 1) {
        return;
    }
    const std::int32_t percent = InkPercent(m_dropCountMax[static_cast<std::size_t>(head)], used);
    // Stored before the "read" flag, so a thread that sees the flag set also finds a valid
    // percentage.
    m_values.words.inkLevels[static_cast<std::size_t>(head)].store(percent);
    m_values.words.inkLevelRead[static_cast<std::size_t>(head)].store(true);
    m_errorList.OnInkLevel(head, percent, this);
}
