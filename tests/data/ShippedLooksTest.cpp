// Pictures of the shipped looks (headless screenshots, kept as test artifacts under
// <build>/test-artifacts/): the page framework's own pages drawn with the shipped theme, language,
// pictures and fonts in both languages: message boxes, the USB-stick box, the error page, the
// wait page and every keypad. They are there to be looked at; the checks beside them only make
// sure that each page showed.

#include "support/PageHarness.h"
#include "core/profiles/CProfile.h"
#include "core/texts/Texts.h"
#include "ui/controls/CGdiListbox.h"
#include "ui/controls/GdiKeyPadButton.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/theme/CThemeLayouts.h"

#include <gtest/gtest.h>

namespace {

// A keypad in the frame of the keypad dialogs (dialog kind 0 at the keypad style's rectangle).
class CKeypadPreview final : public CPageCfgDlgBase {
public:
    explicit CKeypadPreview(int layout)
        : CPageCfgDlgBase(0, 2501, 0, u"@CfgDlg.Kennung.Title"), m_keypad(layout, 0), m_layout(layout)
    {
    }

protected:
    void OnInitPage() override
    {
        const RECT& r = ThemeLayouts().KeypadStyle(m_layout).rect;
        (void)m_keypad.Create(*this, r.left, r.top, r.right, r.bottom, 1000);
    }

private:
    GdiKeyPadButton m_keypad;
    int m_layout;
};

// A list page: the operator functions of the idle screen in list style 0, centred in the client
// area, with two row buttons on the selected row.
class CListPreview final : public CPageCfgDlgBase {
public:
    CListPreview() : CPageCfgDlgBase(0, 2503, 0, u""), m_list(0) {}

protected:
    void OnInitPage() override
    {
        (void)m_list.FillFromContentIds(4000, 4599, 0x04, 0x3FF, -1);
        m_list.SortEntries();
        (void)m_list.AddRowButton(2405);
        (void)m_list.AddRowButton(2403);
        const RECT& client = ThemeLayouts().DialogLayout(0).clientRect;
        const SIZE size = ThemeLayouts().ListStyle(0).size;
        const int width = size.cx, height = size.cy;
        (void)m_list.Create(*this, (client.left + client.right - width) / 2, (client.top + client.bottom - height) / 2,
                            1000);
        m_list.SetSelection(1);
    }
    void OnPaintPage(platform::CDC& dc) override { m_list.Paint(dc); }

private:
    CGdiListbox m_list;
};

class ShippedLooksTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_TRUE(h.UseShippedData(GetParam())); }
    std::string Name(const std::string& what) const { return what + (GetParam() == 7 ? "-de" : "-en"); }

    pagetest::PageHarness h;
};

TEST_P(ShippedLooksTest, MessageBoxes)
{
    struct Box {
        const char16_t* title;
        const char16_t* text;
        std::uint32_t flags;
        const char* name;
    };
    for (const Box& box : {Box{u"@MsgBox.LogOffUser.Title", u"@MsgBox.LogOffUser.Text", 1, "message-box"},
                           Box{u"@MsgBox.Error.Title", u"@MsgBox.Error.WriteData", 0x10, "error-box"},
                           Box{u"@MsgBox.RemoveLayout.Title", u"@MsgBox.RemoveLayout.Text", 0x101, "two-line-box"},
                           Box{u"@MsgBox.Error.Title", u"@MsgBox.USBStick.WriteFailed", 0x110, "two-line-error-box"}}) {
        auto* page = new CPageCfgDlgMsgBox(box.title, box.text, box.flags);
        ASSERT_TRUE(page->CreateModeless(h.MainWindow().Handle(), true));
        h.RunUntilIdle();
        EXPECT_NE(h.FindControl(2004), 0u);
        EXPECT_FALSE(h.Screenshot(Name(box.name)).empty());
        (void)platform::DestroyWindow(page->GetSafeHwnd());
        h.RunUntilIdle();
    }
    h.Ui().ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.Wait"), 0x0F);
    h.RunUntilIdle();
    EXPECT_FALSE(h.Screenshot(Name("usb-stick-box")).empty());
}

TEST_P(ShippedLooksTest, ErrorAndWaitPages)
{
    h.Ui().ShowErrorPage(599, 0, u"");
    h.RunUntilIdle();
    EXPECT_NE(h.Ui().ErrorPage(), 0u);
    EXPECT_FALSE(h.Screenshot(Name("error-page-599")).empty());
    h.Ui().ShowErrorPage(220, 0, u"");
    h.RunUntilIdle();
    EXPECT_FALSE(h.Screenshot(Name("error-page-220")).empty());
    h.Ui().ShowWaitPage(0);
    h.Advance(400);
    EXPECT_FALSE(h.Screenshot(Name("wait-page")).empty());
}

TEST_P(ShippedLooksTest, ContentCellsWithCountersAndEndorserLines)
{
    // The cells as the main screens lay them out, shown through an error layout of the profile:
    // commands and counters in column 0, both endorser lines over column 1.
    CGrowArray<CErrorLayout>& layouts = h.System().CurrentProfile()->Current().m_errorLayouts;
    CErrorLayout& layout = *layouts.Append();
    *layout.m_codes.Append() = 140;
    *layout.m_pages.Append() = CContentCells{4003, 4703, 4020, 0, 4601, 0, 4602, 0, 4050, 0};
    h.Ui().ShowErrorPage(140, 0, u"");
    h.RunUntilIdle();
    EXPECT_NE(h.FindControl(4601), 0u);
    EXPECT_FALSE(h.Screenshot(Name("cells")).empty());

    // Commands in rows 0 to 2 of column 0 alone: the large layout.
    CErrorLayout& large = *layouts.Append();
    *large.m_codes.Append() = 144;
    *large.m_pages.Append() = CContentCells{4003, 0, 4005, 0, 4601, 0, 0, 0, 0, 0};
    h.Ui().ShowErrorPage(144, 0, u"");
    h.RunUntilIdle();
    EXPECT_NE(h.FindControl(4005), 0u);
    EXPECT_FALSE(h.Screenshot(Name("large-cells")).empty());
}

TEST_P(ShippedLooksTest, Keypads)
{
    static const char* kNames[kKeypadLayoutCount] = {"Alpha01", "Alpha02", "AlphaKey", "AlphaPath", "Num01", "Num02"};
    for (int layout = 0; layout < kKeypadLayoutCount; ++layout) {
        auto* page = new CKeypadPreview(layout);
        ASSERT_TRUE(page->CreateModeless(h.MainWindow().Handle(), true));
        h.RunUntilIdle();
        EXPECT_NE(h.FindControl(1000), 0u);
        EXPECT_FALSE(h.Screenshot(Name(std::string("keypad-") + kNames[layout])).empty());
        (void)platform::DestroyWindow(page->GetSafeHwnd());
        h.RunUntilIdle();
    }
}

TEST_P(ShippedLooksTest, AListPage)
{
    auto* page = new CListPreview;
    ASSERT_TRUE(page->CreateModeless(h.MainWindow().Handle(), true));
    h.RunUntilIdle();
    EXPECT_NE(h.FindControl(2402), 0u);  // more entries than rows: scroll down
    EXPECT_FALSE(h.Screenshot(Name("list")).empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLooksTest, ::testing::Values(7, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 7 ? "German" : "English";
                         });

}  // namespace
