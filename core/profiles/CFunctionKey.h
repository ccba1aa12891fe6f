#pragma once

// One of the four function commands 4060 to 4063 of a profile, with its key ("F1" to "F4") in
// the stored record and the name the operator gave it (empty for none).

#include <cstdint>
#include <string>

#include "platform/text/WideString.h"

struct ContentIdInfo;

class CFunctionKey {
public:
    CFunctionKey() = default;
    CFunctionKey(std::uint32_t contentId, std::string key);

    // The same four styles as a profile's display name: 1 the own name; 2 the own name or, when
    // empty, the label text of the content id; 3 "%s (%s)" with label and own name when the own
    // name is set, else the label; any other style the label.
    WString GetDisplayText(int style) const;
    void SetName(WStringView name) { m_name = WString(name); }

    std::uint32_t m_contentId = 0;
    const ContentIdInfo* m_info = nullptr;
    std::string m_key;  // up to 7 ASCII characters
    WString m_name;
};

// The display name rule shared by profiles and function commands.
WString ComposeDisplayName(int style, const WString& ownName, std::uint32_t contentId);
