#pragma once

// The system's image cache, through which surfaces and image strips load their pictures; null
// while no system with one is installed.

#include "ui/images/CImageCache.h"

CImageCache* SystemImageCache();
