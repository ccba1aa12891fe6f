/*
 * Asks the current system on each call; a cache of another type gives null.
 */
#include "ui/images/SystemImageCache.h"

#include "core/CSystem.h"

CImageCache* SystemImageCache()
{
    CSystem* system = CSystem::Instance();
    return system != nullptr ? dynamic_cast<CImageCache*>(system->ImageCache()) : nullptr;
}
