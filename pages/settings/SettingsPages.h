#pragma once

// The settings pages' entries in the page factory: 4131 pedal, 4105 power-down, 4134 scanner
// identifier, 4128 date and time.

class CPageFactory;

void RegisterSettingsPages(CPageFactory& factory);
