#pragma once

// The configuration pages enter themselves into the page factory here: each page family adds its
// identifiers to RegisterConfigurationPages. The program's entry point and the page-test harness
// call it once for their user interface.

class CPageFactory;

void RegisterConfigurationPages(CPageFactory& factory);
