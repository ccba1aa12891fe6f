/*
 * Fills an image-strip record from a theme node, a configuration key or an image's own header, and
 * derives the mask and file names. Both Read methods add to what the record holds and mark the
 * fields they were given, so that Overlay can tell these from defaults; LoadByName replaces the
 * whole record.
 */
#include "ui/theme/CImageRef.h"

#include "core/CSystem.h"
#include "core/IImageCache.h"
#include "foundation/files/CConfigKey.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/files/LittleEndian.h"
#include "foundation/util/CFolderTable.h"

#include <array>

namespace {

// A file name of a key=value file, made a full path; an empty or missing text sets nothing.
bool ReadPath(const CConfigKey& key, WStringView suffix, int folder, WString& out)
{
    WString text;
    // An empty text counts as not given, so the file or mask bit stays as it was.
    if (!key.GetText(suffix, text) || text.empty())
        return false;
    out = BuildFolderPath(folder, text);
    return true;
}

}  // namespace

WString MaskNameOf(WStringView imageName)
{
    // "Start.vod" has nine characters, so the M goes in at 5: "StartM.vod".
    const std::size_t at = imageName.size() >= 4 ? imageName.size() - 4 : 0;
    WString mask(imageName.substr(0, at));
    mask += u'M';
    mask += imageName.substr(at);
    return mask;
}

bool CImageRef::Read(const CThemeNode& node, int folder)
{
    if (node.IsNone())
        return false;
    theme::ReadFields(*this, node, folder);
    return true;
}

bool CImageRef::Read(const CConfigKey& key, int folder)
{
    if (!key.IsValid())
        return false;
    if (key.GetInt(u".Width", cellWidth))
        setBits |= kCellWidthBit;
    if (key.GetInt(u".Count", cellCount))
        setBits |= kCellCountBit;
    if (key.GetRect(u".Rect", rect))
        setBits |= kRectBit;
    if (key.GetText(u".Ext", ext))
        setBits |= kExtBit;
    if (ReadPath(key, u".File", folder, file))
        setBits |= kFileBit;
    if (ReadPath(key, u".Mask", folder, mask))
        setBits |= kMaskBit;
    return true;
}

bool CImageRef::LoadByName(int folder, WStringView name, WStringView maskName, int cells)
{
    CSystem* system = CSystem::Instance();
    IImageCache* cache = system != nullptr ? system->ImageCache() : nullptr;
    // A count of 0 would divide by zero below.
    if (cache == nullptr || cells < 1)
        return false;
    const WString path = BuildFolderPath(folder, name);
    std::array<std::uint8_t, 24> info{};
    if (!cache->GetImageInfo(path, info))
        return false;
    const auto width = std::int32_t(files_le::ReadU32(&info[4]));
    const auto height = std::int32_t(files_le::ReadU32(&info[8]));

    // The record is first changed here, after every test that can fail. A width of 100 in 3 cells
    // gives 33 each, and the last pixel column lies outside the cells.
    cellCount = cells;
    cellWidth = width / cells;
    rect = RECT{0, 0, cellWidth, height};
    ext.clear();
    file = path;
    mask = maskName.empty() ? MaskNameOf(path) : BuildFolderPath(folder, maskName);
    // Assigned, not added: earlier bits go, and the extension counts as not given because it was
    // cleared.
    setBits = kCellWidthBit | kCellCountBit | kRectBit | kFileBit | kMaskBit;
    return true;
}

void CImageRef::Overlay(const CImageRef& source) { theme::Overlay(*this, source); }

void CImageRef::SetFile(WStringView name)
{
    file = name;
    setBits |= kFileBit;
}

void CImageRef::SetMask(WStringView name)
{
    mask = name;
    setBits |= kMaskBit;
}

WString CImageRef::WithExtension(const WString& name) const
{
    // With ".vod" as extension, "Start" becomes "Start.vod", while "a.vod" has its point at index
    // 1 and is returned as it is.
    if (name.size() < 5 || name[name.size() - 4] == u'.')
        return name;
    return name + ext;
}
