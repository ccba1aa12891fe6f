#pragma once

// Builders of the language files the data-model tests read: a "Cfg.lng" image from key/text
// pairs, a keypad key file and a composition file, each in the layout the readers expect.

#include <cstdint>
#include <map>
#include <vector>

#include "core/texts/CTextResources.h"
#include "platform/text/WideString.h"

using Bytes = std::vector<std::uint8_t>;

// The image of a language database holding `texts` (sorted by key as the format needs).
Bytes BuildLanguageImage(const std::map<WString, WString>& texts);

struct KeyRecord {
    std::int32_t left, top, right, bottom;
    std::uint32_t stateBits, flags;
    std::uint16_t plain, shifted, third;
};
Bytes BuildKeyFile(const std::vector<KeyRecord>& keys);

struct Composition {
    WChar result;
    WString sequence;  // up to five characters
};
Bytes BuildCompositionFile(const std::vector<WChar>& modifiers, std::vector<Composition> compositions);

// Text resources holding a database of `texts`, made current while the object lives.
class CCurrentTexts {
public:
    explicit CCurrentTexts(const std::map<WString, WString>& texts);
    ~CCurrentTexts();
    CTextResources& Texts() { return m_texts; }

private:
    CTextResources m_texts;
    CTextResources* m_previous;
};
