// Every caption of the content-identifier table, every menu strip, every dialog and menu title and
// the error screen's information lines fit their style's rectangle in both languages in the full
// size (the fitted drawing's size 0): the drawing would shrink a longer text, but a shrunken
// caption among full-sized ones reads as a fault. Titles made of a title and a subtitle from the
// languages fit as well (those naming an error layout may shrink, never be cut). The offenders are
// listed.

#include "data/ShippedData.h"

#include "core/ContentIdTable.h"
#include "foundation/files/CThemeNode.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFontTable.h"
#include "platform/text/Encoding.h"
#include "ui/gdi/CGdiTextContext.h"
#include "ui/gdi/GdiText.h"

#include <gtest/gtest.h>

namespace {

struct Style {
    std::string name;
    RECT rect{};
    LOGFONT font{};
};

class ShippedFittingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shipped::LoadTheme(m_theme, "Themes/Metal/Cfg.thm"));
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
            m_fonts.push_back(shipped::ProgramFile(std::string("Fonts/") + file));
            ASSERT_GT(platform::CFontTable::Instance().AddFontFile(m_fonts.back()), 0);
        }
        for (const std::string& language : shipped::kLanguages) {
            ASSERT_TRUE(shipped::LoadLanguage(m_languages[language], "Languages/" + language + "/Cfg.lng"));
        }
    }
    void TearDown() override
    {
        for (const std::string& file : m_fonts) {
            (void)platform::CFontTable::Instance().RemoveFontFile(file);
        }
    }

    // A text style of the theme; `margins` narrow a rectangle given from elsewhere.
    Style Read(const std::string& key, const RECT* outer = nullptr)
    {
        Style style;
        style.name = key;
        const CThemeNode node(m_theme, key);
        RECT margins{};
        if (outer != nullptr && node.GetRect(".Border.Rect", margins)) {
            style.rect = RECT{outer->left + margins.left, outer->top + margins.top, outer->right - margins.right,
                              outer->bottom - margins.bottom};
        } else {
            EXPECT_TRUE(node.GetRect(".Rect", style.rect)) << key;
        }
        WString face;
        std::int32_t height = 0, weight = 0;
        EXPECT_TRUE(node.GetText(".Font.Name", face) && node.GetInt(".Font.Height", height)) << key;
        (void)node.GetInt(".Font.Weight", weight);
        style.font.lfHeight = height;
        style.font.lfWeight = weight;
        std::copy(face.begin(), face.begin() + std::ptrdiff_t(std::min<std::size_t>(face.size(), 31)),
                  style.font.lfFaceName);
        return style;
    }

    // Whether the text fits in one of the fitted drawing's sizes 0 to `smallest`: wrapped to the
    // width (captions) or on one line (titles and strips).
    bool Fits(const Style& style, WStringView text, bool wrapped, int smallest = 0)
    {
        platform::CSurface surface(640, 480);
        platform::CDC dc(&surface);
        CGdiTextContext context(dc, style.font, 0);
        const RECT rect{0, 0, style.rect.right - style.rect.left, style.rect.bottom - style.rect.top};
        for (int size = 0; size <= smallest; ++size) {
            if (!context.SelectStyleFont(size)) {
                return false;
            }
            if (wrapped) {
                if (DrawWrappedText(context, text, rect, nullptr, 0, 0x100004, DT_WORDBREAK)) {
                    return true;
                }
            } else {
                const RECT measure = MeasureTextLines(context, RemoveOptionalHyphens(text));
                if (measure.right < rect.right && measure.bottom <= rect.bottom) {
                    return true;
                }
            }
        }
        return false;
    }

    // The text of `key` in the full size.
    void Check(const Style& style, const std::string& key, bool wrapped) { Check(style, key, wrapped, {}, 0); }
    // With a `subtitleKey`, the title a page shows with that subtitle ("<title> : <subtitle>"), in
    // one of the sizes 0 to `smallest`.
    void Check(const Style& style, const std::string& key, bool wrapped, const std::string& subtitleKey, int smallest)
    {
        for (auto& [name, language] : m_languages) {
            WString text(language.GetText(platform::Utf8ToWide(key)));
            if (!subtitleKey.empty()) {
                text += u" : " + WString(language.GetText(platform::Utf8ToWide(subtitleKey)));
            }
            if (!text.empty() && !Fits(style, text, wrapped, smallest)) {
                m_offenders += "\n  " + key + (subtitleKey.empty() ? "" : " : " + subtitleKey) + " (" + name + ") \"" +
                               platform::WideToUtf8(text) + "\" in " + style.name;
            }
        }
    }

    CThemeDb m_theme;
    std::map<std::string, CLanguageDb> m_languages;
    std::vector<std::string> m_fonts;
    std::string m_offenders;
};

