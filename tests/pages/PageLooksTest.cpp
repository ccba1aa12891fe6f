// Pictures of the configuration pages on the shipped theme and texts, in both languages, every
// sub-page (headless screenshots kept as test artifacts under <build>/test-artifacts/). They are
// there to be looked at; the checks only make sure that each page showed.

#include "support/PageHarness.h"

#include "core/ContentIds.h"
#include "core/texts/Texts.h"
#include "pages/calibration/CPageCfgDlgCalPaper.h"
#include "pages/calibration/CPageCfgDlgWhiteFaderStart.h"
#include "pages/common/CPageCfgDlgProfileFields.h"
#include "pages/info/CPageCfgDlgInfo.h"
#include "pages/settings/CPageCfgDlgPowerDown.h"
#include "pages/settings/CPageCfgDlgScannerID.h"
#include "pages/settings/CPageCfgDlgSystemTime.h"
#include "pages/system/CPageCfgDlgMeasurement.h"
#include "pages/users/CPageCfgDlgUserAdministration.h"
#include "platform/gdi/CDC.h"
#include "platform/text/Encoding.h"
#include "ui/gdi/CGdiTextContext.h"
#include "ui/gdi/GdiText.h"
#include "ui/pages/CPageCfgDlgBase.h"
#include "ui/theme/CThemeLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pagetest {
namespace {

// The defaults suit a page that closes with 2003 and whose held button opens no modal page, so
// such a page needs just the first three values.
struct Look {
    std::uint32_t id;
    const char* name;
    int pressed;    // a value button held down on the first sub-page's picture (0: none)
    int opens = 0;  // the modal page its release opens, cancelled (0: none)
    int close = 2003;  // the button that closes the page
};

// The parameter is the language number, 7 or 9. Each test gets a fixture and harness of its own,
// so settings changed in one test do not reach the next.
class PageLooksTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(h.UseShippedData(GetParam()));
        h.System().Values().words.featureBits = 0;  // the optional fields show disabled
    }

    // Every sub-page of the page, the first also with a value button held down.
    void Shoot(const Look& look)
    {
        // The suffix keeps the two languages' pictures apart: the first sub-page of the pedal page
        // becomes pedal-1-de or pedal-1-en.
        const std::string language = GetParam() == 7 ? "-de" : "-en";
        const HWND window = h.Ui().Factory().Open(look.id, h.MainWindow().Handle());
        h.RunUntilIdle();
        auto* page = dynamic_cast<CPageCfgDlgBase*>(CPageBase::FindRegistered(window));
        ASSERT_NE(page, nullptr) << look.name;
        // A page without sub-pages reports no count to loop over, so it is taken as one and still
        // gets its picture.
        const int count = std::max(1, page->SubPages().Count());
        for (int sub = 0; sub < count; ++sub) {
            EXPECT_FALSE(h.Screenshot(std::string(look.name) + "-" + std::to_string(sub + 1) + language).empty());
            if (sub == 0 && look.pressed != 0) {
                // Press and release are separate steps because the picture has to be taken while
                // the button is down.
                ASSERT_TRUE(h.Press(look.pressed));
                h.RunUntilIdle();
                EXPECT_FALSE(h.Screenshot(std::string(look.name) + "-pressed" + language).empty());
                if (look.opens != 0) {
                    // The release is what opens the modal page, so its cancel must be registered
                    // before it.
                    h.AnswerModalWithResult(look.opens, kModalCancel);
                }
                h.Release();
                h.RunUntilIdle();
            }
            if (count > 1) {
                // The tap follows the last picture too, so a page with three sub-pages gets three
                // taps and the button has to work on the last one as well.
                ASSERT_TRUE(h.Tap(2005));
            }
        }
        ASSERT_TRUE(h.Tap(look.close));
        h.RunUntilIdle();
    }

    PageHarness h;
};

