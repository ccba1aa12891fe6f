#pragma once

// The operations of the user interface that the central system object and the pages call: the
// single error page, the USB-stick box, the wait page, the configuration pages and menus of the
// operator functions and the user choice page. The user-interface layer implements it and hands it to the system; all
// operations run on the user-interface thread.

#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>

// Flags of a message box: OK only, OK and Cancel, the error layout, and line feeds of the text
// kept as line breaks (without it they are shown as blanks).
inline constexpr std::uint32_t kMsgBoxOk = 0x00;
inline constexpr std::uint32_t kMsgBoxOkCancel = 0x01;
inline constexpr std::uint32_t kMsgBoxError = 0x10;
inline constexpr std::uint32_t kMsgBoxKeepLineFeeds = 0x100;

class ISystemUi {
public:
    virtual ~ISystemUi() = default;

    // Shows the scanner error on the single error page (a new page unless the same code and
    // sub-code are showing).
    virtual void ShowErrorPage(std::int32_t code, std::int32_t subCode, WStringView text) = 0;
    // Destroys the single error page when it has a window.
    virtual void CloseErrorPage() = 0;
    // Shows the single USB-stick box with the text and flags (it replaces an open one).
    virtual void ShowUsbStickBox(WStringView text, std::uint32_t flags) = 0;
    // The USB-stick box's progress: its text followed by " (done/total)", or the text alone when
    // total is 0. Nothing without a box.
    virtual void UpdateUsbStickBox(int done, int total) = 0;
    // Destroys the USB-stick box when it has a window and forgets it.
    virtual void CloseMessagePage() = 0;

    // The wait page: the first call opens it (shown after `delayMs`, at once for 0 or less), each
    // further call only raises the nesting count. HideWaitPage lowers the count and closes the page
    // when it reaches 0 (without an open page it only resets the count).
    virtual void ShowWaitPage(int delayMs) = 0;
    virtual void HideWaitPage() = 0;

    // Creates and shows the configuration page or menu of an operator function (4102 to 4138,
    // 4040) with the page of `parent` as its parent (0: none). The page lives on its own; false
    // when it could not be made.
    virtual bool OpenCommandPage(std::uint32_t contentId, HWND parent) = 0;
    // Runs the user choice page modally in `mode` with the user filter and no title; the result
    // of the modal run (1 OK).
    virtual int RunUserSelectPage(int mode, std::uint32_t userFilter, HWND parent) = 0;

    // Runs a modal message box with the language keys of its title and text (resolved by the user
    // interface), the box flags (above), a subtitle (a text such as a name, shown as it stands;
    // may be empty) and the parent window; 1 when it ended with OK, 2 otherwise (Cancel, or the
    // box could not be made).
    virtual int RunMessageBox(WStringView titleKey, WStringView textKey, std::uint32_t flags, WStringView subtitle,
                              HWND parent) = 0;

    // The single log-in page shown while user management asks for a log-on: makes and shows it
    // unless it has a window already.
    virtual void ShowLogInPage() = 0;
    // Destroys the single log-in page when it has a window and forgets it.
    virtual void CloseLogInPage() = 0;
    // True while the single log-in page has a window.
    virtual bool IsLogInPageShown() const = 0;
};
