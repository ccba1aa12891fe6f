#pragma once

class CPageFactory;

// Enters the layout menu (4107) into the page factory; every page below it is run by its caller.
void RegisterLayoutPages(CPageFactory& factory);
