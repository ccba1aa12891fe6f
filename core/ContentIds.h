#pragma once

// Names of the content identifiers that code handles by number: the menu buttons, the error
// page's buttons, the operator functions and configuration pages (4000 to 4999), the value cells
// and the state displays. The content-identifier table (ContentIdTable.cpp) keeps the numbers with
// their rows; stored layouts and the wire carry the numbers, so a name never changes its value.

#include <cstdint>

namespace Cid {
// Menu buttons.
inline constexpr std::uint32_t MenuCancel = 2003;
inline constexpr std::uint32_t MenuOk = 2004;
inline constexpr std::uint32_t MenuContentSwitch = 2005;
inline constexpr std::uint32_t MenuMainMenu = 2006;
inline constexpr std::uint32_t MenuEdit = 2008;
inline constexpr std::uint32_t MenuCopy = 2009;
inline constexpr std::uint32_t MenuDelete = 2010;
inline constexpr std::uint32_t MenuExtended = 2012;
inline constexpr std::uint32_t MenuDeleteAll = 2013;
inline constexpr std::uint32_t MenuRename = 2014;
inline constexpr std::uint32_t MenuSave = 2015;
inline constexpr std::uint32_t MenuErrorCode = 2016;
inline constexpr std::uint32_t MenuPrev = 2017;
inline constexpr std::uint32_t MenuNext = 2018;
inline constexpr std::uint32_t MenuRemove = 2019;
inline constexpr std::uint32_t MenuWait = 2020;  // the animated wait symbol
inline constexpr std::uint32_t MenuNew = 2021;
inline constexpr std::uint32_t MenuUserStick = 2022;
inline constexpr std::uint32_t MenuUserLogInOut = 2023;
inline constexpr std::uint32_t MenuSaveAll = 2025;
inline constexpr std::uint32_t MenuIdApply1 = 2026;
inline constexpr std::uint32_t MenuIdApply30 = 2027;
inline constexpr std::uint32_t MenuInkReplaced = 2028;

// Main-screen titles.
inline constexpr std::uint32_t TitlePause = 2101;
inline constexpr std::uint32_t TitleScan = 2102;
inline constexpr std::uint32_t TitleIdle = 2103;

// The error page's buttons; the acknowledgement has no row of its own.
inline constexpr std::uint32_t ErrorPagePrev = 2301;
inline constexpr std::uint32_t ErrorPageNext = 2302;
inline constexpr std::uint32_t ErrorAcknowledge = 2303;

// Scanner commands.
inline constexpr std::uint32_t Start = 4003;
inline constexpr std::uint32_t Pause = 4004;
inline constexpr std::uint32_t Stop = 4005;
inline constexpr std::uint32_t StartAgain = 4006;
inline constexpr std::uint32_t Update = 4011;
inline constexpr std::uint32_t CalibrateTouch = 4012;
inline constexpr std::uint32_t Abort = 4013;

// Feeder-mode presets (the mode in the name's place: 4019 is mode -1, 4020 mode 0).
inline constexpr std::uint32_t FeederMode1 = 4019;
inline constexpr std::uint32_t FeederMode0 = 4020;
inline constexpr std::uint32_t FeederMode100 = 4021;
inline constexpr std::uint32_t FeederMode200 = 4022;
inline constexpr std::uint32_t FeederMode300 = 4023;
inline constexpr std::uint32_t FeederMode400 = 4024;
inline constexpr std::uint32_t FeederMode500 = 4025;
inline constexpr std::uint32_t FeederMode750 = 4038;

// Feeder toggles and the lift.
inline constexpr std::uint32_t DoublePaper = 4026;
inline constexpr std::uint32_t Separation = 4027;
inline constexpr std::uint32_t FeederUp = 4028;
inline constexpr std::uint32_t FeederDown = 4029;

// Profiles 0 to 7 (Profile1 to Profile8) and the logged-on user's two (profiles 8 and 9).
inline constexpr std::uint32_t Profile1 = 4030;
inline constexpr std::uint32_t Profile2 = 4031;
inline constexpr std::uint32_t Profile3 = 4032;
inline constexpr std::uint32_t Profile4 = 4033;
inline constexpr std::uint32_t Profile5 = 4034;
inline constexpr std::uint32_t Profile6 = 4035;
inline constexpr std::uint32_t Profile7 = 4036;
inline constexpr std::uint32_t Profile8 = 4037;
inline constexpr std::uint32_t UserProfile1 = 4070;
inline constexpr std::uint32_t UserProfile2 = 4071;

inline constexpr std::uint32_t ServiceMenu = 4040;

// Speed presets. Model A runs 10 to 90 and 100 to 200; model B shows 4050, 4052 and 4053 as
// 4056, 4054 and 4055.
inline constexpr std::uint32_t Speed10 = 4041;
inline constexpr std::uint32_t Speed20 = 4042;
inline constexpr std::uint32_t Speed30 = 4043;
inline constexpr std::uint32_t Speed40 = 4044;
inline constexpr std::uint32_t Speed50 = 4045;
inline constexpr std::uint32_t Speed60 = 4046;
inline constexpr std::uint32_t Speed70 = 4047;
inline constexpr std::uint32_t Speed80 = 4048;
inline constexpr std::uint32_t Speed90 = 4049;
inline constexpr std::uint32_t Speed100 = 4050;
inline constexpr std::uint32_t Speed130 = 4051;
inline constexpr std::uint32_t Speed160 = 4052;
inline constexpr std::uint32_t Speed200 = 4053;
inline constexpr std::uint32_t Speed170 = 4054;
inline constexpr std::uint32_t Speed220 = 4055;
inline constexpr std::uint32_t Speed110 = 4056;

// Function commands F1 to F4.
inline constexpr std::uint32_t Func1 = 4060;
inline constexpr std::uint32_t Func2 = 4061;
inline constexpr std::uint32_t Func3 = 4062;
inline constexpr std::uint32_t Func4 = 4063;

// Configuration pages (4100 to 4199 open a page and never wait for the command state).
inline constexpr std::uint32_t PageRangeFirst = 4100;
inline constexpr std::uint32_t PageRangeLast = 4199;
inline constexpr std::uint32_t PageConnection = 4102;
inline constexpr std::uint32_t PageLanguage = 4103;
inline constexpr std::uint32_t PageIdentification = 4104;
inline constexpr std::uint32_t PagePowerDown = 4105;
inline constexpr std::uint32_t PageLayoutMain = 4107;
inline constexpr std::uint32_t PageProfiles = 4109;
inline constexpr std::uint32_t PageInfo = 4110;
inline constexpr std::uint32_t PageFeederMode = 4111;
inline constexpr std::uint32_t PageDoublePaper = 4112;
inline constexpr std::uint32_t PageSeparation = 4113;
inline constexpr std::uint32_t PageCalPaper = 4115;
inline constexpr std::uint32_t PageShutter = 4116;
inline constexpr std::uint32_t PageWhiteFader = 4117;
inline constexpr std::uint32_t PageServiceMode = 4118;
inline constexpr std::uint32_t PagePatchcodes = 4119;
inline constexpr std::uint32_t PageSortRun = 4120;
inline constexpr std::uint32_t SortRun = 4121;  // starts the sort run ("SORT")
inline constexpr std::uint32_t PageSensors = 4124;
inline constexpr std::uint32_t PageTestScan = 4125;
inline constexpr std::uint32_t PageTestComponent = 4126;
inline constexpr std::uint32_t PageMeasurement = 4127;
inline constexpr std::uint32_t PageSystemTime = 4128;
inline constexpr std::uint32_t PageUserAdministration = 4129;
inline constexpr std::uint32_t PagePedal = 4131;
inline constexpr std::uint32_t PagePatchEvents = 4132;
inline constexpr std::uint32_t PageHardwareConfig = 4133;
inline constexpr std::uint32_t PageScannerId = 4134;
inline constexpr std::uint32_t PageCidRename = 4135;
inline constexpr std::uint32_t PageInkLevel = 4136;
inline constexpr std::uint32_t PageMaintenance = 4137;
inline constexpr std::uint32_t PagePaperClip = 4138;

// One-document overrides, the double-paper answers, length detection and the paper clip.
inline constexpr std::uint32_t DoublePaperOnce = 4210;
inline constexpr std::uint32_t Shutter = 4211;
inline constexpr std::uint32_t DoublePaperYes = 4212;
inline constexpr std::uint32_t DoublePaperNo = 4213;
inline constexpr std::uint32_t DoublePaperCancel = 4214;
inline constexpr std::uint32_t LengthDetection = 4215;
inline constexpr std::uint32_t SeparationOnce = 4220;
inline constexpr std::uint32_t PaperClip = 4230;
inline constexpr std::uint32_t PaperClipOnce = 4231;

// Settings and event-log transfer, log-in.
inline constexpr std::uint32_t SettingsExport = 4301;
inline constexpr std::uint32_t SettingsImport = 4302;
inline constexpr std::uint32_t LoggingExport = 4310;
inline constexpr std::uint32_t UserLogIn = 4320;
inline constexpr std::uint32_t EmptyScanner = 4500;

// Value cells: the five counters and the endorser texts.
inline constexpr std::uint32_t Counter1 = 4601;
inline constexpr std::uint32_t Counter2 = 4602;
inline constexpr std::uint32_t Counter3 = 4603;
inline constexpr std::uint32_t Counter4 = 4604;
inline constexpr std::uint32_t Counter5 = 4605;
inline constexpr std::uint32_t Endorser1 = 4701;
inline constexpr std::uint32_t Endorser2 = 4702;
inline constexpr std::uint32_t Endorser12 = 4703;

// Picture cells.
inline constexpr std::uint32_t ImageError = 4721;
inline constexpr std::uint32_t ImageScanFront = 4725;
inline constexpr std::uint32_t ImageScanRear = 4730;
inline constexpr std::uint32_t ImageNone = 4735;  // the symbol of a picture cell without image

// State displays.
inline constexpr std::uint32_t StateSeparation = 4801;
inline constexpr std::uint32_t StateDoublePaper = 4802;
inline constexpr std::uint32_t StateFeederMode = 4803;
inline constexpr std::uint32_t StateSpeed = 4804;
inline constexpr std::uint32_t StateSave = 4805;
inline constexpr std::uint32_t StateProfile = 4806;
inline constexpr std::uint32_t StateLengthDetection = 4807;
inline constexpr std::uint32_t StatePaperClip = 4808;
}  // namespace Cid
