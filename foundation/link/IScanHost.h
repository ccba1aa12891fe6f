#pragma once

// What the handlers of the command table reach of the system: the answer values, the main
// window, the timers, the event log, the scanner model, the settings workers, the image cache
// and the screen. The central system object implements it and hands itself to both links as
// their handler host (LinkOptions::handlerHost); a link without a host answers every
// request of the scanner that has a handler with 599 and ignores answers.
//
// Every operation is called on a link thread, both link threads may call at the same time, and
// none may wait for the user-interface thread.

#include "foundation/link/AnswerValues.h"
#include "foundation/link/ILinkHandlerHost.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <span>

// An image and its mask ("<path>.vod", "<path>M.vod"), loaded through the image cache for a
// drawing on the screen; released when destroyed.
class IScreenImage {
public:
    virtual ~IScreenImage() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool HasMask() const = 0;
};

enum class ScreenImagePart : std::uint8_t {
    Image,
    Mask
};

// The raster operations of a screen drawing, with the platform's values.
enum class ScreenRop : std::uint32_t {
    Copy = 0x00CC0020,   // SRCCOPY
    And = 0x008800C6,    // SRCAND
    Paint = 0x00EE0086,  // SRCPAINT
};

struct ScreenBlit {
    ScreenImagePart part;
    ScreenRop rop;
    bool operator==(const ScreenBlit&) const = default;
};

class IScanHost : public ILinkHandlerHost {
public:
    ~IScanHost() override = default;

    virtual AnswerValues& Values() = 0;

    // WM_COMMAND `id` with `value` as long parameter to the main window; nothing while there is
    // no main window.
    virtual void PostToMainWindow(UINT id, LPARAM value) = 0;
    // WM_QUIT to the main window, which ends the main program's message loop.
    virtual void PostQuitToMainWindow() = 0;

    // Signals the power-down timer's arm event: its countdown starts again with its delay.
    virtual void SignalActivity() = 0;
    // Arms the image-transfer guard timer (it posts CmdId::ImageGuard when the delay runs
    // out), or disarms it.
    virtual void ArmImageGuard(std::int32_t milliseconds) = 0;
    virtual void DisarmImageGuard() = 0;

    // Adds an event with a text (kind 4) to the event log.
    virtual void AddLogText(std::uint16_t event, WStringView text) = 0;
    // Asks the log writer to write everything now and waits for it, at most about 1 second.
    virtual void FlushLog() = 0;

    // The scanner model's SetModel with the flag that the scanner sent: stores it in the system
    // record and switches the traits when it changed. Called on a link thread while other
    // threads read the model: what it changes (the model flag, the link mode that
    // CScanLink::Send reads) must be safe to read from any thread.
    virtual void SetScannerModel(std::int32_t flag) = 0;

    // Whether a settings export or import worker is running now.
    virtual bool IsSettingsWorkerRunning() const = 0;

    // Waits on the link thread that runs the handler (CThread::Sleep): 0 when the time ran out,
    // -1 when that thread was asked to stop.
    virtual int SleepOnLinkThread(std::uint32_t milliseconds) = 0;

    // Loads "<path>.vod" and, when it exists, "<path>M.vod" through the image cache; null when
    // the image cannot be loaded.
    virtual std::unique_ptr<IScreenImage> LoadScreenImage(WStringView path) = 0;
    // Draws on the device context of the whole screen, with the image's top-left corner at
    // (left, top), the blits in order, holding the screen's lock across all of them.
    virtual void DrawOnScreen(const IScreenImage& image, int left, int top, std::span<const ScreenBlit> blits) = 0;
    // Writes the image cache's report to the program's standard error.
    virtual void DumpImageCache() = 0;
};
