#pragma once

// What the command state and the image requests need of a button that carries an operator
// function (CGdiButton implements it). Every such button is in the system's button map under
// its registry serial while its window exists. All operations run on the user-interface thread.

#include "core/CommandFlags.h"
#include "platform/text/WideString.h"

#include <cstdint>

class ICommandButton {
public:
    virtual ~ICommandButton() = default;

    // The content identifier the button carries.
    virtual std::uint32_t ContentId() const = 0;

    virtual void Enable(bool enable) = 0;
    virtual void SetCheck(ButtonCheck check) = 0;
    // The check (Leave keeps it) and the offset of the shown cell in the image strip.
    virtual void SetCheckAndImageOffset(ButtonCheck check, int cellOffset) = 0;
    virtual void Show(ButtonShow command) = 0;
    // The label text, and the value text of value buttons (counters, endorser texts).
    virtual void SetLabelText(WStringView text) = 0;
    virtual void SetValueText(WStringView text) = 0;

    // Picture buttons: the flag that the button waits for a scanned image, and its symbol.
    virtual void ClearImageWaiting() = 0;
    // The image of a content identifier's row (Cid::ImageNone: no image).
    virtual void SetSymbolFromContentId(std::uint32_t contentId) = 0;
    // An image of the image cache, shown as a strip of `cellCount` cells.
    virtual void SetSymbolImage(WStringView cachedName, int cellCount) = 0;
};