TEST_P(PageLooksTest, FeederPages)
{
    for (const Look& look :
         {Look{Cid::PageFeederMode, "feeder-mode", 0}, Look{Cid::PageDoublePaper, "double-paper", 1002},
          Look{Cid::PagePaperClip, "paper-clip", 0}, Look{Cid::PageSeparation, "separation", 0}}) {
        Shoot(look);
    }
}

TEST_P(PageLooksTest, CalibrationPages)
{
    Shoot(Look{Cid::PageCalPaper, "paper-calibration", 0});
    // Shoot closed the page, so it is opened a second time for the picture of the modal page that
    // 2012 brings up.
    const HWND window = h.Ui().Factory().Open(Cid::PageCalPaper, h.MainWindow().Handle());
    h.RunUntilIdle();
    ASSERT_NE(window, 0u);
    // The result arrives and the picture is taken inside the handler, since the modal page is
    // there to be seen just until EndModal.
    h.AnswerModalWith(2527, [this](CPageBase& page) {
        h.SetAnswer(h.System().Values().paperCalResult, CPaperCalResult{{0, 20, 30, 40, 50, 6}});
        EXPECT_FALSE(
            h.Screenshot(std::string("paper-calibration-automatic") + (GetParam() == 7 ? "-de" : "-en")).empty());
        page.EndModal(kModalCancel);
    });
    ASSERT_TRUE(h.Tap(2012));
}

TEST_P(PageLooksTest, WhiteFaderPages)
{
    Shoot(Look{Cid::PageWhiteFader, "white-balance", 0});
    const std::string language = GetParam() == 7 ? "-de" : "-en";
    ASSERT_NE(h.Ui().Factory().Open(Cid::PageWhiteFader, h.MainWindow().Handle()), 0u);
    h.RunUntilIdle();
    ASSERT_TRUE(h.Tap(2004));
    // The instruction page is expected with the answers below, not with the tap above, so its
    // handler has to be set before the first of them.
    h.AnswerModalWith(2554, [this, &language](CPageBase& page) {
        EXPECT_FALSE(h.Screenshot("white-balance-instruction" + language).empty());
        page.EndModal(kModalOk);
    });
    h.SetAnswer(h.System().Values().whiteCalAnswer, CWhiteCalAnswer{0, true});
    // The progress is set once the instruction has been confirmed, so the last picture shows the
    // page behind it at work.
    h.SetAnswer(h.System().Values().whiteCalProgress, CWhiteCalProgress{{130, 1, 0, 40}});
    EXPECT_FALSE(h.Screenshot("white-balance-progress" + language).empty());
}

TEST_P(PageLooksTest, InformationAndMaintenancePages)
{
    CSystem& system = h.System();
    // Stands in for the scanner: a request line is answered by setting the matching value, and any
    // other line gets no answer. It has to be installed before the page opens, because opening the
    // page starts the collecting.
    h.Sender().SetAnswerer([&system](std::string_view line) {
        if (line == "LIFECNT") {
            system.Values().lifeCounters.Set(CLifeCounters{{90061, 1234567}});
        } else if (line == "RSINFO") {
            system.Values().scannerInfo.Set(CScannerInfo{{u"SimCtl 1.00", u"SIM-0042", u""}});
        } else if (line == "RDIAG:0") {
            system.Values().diagnosticLines.Append(u"Controller self test passed");
            system.Values().diagnosticLines.Append(u"\u00B6Finished");
        }
    });
    const HWND window = h.Ui().Factory().Open(Cid::PageInfo, h.MainWindow().Handle());
    auto* info = dynamic_cast<CPageCfgDlgInfo*>(CPageBase::FindRegistered(window));
    ASSERT_NE(info, nullptr);
    // Collecting has to be finished before the picture. The wait has a limit, so a request without
    // an answer fails the test instead of hanging it, and RunUntilIdle then lets the page take up
    // the results.
    ASSERT_EQ(info->Collector().Done().Wait(20000), platform::WaitStatus::Signalled);
    h.RunUntilIdle();
    EXPECT_FALSE(h.Screenshot(std::string("information") + (GetParam() == 7 ? "-de" : "-en")).empty());
    ASSERT_TRUE(h.Tap(2004));
    h.RunUntilIdle();
    // The later pages of this test run without the scripted answers.
    h.Sender().SetAnswerer(nullptr);

    // The empty page is pictured before any ink level is reported. This page closes with 2004,
    // hence the explicit last value.
    Shoot(Look{Cid::PageMaintenance, "maintenance-empty", 0, 0, 2004});
    system.Values().words.inkLevels[0] = 5;
    system.Values().words.inkLevels[1] = 0;
    // Storing the levels does not by itself tell the error list, so each one is reported as well.
    // The index in inkLevels is the kind passed here: kind 0 at 5 percent, kind 1 at 0.
    system.ErrorList().OnInkLevel(0, 5, &system);
    system.ErrorList().OnInkLevel(1, 0, &system);
    Shoot(Look{Cid::PageMaintenance, "maintenance", 0, 0, 2004});
}

