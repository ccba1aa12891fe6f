#pragma once

// The feeder pages' entries in the page factory: 4111 feed mode, 4112 double paper, 4113
// separation, 4138 paper clip.

class CPageFactory;

void RegisterFeederPages(CPageFactory& factory);
