#pragma once

// The service pages' entries in the page factory: 4133 hardware configuration, 4124 sensors,
// 4126 component tests, 4125 scan tests.

class CPageFactory;

void RegisterServicePages(CPageFactory& factory);