TEST_P(PageLooksTest, SettingsPages)
{
    // The values are set before the pages open, so that the pictures show fields with contents.
    h.System().SystemData().Record().powerDownDelay = 90;
    h.System().Profiles().GetCurrent()->Current().m_pedal = {Cid::Speed100, 0, 0};
    Shoot(Look{Cid::PagePedal, "pedal", 0});
    Shoot(Look{Cid::PagePowerDown, "power-down", 1002});
    Shoot(Look{Cid::PageScannerId, "scanner-id", 0});
    Shoot(Look{Cid::PageSystemTime, "date-and-time", 1006, 2501});
}

// Holding 1006 gives the pressed picture, and its release opens list page 2502, which is
// cancelled, so the page closes with its value unchanged.
TEST_P(PageLooksTest, PatchEventPage) { Shoot(Look{Cid::PagePatchEvents, "patch-events", 1006, 2502}); }

TEST_P(PageLooksTest, SystemPages)
{
    // The first part of the address is in the lowest byte: 0xC0 = 192, 0xA8 = 168, 0x01 = 1, 0x64
    // = 100.
    h.System().SystemData().Record().ipAddress = 0x6401A8C0u;  // 192.168.1.100
    h.System().SystemData().Record().SetScannerName(u"Hall 2, line 3");
    // One level well above zero and one at zero, both flagged as read, give the page two different
    // cases to show in one picture.
    h.System().Values().words.inkLevels[0] = 64;
    h.System().Values().words.inkLevelRead[0] = true;
    h.System().Values().words.inkLevels[1] = 0;
    h.System().Values().words.inkLevelRead[1] = true;
    for (const Look& look :
         {Look{Cid::PageConnection, "connection", 102, 2501}, Look{Cid::PageIdentification, "scanner-name", 1002, 2501},
          Look{Cid::PageMeasurement, "measurement", 0}, Look{Cid::PageInkLevel, "ink-levels", 1005},
          Look{Cid::PageLanguage, "language", 0}}) {
        Shoot(look);
    }
}

// Sort mode and short documents between limits, so that every sub-page and field is reachable.
TEST_P(PageLooksTest, ShutterAndSortPages)
{
    // A reference into the current profile, so the three modes take effect there and must be set
    // before the page is opened.
    auto& block = h.System().Profiles().GetCurrent()->Current().m_shutter;
    block[ProfileBlock::Mode] = 2;
    block[ProfileBlock::LengthMode] = 1;
    block[ProfileBlock::LengthLimitMode] = 1;
    Shoot(Look{Cid::PageShutter, "shutter", 1004});
    ASSERT_NE(h.Ui().Factory().Open(2536, h.MainWindow().Handle()), 0u);
    h.RunUntilIdle();
    // The first count is 3 for the running picture and 0 for the ended one, while the other two go
    // up by 10 and 1.
    h.SetAnswer(h.System().Values().sortCounts, CSortCounts{{3, 1250, 37}});
    EXPECT_FALSE(h.Screenshot(std::string("sort-process") + (GetParam() == 7 ? "-de" : "-en")).empty());
    h.SetAnswer(h.System().Values().sortCounts, CSortCounts{{0, 1260, 38}});
    EXPECT_FALSE(h.Screenshot(std::string("sort-process-ended") + (GetParam() == 7 ? "-de" : "-en")).empty());
}

