#pragma once

// Helpers of the controls' tests: a page that records every WM_COMMAND and WM_NOTIFY it receives,
// in order, with the time it handled it; a language compiled into the storage root; flat-coloured
// image strips; and keypad key files.

#include "core/CSystem.h"
#include "platform/sys/Clock.h"
#include "platform/text/Encoding.h"
#include "support/ImageFixture.h"
#include "support/TempRoot.h"
#include "tools/langc/CLanguageCompiler.h"
#include "ui/pages/CPageBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace controltest {

struct Note {
    UINT message;  // WM_COMMAND or WM_NOTIFY
    UINT id;
    UINT code;     // WM_COMMAND: the notification code; WM_NOTIFY: 0
    HWND control;  // WM_COMMAND: the second parameter
    LPARAM lParam;
    std::uint32_t time;
};

class CRecordingPage final : public CPageBase {
public:
    // The notes since the last call, and forgets them.
    std::vector<Note> Take()
    {
        std::vector<Note> notes;
        notes.swap(m_notes);
        return notes;
    }
    const std::vector<Note>& Notes() const { return m_notes; }

    // The answer to a WM_NOTIFY (0 without a handler).
    std::function<LRESULT(LPARAM)> onNotify;

protected:
    bool OnCommand(UINT id, UINT code, HWND control) override
    {
        m_notes.push_back(Note{WM_COMMAND, id, code, control, LPARAM(control), platform::GetTickCount()});
        return CPageBase::OnCommand(id, code, control);
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            m_notes.push_back(Note{WM_NOTIFY, UINT(wParam), 0, 0, lParam, platform::GetTickCount()});
            return onNotify ? onNotify(lParam) : 0;
        }
        return CPageBase::OnMessage(message, wParam, lParam);
    }

private:
    std::vector<Note> m_notes;
};

// Compiles a language source ("key = text" lines) as language 0x1F of the storage root and makes it
// the system's language.
inline void LoadLanguage(CSystem& system, const TempRoot& root, std::string_view source)
{
    CLanguageCompiler compiler;
    CDiagnostics diagnostics;
    ASSERT_TRUE(compiler.AddSource(CSourceText("lang.src", std::string(source)), diagnostics));
    std::vector<std::uint8_t> image;
    std::string error;
    ASSERT_TRUE(compiler.Build(image, error)) << error;
    ASSERT_TRUE(root.MakeFile(u"\\NandFlash\\Brindlewick\\Languages\\1F\\Cfg.lng",
                              std::string_view(reinterpret_cast<const char*>(image.data()), image.size())));
    ASSERT_TRUE(system.Texts().SelectLanguage(0x1F));
}

// Cell i of the controls' fixture strips: its own colour.
inline image_fixture::Pixel CellColour(int cell) { return image_fixture::Pixel(0x0842 * (cell + 1)); }

// A strip of `cells` flat cells of cellWidth x height in CellColour(0), CellColour(1), ...
inline image_fixture::Picture FlatCells(int cellWidth, int height, int cells)
{
    image_fixture::Picture strip;
    strip.width = cellWidth * cells;
    strip.height = height;
    strip.pixels.resize(std::size_t(strip.width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < strip.width; ++x) {
            strip.pixels[std::size_t(y) * std::size_t(strip.width) + std::size_t(x)] = CellColour(x / cellWidth);
        }
    }
    return strip;
}

// The cell whose colour a pixel has, or -1.
inline int CellOfPixel(image_fixture::Pixel pixel)
{
    for (int cell = 0; cell < 32; ++cell) {
        if (CellColour(cell) == pixel) {
            return cell;
        }
    }
    return -1;
}

// One key of a keypad key file (the language's 32-byte key record).
struct TestKey {
    int left, top, right, bottom;
    std::uint32_t stateBits, flags;
    std::uint16_t plain, shifted;
    std::uint16_t third = 0;
};

// The bytes of a key file holding `keys`.
inline std::vector<std::uint8_t> KeyFile(const std::vector<TestKey>& keys)
{
    std::vector<std::uint8_t> bytes(4 + 32 * keys.size(), 0);
    const auto put = [&bytes](std::size_t at, std::uint32_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            bytes[at + i] = std::uint8_t(value >> (8 * i));
        }
    };
    put(0, std::uint32_t(keys.size()), 4);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const TestKey& k = keys[i];
        const std::size_t at = 4 + 32 * i;
        put(at, std::uint32_t(k.left), 4);
        put(at + 4, std::uint32_t(k.top), 4);
        put(at + 8, std::uint32_t(k.right), 4);
        put(at + 12, std::uint32_t(k.bottom), 4);
        put(at + 16, k.stateBits, 4);
        put(at + 20, k.flags, 4);
        put(at + 24, k.plain, 2);
        put(at + 26, k.shifted, 2);
        put(at + 28, k.third, 2);
    }
    return bytes;
}

}  // namespace controltest
