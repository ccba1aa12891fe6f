#pragma once

// The fixture of the configuration page tests: the page-test harness on the shipped theme and
// English texts, the link ready with everything sent once, so that a push afterwards sends only
// what changed.

#include "support/PageHarness.h"

#include "core/profiles/CProfileList.h"
#include "pages/common/CPageCfgDlgProfileFields.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagetest {

using Lines = std::vector<std::string>;

class ConfigPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(h.UseShippedData(9));
        SetFeatureBits(3);
        h.System().SetMotorVersion(2);
        h.System().Values().linkState.Set(1);
        h.System().SendSettings(PushScope::ChangedOnly);
        (void)h.TakeLines();
    }

    void SetFeatureBits(std::int32_t bits) { h.System().Values().words.featureBits = bits; }

    // Opens the page of an operator function through the page factory, as the dispatcher does.
    template <class Page>
    Page* Open(std::uint32_t id)
    {
        const HWND window = h.Ui().Factory().Open(id, h.MainWindow().Handle());
        h.RunUntilIdle();
        (void)h.TakeLines();  // the push of the first open dialog
        auto* page = dynamic_cast<Page*>(CPageBase::FindRegistered(window));
        EXPECT_NE(page, nullptr) << "no page for " << id;
        m_fields = dynamic_cast<CPageCfgDlgProfileFields*>(static_cast<CPageBase*>(page));
        return page;
    }

    CProfileData& Current() { return h.System().Profiles().GetCurrent()->Current(); }
    HWND Value(int valueId) { return h.FindControl(valueId); }
    // The text the value button of the opened page shows.
    WString ValueText(int valueId)
    {
        const int row = m_fields != nullptr ? m_fields->Fields().RowOfValueId(UINT(valueId)) : -1;
        EXPECT_GE(row, 0) << "no value field " << valueId;
        return row >= 0 ? m_fields->Fields().Field(row).GetValueText() : WString();
    }
    bool Enabled(int valueId) { return h.IsEnabled(Value(valueId)); }
    // The lines sent since the last call, without the "NOSCAN:" report that follows the opening
    // and closing of every dialog.
    Lines SettingsLines()
    {
        Lines lines;
        for (std::string& line : h.TakeLines()) {
            if (!line.starts_with("NOSCAN:")) {
                lines.push_back(std::move(line));
            }
        }
        return lines;
    }
    // OK, and the settings lines that followed.
    Lines Ok()
    {
        EXPECT_TRUE(h.Tap(2004));
        h.RunUntilIdle();
        return SettingsLines();
    }
    // Cancel, and the settings lines that followed.
    Lines Cancel()
    {
        EXPECT_TRUE(h.Tap(2003));
        h.RunUntilIdle();
        return SettingsLines();
    }
    // Taps the sub-page button `times` times.
    void NextSubPage(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            EXPECT_TRUE(h.Tap(2005));
        }
    }

    PageHarness h;
    CPageCfgDlgProfileFields* m_fields = nullptr;
};

}  // namespace pagetest