// The profile page, its edit page (profile 3 renamed) and the copy page on top of it.
TEST_P(PageLooksTest, ProfilePages)
{
    const std::string language = GetParam() == 7 ? "-de" : "-en";
    h.System().Profiles().GetProfile(0)->SetName(u"Invoices and credit notes");
    Shoot(Look{Cid::PageProfiles, "profiles", 0});
    ASSERT_NE(h.Ui().Factory().Open(Cid::PageProfiles, h.MainWindow().Handle()), 0u);
    h.RunUntilIdle();
    // The copy page opens on top of the edit page, so its handler is registered inside this one,
    // before the tap on 2009. It ends first, then the edit page. The captured language outlives
    // both, because the handlers run within the tap on 2008.
    h.AnswerModalWith(2517, [this, &language](CPageBase& edit) {
        EXPECT_FALSE(h.Screenshot("profile-edit" + language).empty());
        h.AnswerModalWith(2518, [this, &language](CPageBase& copy) {
            EXPECT_FALSE(h.Screenshot("profile-copy" + language).empty());
            copy.EndModal(kModalCancel);
        });
        ASSERT_TRUE(h.Tap(2009));
        edit.EndModal(kModalCancel);
    });
    ASSERT_TRUE(h.Tap(2008));
}

// Every text a page's field table asks for (labels, entries, the list and keypad titles made
// from the labels) is in the language.
TEST_P(PageLooksTest, EveryTextOfTheFieldTablesExists)
{
    // Missing keys are collected over all pages, so one run names every gap instead of stopping at
    // the first.
    std::vector<WString> missing;
    for (const std::uint32_t id :
         {Cid::PageFeederMode, Cid::PageDoublePaper, Cid::PagePaperClip, Cid::PageSeparation, Cid::PagePatchEvents,
          Cid::PageShutter}) {
        const HWND window = h.Ui().Factory().Open(id, h.MainWindow().Handle());
        h.RunUntilIdle();
        auto* page = dynamic_cast<CPageCfgDlgProfileFields*>(CPageBase::FindRegistered(window));
        ASSERT_NE(page, nullptr) << id;
        const CFieldTable& fields = page->Fields();
        for (int row = 0; row < fields.Count(); ++row) {
            std::vector<WString> keys{fields.Row(row).labelKey};
            for (const FieldEntry& entry : fields.Row(row).entries) {
                keys.emplace_back(entry.textKey);
            }
            const FieldClick click = fields.Row(row).click;
            // These three kinds of click open a page with a title made from the label, so that
            // title needs a text too. The other kinds have no such key to check.
            if (click == FieldClick::List || click == FieldClick::Keypad || click == FieldClick::IntegerKeypad) {
                keys.push_back(CFieldTable::TitleKey(fields.Row(row)));
            }
            for (const WString& key : keys) {
                // An empty result from the lookup counts as a missing text.
                if (LookupText(key).empty()) {
                    missing.push_back(key);
                }
            }
        }
        ASSERT_TRUE(h.Tap(2003));
        h.RunUntilIdle();
    }
    // Comparing with an empty list, rather than testing for emptiness, makes the failure message
    // print the missing keys.
    EXPECT_EQ(missing, std::vector<WString>{});
}

