#pragma once

// The calibration pages' entries in the page factory: 4115 paper calibration, 4117 white fader.

class CPageFactory;

void RegisterCalibrationPages(CPageFactory& factory);
