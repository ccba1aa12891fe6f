#pragma once

// An image strip of the theme: a picture cut into equal cells side by side, with its mask
// picture, as the theme (or a control's own layout node) gives it. `setBits` says which fields
// were given, so that a control's own strip can be laid over the theme's field by field.
//
// File names are kept as full paths: a name read from a node is made a full path of the folder
// kind the reader names (the theme folder for everything read from the theme).

#include "ui/theme/ThemeFields.h"

#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <tuple>

class CConfigKey;
class CThemeNode;

class CImageRef {
public:
    static constexpr std::uint32_t kCellWidthBit = 0x01;
    static constexpr std::uint32_t kCellCountBit = 0x02;
    static constexpr std::uint32_t kRectBit = 0x04;
    static constexpr std::uint32_t kFileBit = 0x08;
    static constexpr std::uint32_t kMaskBit = 0x10;
    static constexpr std::uint32_t kExtBit = 0x20;

    CImageRef() = default;
    // Defaults, then Read.
    CImageRef(int folder, const CThemeNode& node) { (void)Read(node, folder); }

    void Reset() { *this = CImageRef(); }

    // Lays the keys of `node` over the record (".Width", ".Count", ".Rect", ".File", ".Mask",
    // ".Ext"). False, and nothing changed, when the node is missing.
    bool Read(const CThemeNode& node, int folder);
    // The same six keys below a dotted key of a key=value file (".Rect" as "%d,%d,%d,%d").
    // False when the key is not usable.
    bool Read(const CConfigKey& key, int folder);
    // Takes the strip from the image's header (see CImageRef.cpp): `name` and a non-empty
    // `maskName` are made full paths of `folder`; an empty mask name gives the image's name with
    // "M" before its last four characters. False, and nothing changed, when the image's header
    // cannot be read. `cells` is at least 1 (a smaller count fails).
    [[nodiscard]] bool LoadByName(int folder, WStringView name, WStringView maskName, int cells);

    // The file (mask) name with the extension appended, unless the name is empty, shorter than
    // five characters or already has "." as its fourth character from the end.
    WString GetFileName() const { return WithExtension(file); }
    WString GetMaskName() const { return WithExtension(mask); }
    void SetFile(WStringView name);
    void SetMask(WStringView name);

    void Overlay(const CImageRef& source);
    bool HasFile() const { return (setBits & kFileBit) != 0 && !file.empty(); }

    static constexpr auto Fields()
    {
        using theme::Field;
        using theme::TextRule;
        return std::tuple{
            Field{kCellWidthBit, ".Width", &CImageRef::cellWidth},
            Field{kCellCountBit, ".Count", &CImageRef::cellCount},
            Field{kRectBit, ".Rect", &CImageRef::rect},
            Field{kFileBit, ".File", &CImageRef::file, TextRule::Path},
            Field{kMaskBit, ".Mask", &CImageRef::mask, TextRule::Path},
            Field{kExtBit, ".Ext", &CImageRef::ext},
        };
    }

    std::uint32_t setBits = 0;
    std::int32_t cellWidth = 0;
    std::int32_t cellCount = 0;
    RECT rect{};
    WString file;
    WString mask;
    WString ext;

private:
    WString WithExtension(const WString& name) const;
};

// The mask name of an image name: "M" inserted before its last four characters (".vod"). A name
// of fewer than four characters gets the "M" in front.
WString MaskNameOf(WStringView imageName);