// The field table of a page that has one, or nullptr.
CFieldTable* FieldsOf(CPageBase* page)
{
    // Fields() is reached through each concrete class, so the types are tried one by one. A page
    // class with a field table that is not in this chain yields nullptr, and the test that calls
    // this then fails for its id. A null page also ends in nullptr, as dynamic_cast passes null
    // through.
    if (auto* p = dynamic_cast<CPageCfgDlgProfileFields*>(page)) {
        return &p->Fields();
    }
    if (auto* p = dynamic_cast<CPageCfgDlgCalPaper*>(page)) {
        return &p->Fields();
    }
    if (auto* p = dynamic_cast<CPageCfgDlgWhiteFaderStart*>(page)) {
        return &p->Fields();
    }
    if (auto* p = dynamic_cast<CPageCfgDlgPowerDown*>(page)) {
        return &p->Fields();
    }
    if (auto* p = dynamic_cast<CPageCfgDlgScannerID*>(page)) {
        return &p->Fields();
    }
    if (auto* p = dynamic_cast<CPageCfgDlgSystemTime*>(page)) {
        return &p->Fields();
    }
    if (auto* p = dynamic_cast<CPageCfgDlgMeasurement*>(page)) {
        return &p->Fields();
    }
    if (auto* p = dynamic_cast<CPageCfgDlgUserAdministration*>(page)) {
        return &p->Fields();
    }
    return nullptr;
}

// Whether `text` fits the button's text area on one line in the full size of its style's font,
// as the button's one-line drawing measures it before it would shrink the text.
bool FitsInFullSize(const CGdiButton& button, WStringView text)
{
    const RECT& r = button.Rect();
    // The rectangle is moved to the origin, leaving the button's size: one from 100 to 300 becomes
    // 0 to 200.
    const RECT control{0, 0, r.right - r.left, r.bottom - r.top};
    // The same choice of style as for a button of this height in its default state, so a change of
    // the theme is measured too.
    const CTextStyle& style = ThemeLayouts()
                                  .ButtonStyle(button.ThemeStyle())
                                  .SelectByHeight(int(control.bottom))
                                  .State(ButtonState::Default)
                                  .text;
    const RECT area = style.GetTextArea(control);
    // The surface serves for measuring and is never shown.
    platform::CSurface surface(640, 480);
    platform::CDC dc(&surface);
    CGdiTextContext context(dc, style.font.logFont, 0);
    // Size 0 is the full size. A font that cannot be selected counts as not fitting, so the text
    // is reported rather than passed over.
    if (!context.SelectStyleFont(0)) {
        return false;
    }
    WString flat(text);
    // Line breaks become spaces, since the text is measured as one line.
    std::replace(flat.begin(), flat.end(), u'\n', u' ');
    const RECT measure = MeasureTextLines(context, flat);
    // The width must be smaller than the area, while the height may equal it: in an area of 100 x
    // 20, a text of 99 x 20 fits and one of 100 x 20 does not.
    return measure.right - measure.left < area.right - area.left && measure.bottom - measure.top <= area.bottom - area.top;
}

// Whether `text` fits a list row's text style wrapped, in one of the sizes 0 to `smallest`.
bool FitsListRow(const CTextStyle& style, WStringView text, int smallest)
{
    platform::CSurface surface(640, 480);
    platform::CDC dc(&surface);
    CGdiTextContext context(dc, style.font.logFont, 0);
    // Just the size of the style's text rectangle matters here, so its position is dropped.
    const RECT rect{0, 0, style.rect.right - style.rect.left, style.rect.bottom - style.rect.top};
    // The sizes are tried from the full one, 0, downwards in height, and the first that fits
    // settles it. With smallest at 0 the text must fit unshrunken; with 2 it has three tries.
    for (int size = 0; size <= smallest; ++size) {
        // The text is really drawn, on the hidden surface, because the wrapping function itself
        // reports whether everything had its place.
        if (context.SelectStyleFont(size) && DrawWrappedText(context, text, rect, nullptr, 0, style.align, DT_WORDBREAK)) {
            return true;
        }
    }
    return false;
}

