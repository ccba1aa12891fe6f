#pragma once

// The page factory's opener of a modeless configuration page: makes the page and creates it
// visible with the given parent. The page deletes itself with its window; its window, or 0 when
// it could not be made (then nothing is left behind).

#include "ui/pages/CPageCfgDlgBase.h"

template <class Page>
HWND OpenModeless(HWND parent)
{
    auto* page = new Page;
    return page->CreateModeless(parent, true) ? page->GetSafeHwnd() : HWND(0);
}