TEST_F(ShippedFittingTest, EveryCaptionAndTitleFitsInTheFullSize)
{
    const Style menuButton = Read("Button.Btn02.Height.0.Default.Feed.Text");
    const Style command = Read("Button.Btn03_N.Height.0.Default.Feed.Text");
    const Style large = Read("Button.Btn03_B.Height.0.Default.Feed.Text");
    const Style counter = Read("Button.Btn03_NG.Height.0.Default.Feed.Text");
    const Style dialogTitle = Read("Layout.CfgDlg01.Title.Text");
    // The check itself finds a text too long for its place.
    Style narrow = command;
    narrow.rect.right = narrow.rect.left + 40;
    ASSERT_FALSE(Fits(narrow, u"Doppelblattkontrolle", true));
    ASSERT_FALSE(Fits(narrow, u"Doppelblattkontrolle", false));
    ASSERT_TRUE(Fits(command, u"Start", true));
    // A word that the drawing can place only shrunken (there is no break after a hyphen).
    ASSERT_FALSE(Fits(command, u"Patchcode-Aktionen", true));
    ASSERT_TRUE(Fits(command, u"Patchcode\u00B6aktionen", true));
    for (int i = 0; i < GetContentIdCount(); ++i) {
        const ContentIdInfo* row = GetContentIdByIndex(i);
        if (row->labelKey == nullptr) {
            continue;
        }
        const std::string key = platform::WideToUtf8(row->labelKey);
        if (row->id < 2100) {
            Check(menuButton, key, true);  // the buttons of the bottom band
        } else if (row->id >= 2503 && row->id <= 2558) {
            Check(dialogTitle, key, false);
        } else if (row->id >= 4600 && row->id <= 4610) {
            Check(counter, key, true);
        } else if (row->id >= 4000) {
            Check(command, key, true);
            Check(large, key, true);
        }
    }
    // The commands of the main screens' default main buttons.
    for (const char* key : {"@CIDButton.Start", "@CIDButton.Stop", "@CIDButton.Pause"}) {
        Check(menuButton, key, true);
    }
    // Menu strips and titles, main-screen titles.
    for (const char* strip : {"@Menu.Main.Strip.Paper", "@Menu.Main.Strip.Management", "@Menu.Main.Strip.Setting",
                              "@Menu.Main.Strip.Maintenance", "@Menu.Main.Strip.System", "@Menu.Service1.Strip.General",
                              "@Menu.Service1.Strip.Calibration", "@Menu.Service1.Strip.Hardware"}) {
        RECT rect{};
        ASSERT_TRUE(CThemeNode(m_theme, "Layout.Menu01").GetRect(".Strip.1.Rect", rect));
        Check(Read("Layout.Menu01.Strip.Default.Text", &rect), strip, false);
        Check(Read("Layout.Menu01.Strip.Pressed.Text", &rect), strip, false);
    }
    // Every title of a page, list page, keypad or box that the languages hold (both languages
    // hold the same keys).
    const CLanguageDb& keys = m_languages.begin()->second;
    for (std::int32_t i = 0; i < keys.Count(); ++i) {
        const std::string key = platform::WideToUtf8(keys.KeyAt(i).value_or(u""));
        if ((key.rfind("@CfgDlg.", 0) == 0 || key.rfind("@MsgBox.", 0) == 0) && key.ends_with(".Title")) {
            Check(dialogTitle, key, false);
        }
    }
    // The layout editor's and the layout copy's titles with the screen they work on, in the full
    // size; the error layout pages' titles with the layout they work on (named after its first
    // code, or by the operator), which may shrink but not be cut.
    for (const char* screen : {"@Layout.Idle.Title", "@Layout.Scan.Title", "@Layout.Pause.Title"}) {
        for (const char* title : {"@CfgDlg.LayoutSub.Title", "@CfgDlg.LayoutCopy.Title"}) {
            Check(dialogTitle, title, false, screen, 0);
        }
    }
    for (const char* code : {"Default", "140", "144", "210", "212", "214", "220", "597", "598", "599", "661", "662"}) {
        for (const char* title : {"@CfgDlg.LayoutErrorSub.Title", "@CfgDlg.LayoutErrorRen.Title",
                                  "@CfgDlg.LayoutErrorCopy.Title", "@CfgDlg.LayoutError.SelectCode.Title"}) {
            Check(dialogTitle, title, false, std::string("@ErrorCode.") + code + ".Title", 2);
        }
    }
    for (const char* title : {"@Menu.Main.Title", "@Menu.Service1.Title"}) {
        Check(Read("Layout.Menu01.Title.Text"), title, false);
    }
    for (const char* title : {"@PageMain.Idle.Title", "@PageMain.Scan.Title", "@PageMain.Pause.Title"}) {
        Check(Read("Layout.PageMain01.Title.Text"), title, false);
    }
    // The error screen's information line (one line, as the page draws it) for every code.
    const Style info = Read("Layout.PageError01.Info.Text");
    for (const char* code : {"140", "144", "210", "212", "214", "220", "597", "598", "599", "661", "662"}) {
        Check(info, std::string("@ErrorCode.") + code + ".1.Info", false);
    }
    EXPECT_TRUE(m_offenders.empty()) << "texts that do not fit their place:" << m_offenders;
}

