#pragma once

class CPageFactory;

// The user administration (4129), the log-in page (2544) and the user choice run modally (2549).
void RegisterUserPages(CPageFactory& factory);
