#pragma once

class CPageFactory;

// Enters the connection, scanner name, language, measurement and ink-level pages.
void RegisterSystemPages(CPageFactory& factory);