// The error codes' descriptions with their number, as the error layout page lists them to choose
// from (list style 2), fit their rows in the full size, and in the chosen entry's bold without
// being cut.
TEST_F(ShippedFittingTest, EveryErrorCodeDescriptionFitsItsListRow)
{
    for (const char* look : {"Default", "Pressed"}) {
        const int smallest = std::string(look) == "Default" ? 0 : 2;
        const Style row = Read(std::string("Listbox.Listbox03.Item.") + look + ".Text");
        for (const char* code : {"140", "144", "210", "212", "214", "220", "597", "598", "599", "661", "662"}) {
            for (auto& [name, language] : m_languages) {
                const std::string key = std::string("@ErrorCode.") + code + ".Desc";
                const WString text = WString(language.GetText(platform::Utf8ToWide(key))) + u" (" +
                                     platform::Utf8ToWide(code) + u")";
                if (!Fits(row, text, true, smallest)) {
                    m_offenders += "\n  " + key + " (" + name + ") \"" + platform::WideToUtf8(text) + "\" " + look;
                }
            }
        }
    }
    EXPECT_TRUE(m_offenders.empty()) << "descriptions that do not fit their row:" << m_offenders;
}

// Every message of the boxes fits the box without being cut: a text without line feeds on one line
// (the box shrinks it, and cuts it at the smallest size), each line of one with them.
TEST_F(ShippedFittingTest, EveryMessageFitsTheMessageBox)
{
    const Style box = Read("Layout.CfgDlg.MsgBox.Default.Text.Default.Text");
    for (auto& [name, language] : m_languages) {
        for (std::int32_t i = 0; i < language.Count(); ++i) {
            const std::string key = platform::WideToUtf8(language.KeyAt(i).value_or(u""));
            if (key.rfind("@MsgBox.", 0) != 0 || key.ends_with(".Title")) {
                continue;
            }
            const WString text(language.TextAt(i).value_or(u""));
            std::size_t start = 0;
            while (start <= text.size()) {
                const std::size_t end = std::min(text.find(u'\n', start), text.size());
                const WString line = text.substr(start, end - start);
                if (!Fits(box, line, false, 2)) {
                    m_offenders += "\n  " + key + " (" + name + ") \"" + platform::WideToUtf8(line) + "\"";
                }
                start = end + 1;
            }
        }
    }
    EXPECT_TRUE(m_offenders.empty()) << "messages that do not fit the box:" << m_offenders;
}

}  // namespace
