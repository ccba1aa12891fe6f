/*
 * Supplies file times and decides whether a source counts as newer than a destination.
 * IsSourceNewer reads the source's write time and hands it to IsTimeNewer, which sets it against
 * the destination's creation time.
 */
#include "updater/IFileTimes.h"

#include "platform/fs/Files.h"

namespace {

class CFileLayerTimes final : public IFileTimes {
public:
    std::optional<platform::FileTime> LastWriteTime(WStringView path) override
    {
        const auto info = platform::GetFileInfo(path);
        if (!info || info.value.isFolder)
            return std::nullopt;
        return info.value.lastWriteTime;
    }
    std::optional<platform::FileTime> CreationTime(WStringView path) override
    {
        const auto info = platform::GetFileInfo(path);
        if (!info || info.value.isFolder)
            return std::nullopt;
        return info.value.creationTime;
    }
};

}  // namespace

IFileTimes& DefaultFileTimes()
{
    static CFileLayerTimes times;
    return times;
}

bool IsTimeNewer(std::optional<platform::FileTime> sourceTime, WStringView destination, IFileTimes& times)
{
    if (!sourceTime)
        return true;
    const std::optional<platform::FileTime> created = times.CreationTime(destination);
    if (!created)
        return true;
    // The first test keeps the subtraction from going below zero. With a destination created at
    // 12:00:00, a source written at 12:00:10 is not newer; one tick later it is.
    return sourceTime->ticks > created->ticks && sourceTime->ticks - created->ticks > kNewerMargin;
}

bool IsSourceNewer(WStringView source, WStringView destination, IFileTimes& times)
{
    return IsTimeNewer(times.LastWriteTime(source), destination, times);
}