// Every label of a field table fits its label, and every text its value button can show (each
// entry of a list, the smallest and largest number of a keypad, the text shown now) fits the
// value button, in the full size: a shrunken text among full-sized ones reads as a fault. The
// entries of a list field fit the rows of the list page it opens (the chosen one's bold without
// being cut).
TEST_P(PageLooksTest, EveryTextOfTheFieldTablesFitsItsFieldInTheFullSize)
{
    // Offenders are gathered as text, so one run lists every field that is too small, with page id
    // and field key.
    std::string offenders;
    int checked = 0;
    for (const std::uint32_t id :
         {Cid::PageFeederMode, Cid::PageDoublePaper, Cid::PagePaperClip, Cid::PageSeparation, Cid::PagePatchEvents,
          Cid::PageShutter, Cid::PageCalPaper, Cid::PageWhiteFader, Cid::PagePowerDown, Cid::PageScannerId,
          Cid::PageSystemTime, Cid::PageMeasurement, Cid::PageUserAdministration}) {
        const HWND window = h.Ui().Factory().Open(id, h.MainWindow().Handle());
        h.RunUntilIdle();
        CPageBase* page = CPageBase::FindRegistered(window);
        // Here every page in the list must have a field table, so nullptr means FieldsOf does not
        // know its class.
        CFieldTable* fields = FieldsOf(page);
        ASSERT_NE(fields, nullptr) << id;
        for (int row = 0; row < fields->Count(); ++row) {
            CGdiValueField& field = fields->Field(row);
            const FieldRow& info = fields->Row(row);
            // Pairs of a button and a text to measure on it, starting with the label. The buttons
            // belong to the page, so the pairs must be used before the window is destroyed.
            std::vector<std::pair<const CGdiButton*, WString>> texts{
                {&field.LabelButton(), field.LabelButton().GetText()}};
            const CListStyle& list = ThemeLayouts().ListStyle(info.listStyle);
            for (int i = 0; i < field.Count(); ++i) {
                texts.emplace_back(&field.ValueButton(), field.GetTextAt(i));
                // The normal row style has to take the entry in full size, while the pressed style
                // may go down to size 2. Rows that open no list skip this check.
                if (info.click == FieldClick::List &&
                    (!FitsListRow(list.itemText, field.GetTextAt(i), 0) ||
                     !FitsListRow(list.itemPressedText, field.GetTextAt(i), 2))) {
                    offenders += "\n  " + std::to_string(id) + " " + info.subKey + " \"" +
                                 platform::WideToUtf8(field.GetTextAt(i)) + "\" in its list";
                }
            }
            // Numbers have no entries to go through, so both ends of the range and the current
            // value stand for the rest. With a range of 5 to 120, the texts for 5, 120 and the
            // present number are measured.
            if (field.Kind() == ValueKind::Number || field.Kind() == ValueKind::Unit) {
                for (const std::int32_t key : {info.minimum, info.maximum, field.GetValue()}) {
                    texts.emplace_back(&field.ValueButton(), field.FormatValue(key));
                }
            }
            for (const auto& [button, text] : texts) {
                ++checked;
                if (!FitsInFullSize(*button, text)) {
                    offenders += "\n  " + std::to_string(id) + " " + info.subKey + " \"" + platform::WideToUtf8(text) + "\"";
                }
            }
        }
        (void)platform::DestroyWindow(window);
        // The destroyed window's messages are worked off before the next page opens.
        h.RunUntilIdle();
    }
    // Guards against a pass without work: if the tables came out nearly empty, there would be no
    // offenders either.
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(offenders.empty()) << "texts that do not fit their field:" << offenders;
}

// The visible controls of a page window, with their screen rectangles.
std::vector<std::pair<HWND, RECT>> VisibleControls(HWND page)
{
    // Walks the direct children of the page in sibling order and leaves out hidden ones, since the
    // controls of different sub-pages may share a place as long as they are not shown together.
    std::vector<std::pair<HWND, RECT>> controls;
    for (HWND child = platform::GetWindow(page, GW_CHILD); child != 0; child = platform::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        if (platform::IsWindowVisible(child) && platform::GetWindowRect(child, rect)) {
            controls.emplace_back(child, rect);
        }
    }
    return controls;
}

