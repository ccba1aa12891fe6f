#include "tools/artgen/ArtScreens.h"

using namespace artcolor;

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The frame shared by most screens: the title band, the content area, the bottom band.
void Bands(CArtCanvas& canvas, COLORREF title, COLORREF bottom)
{
    canvas.Fill(RECT{0, 0, kWidth, 50}, title);
    canvas.Fill(RECT{0, 50, kWidth, 380}, kContent);
    canvas.Fill(RECT{0, 380, kWidth, kHeight}, bottom);
}

void Splash(CArtCanvas& canvas, CArtFonts& fonts, const char16_t* symbol)
{
    canvas.Fill(RECT{0, 0, kWidth, kHeight}, kBand);
    // The fanned sheets of the logo, large.
    const COLORREF sheets[3] = {RGB(0x6E, 0x77, 0x81), RGB(0x9A, 0xA5, 0xB1), kAccentLight};
    for (int s = 0; s < 3; ++s)
        canvas.FillRound(RECT{250 + s * 30, 110 + (2 - s) * 8, 330 + s * 30, 230 - s * 8}, 8, sheets[s]);
    canvas.Text(fonts, u"Brindlewick", RECT{0, 260, kWidth, 320}, {40, 36, 32}, true, kWhite);
    canvas.Fill(RECT{220, 330, 420, 333}, kAccentLight);
    if (symbol != nullptr)
        canvas.Text(fonts, symbol, RECT{280, 350, 360, 430}, {48, 40}, false, kAccentLight);
}

}  // namespace

std::optional<CArtCanvas> PaintScreen(CArtFonts& fonts, const ArtRequest& request, std::string& why)
{
    if (request.words.size() != 1) {
        why = "screen KIND";
        return std::nullopt;
    }
    const std::string& kind = request.words[0];
    CArtCanvas canvas(kWidth, kHeight);
    if (kind == "main0" || kind == "main1" || kind == "main2" || kind == "dialog") {
        Bands(canvas, kBand, kBand);
        canvas.Fill(RECT{0, 50, kWidth, 52}, kAccent);
        // Warnings and errors mark the title band.
        if (kind == "main1")
            canvas.Fill(RECT{0, 44, kWidth, 52}, kWarning);
        if (kind == "main2")
            canvas.Fill(RECT{0, 44, kWidth, 52}, kError);
    } else if (kind == "dialoglarge") {
        // The cell editors' background while a layout uses the large cells: the dialog's bands
        // with the large cells' column marked out.
        Bands(canvas, kBand, kBand);
        canvas.Fill(RECT{0, 50, kWidth, 52}, kAccent);
        canvas.Fill(RECT{160, 52, 480, 380}, kPanel);
        canvas.Frame(RECT{160, 52, 480, 380}, 1, kBorder);
    } else if (kind == "msgbox" || kind == "msgerror") {
        const bool error = kind == "msgerror";
        Bands(canvas, error ? kErrorBand : kBand, kBand);
        canvas.Fill(RECT{0, 50, kWidth, 52}, error ? kError : kAccent);
        const RECT panel{40, 72, 600, 368};
        canvas.Fill(panel, kWhite);
        canvas.Frame(panel, 2, error ? kError : kBorder);
        canvas.Fill(RECT{panel.left, panel.top, panel.right, panel.top + 6}, error ? kError : kAccent);
    } else if (kind == "menu") {
        Bands(canvas, kBand, kBand);
        canvas.Fill(RECT{0, 50, kWidth, 100}, RGB(0xDD, 0xE3, 0xE8));
        canvas.Fill(RECT{0, 100, kWidth, 380}, kPanel);
    } else if (kind == "menucontent") {
        canvas = CArtCanvas(kWidth, 280);
        canvas.Fill(RECT{0, 0, kWidth, 280}, kPanel);
    } else if (kind == "error") {
        Bands(canvas, kErrorBand, kErrorBand);
        canvas.Fill(RECT{0, 50, kWidth, 52}, kError);
    } else if (kind == "wait") {
        // Half of the frozen screen shows through; the panel in the middle carries the symbol.
        canvas.Checker(RECT{0, 0, kWidth, kHeight}, kInk);
        const RECT panel{248, 168, 392, 312};
        canvas.FillRound(panel, 12, kPanel);
        canvas.FrameRound(panel, 12, 2, kBorder);
    } else if (kind == "splash") {
        Splash(canvas, fonts, nullptr);
    } else if (kind == "reboot") {
        Splash(canvas, fonts, u"\u21BB");
    } else if (kind == "updater") {
        // The Updater's window: its label and list lie on the content area down to 425, its
        // buttons (435 to 475) on a bottom band of their own.
        Bands(canvas, kBand, kBand);
        canvas.Fill(RECT{0, 380, kWidth, 430}, kContent);
        canvas.Fill(RECT{0, 50, kWidth, 52}, kAccent);
        canvas.Text(fonts, u"\u21BB", RECT{8, 0, 50, 50}, {30, 26}, false, kAccentLight);
    } else {
        why = "unknown screen '" + kind + "'";
        return std::nullopt;
    }
    return canvas;
}
