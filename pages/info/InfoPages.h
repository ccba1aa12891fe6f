#pragma once

// The information pages' entries in the page factory: 4110 information, 4137 maintenance.

class CPageFactory;

void RegisterInfoPages(CPageFactory& factory);