// On every sub-page of every page, the controls lie on the screen and none covers another (a
// covered control's text or picture would be hidden or drawn over).
TEST_P(PageLooksTest, NoControlLeavesTheScreenOrCoversAnother)
{
    // Replaces the 0 from SetUp, so the pages are laid out here with the feature bits on.
    h.System().Values().words.featureBits = 3;
    // Sort mode: the later sub-pages of the shutter and sort pages open only then.
    CProfileData& profile = h.System().Profiles().GetCurrent()->Current();
    profile.m_shutter[ProfileBlock::Mode] = 2;
    profile.m_sort[ProfileBlock::Mode] = 2;
    std::string offenders;
    std::size_t checked = 0;
    for (const std::uint32_t id :
         {Cid::PageFeederMode, Cid::PageDoublePaper, Cid::PagePaperClip, Cid::PageSeparation, Cid::PagePatchEvents,
          Cid::PageShutter, Cid::PageSortRun, Cid::PageCalPaper, Cid::PageWhiteFader, Cid::PagePedal,
          Cid::PagePowerDown, Cid::PageScannerId, Cid::PageSystemTime, Cid::PageConnection, Cid::PageIdentification,
          Cid::PageLanguage, Cid::PageMeasurement, Cid::PageInkLevel, Cid::PageInfo, Cid::PageMaintenance,
          Cid::PageProfiles, Cid::PageLayoutMain, Cid::PageUserAdministration, Cid::PageSensors}) {
        const HWND window = h.Ui().Factory().Open(id, h.MainWindow().Handle());
        h.RunUntilIdle();
        auto* page = dynamic_cast<CPageCfgDlgBase*>(CPageBase::FindRegistered(window));
        ASSERT_NE(page, nullptr) << id;
        const int count = std::max(1, page->SubPages().Count());
        for (int sub = 0; sub < count; ++sub) {
            const std::vector<std::pair<HWND, RECT>> controls = VisibleControls(window);
            checked += controls.size();
            // Captures by reference, so it names the sub-page of the current round, counted from 1
            // as in the picture names.
            const auto name = [&](HWND control) {
                return std::to_string(id) + "." + std::to_string(sub + 1) + " control " +
                       std::to_string(platform::GetDlgCtrlID(control));
            };
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const RECT& a = controls[i].second;
                // Right and bottom are the first positions outside a control, so 640 and 480
                // themselves are still allowed.
                if (a.left < 0 || a.top < 0 || a.right > 640 || a.bottom > 480) {
                    offenders += "\n  " + name(controls[i].first) + " leaves the screen";
                }
                // Starting after i takes each pair once and never compares a control with itself.
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    const RECT& b = controls[j].second;
                    // Two rectangles overlap when each starts before the other ends, in both
                    // directions. The comparison is strict, so neighbours may touch: with a.right
                    // and b.left both 100 there is no overlap.
                    if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) {
                        offenders += "\n  " + name(controls[i].first) + " and " +
                                     std::to_string(platform::GetDlgCtrlID(controls[j].first)) + " overlap";
                    }
                }
            }
            if (count > 1) {
                // The next round reads the controls anew, because the tap changes which of them
                // are visible.
                ASSERT_TRUE(h.Tap(2005));
            }
        }
        (void)platform::DestroyWindow(window);
        h.RunUntilIdle();
    }
    // Without a least number of controls, pages that showed nothing would pass as free of
    // overlaps.
    EXPECT_GT(checked, 200u);
    EXPECT_TRUE(offenders.empty()) << offenders;
}

// Runs every test of the fixture twice. A further language needs its number here, a name below,
// and a suffix of its own where the picture names treat everything but 7 as English.
INSTANTIATE_TEST_SUITE_P(Languages, PageLooksTest, ::testing::Values(7, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The test framework requires these names to be unique and free of
                             // blanks and punctuation.
                             return info.param == 7 ? "German" : "English";
                         });

}  // namespace
}  // namespace pagetest
