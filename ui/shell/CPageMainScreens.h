#pragma once

// The three main screens. The idle screen shows the logo only while no error or warning is
// listed and the maintenance button (4137) only while one is; its logo's long press logs on or
// off. The pause and scan screens only repaint when the level changes (their background
// depends on it).
//
// User-interface thread only.

#include "ui/shell/CPageMain.h"

class CPageMainIdle final : public CPageMain {
public:
    static const MainScreenTraits kTraits;
    CPageMainIdle();
    void SetErrorLevel(int level) override;

protected:
    void ShowLevelButtons() override;
    void OnLogoLongPress() override;
};

class CPageMainPause final : public CPageMain {
public:
    static const MainScreenTraits kTraits;
    CPageMainPause() : CPageMain(kTraits) {}
};

class CPageMainScan final : public CPageMain {
public:
    static const MainScreenTraits kTraits;
    CPageMainScan() : CPageMain(kTraits) {}
};
