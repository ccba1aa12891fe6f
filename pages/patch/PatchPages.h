#pragma once

// The patch-code pages' entries in the page factory: 4132 patch events.

class CPageFactory;

void RegisterPatchPages(CPageFactory& factory);
