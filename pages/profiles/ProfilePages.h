#pragma once

class CPageFactory;

// The actual-profile page (4109); its edit and copy pages run modally from it.
void RegisterProfilePages(CPageFactory& factory);
