#include "core/SystemFixture.h"

#include "core/ScannerSerial.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace systemtest;

namespace {

using Lines = std::vector<std::string>;

TEST(ScannerSerial, IdentifierFromTheLastFourCharacters)
{
    const struct {
        const char16_t* serial;
        std::int32_t id;
    } rows[] = {
        {u"AB001234", 1234}, {u"..1234", 1234}, {u"0815", 815}, {u"XY12AB", 12}, {u"12AB", 12}, {u"AB12", 0},
        {u" 123", 123},      {u"SN  -42", -42}, {u"+7", 7},     {u"-", 0},       {u"", 0},      {u"123", 123},
        {u"9999", 9999},     {u"99999", 9999},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(ScannerIdFromSerial(rows[i].serial), rows[i].id) << "row " << i;
    }
}

TEST(ScannerSerial, LogExportSuffixKeepsLettersAndDigits)
{
    const WString six = u"012345";
    const WString four = u"0815";
    const WString three = u"815";
    const WString odd = u"SN/..\\:9";
    const WString wide = u"AB\u00C4\u20AC12";
    EXPECT_EQ(LogExportSuffix(&six), u"2345");
    EXPECT_EQ(LogExportSuffix(&four), u"0815");
    EXPECT_EQ(LogExportSuffix(&three), u"xxxx");
    EXPECT_EQ(LogExportSuffix(&odd), u"xxx9");
    EXPECT_EQ(LogExportSuffix(&wide), u"xx12");
    EXPECT_EQ(LogExportSuffix(nullptr), u"xxxx");
}

class ScannerIdTest : public SystemTest {
protected:
    // The test's scanner answers "RSINFO" with the serial and "CHECKID" with the number.
    void AnswerWith(const WString& serial, std::int32_t check)
    {
        m_sender.SetAnswerer([this, serial, check](std::string_view line) {
            if (line == "RSINFO") {
                CScannerInfo info;
                info.texts = {u"Model", serial, u"1.0"};
                m_system->Values().scannerInfo.Set(info);
            } else if (line == "CHECKID") {
                m_system->Values().identifierCheck.Set(check);
            }
        });
    }
    void Silent() { m_sender.SetAnswerer(nullptr); }
};

TEST_F(ScannerIdTest, ReadScannerInfoAnsweredLateAndSilent)
{
    Start();
    // Silent: the identifier stays unknown after the wait.
    EXPECT_EQ(System().ReadScannerInfo(), -1);
    EXPECT_EQ(TakeLines(), Lines{"RSINFO"});
    // A late answer, after the wait gave up, is not taken for the identifier...
    CScannerInfo late;
    late.texts = {u"Model", u"XX5555", u"1.0"};
    System().Values().scannerInfo.Set(late);
    EXPECT_EQ(System().ScannerId(), -1);
    // ...and the next read asks again and takes its own answer.
    AnswerWith(u"AB001234", 0);
    EXPECT_EQ(System().ReadScannerInfo(), 1234);
    EXPECT_EQ(TakeLines(), Lines{"RSINFO"});
    // Known now: no further request.
    EXPECT_EQ(System().ReadScannerInfo(), 1234);
    EXPECT_EQ(TakeLines(), Lines{});
}

TEST_F(ScannerIdTest, ConcurrentAnswerFromTheLinkThreadEndsTheWait)
{
    Start();
    std::thread scanner;
    std::atomic<bool> asked{false};
    m_sender.SetAnswerer([&](std::string_view line) {
        if (line != "CHECKID") {
            return;
        }
        asked = true;
        scanner = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            m_system->Values().identifierCheck.Set(0);
        });
    });
    System().SetScannerIdValue(42);
    System().CheckScannerId();
    scanner.join();
    EXPECT_TRUE(asked);
    EXPECT_EQ(System().ScannerIdCheck(), 0);
    EXPECT_EQ(System().IsScannerIdFree(), 1);
    Silent();
}

TEST_F(ScannerIdTest, CheckResultDecidesTheConfirmButton)
{
    const struct {
        std::int32_t id;
        std::int32_t answer;
        std::uint32_t state;
    } rows[] = {{1234, 5, kCommandDisabled},
                {1234, 0, kCommandEnabled},
                {0, 0, kCommandDisabled},
                {10000, 0, kCommandDisabled},
                {9999, 0, kCommandEnabled}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " " + std::to_string(row.answer));
        FreshRoot();
        Start();
        AnswerWith(u"", row.answer);
        System().SetScannerIdValue(row.id);
        System().CheckScannerId();
        EXPECT_EQ(System().GetCommandState(2027), row.state);
        EXPECT_EQ(System().IsScannerIdFree(), row.state == kCommandEnabled ? 1 : 0);
        Silent();
    }
}

TEST_F(ScannerIdTest, CommandStateNeverWaitsForTheCheck)
{
    Start();
    System().SetScannerIdValue(1234);
    CRecordingButton confirm(2027);
    System().RegisterButton(1, &confirm);
    // Unchecked: one "CHECKID" goes out and the button is disabled until the answer.
    EXPECT_EQ(System().GetCommandState(2027), kCommandDisabled);
    EXPECT_EQ(System().GetCommandState(2027), kCommandDisabled);
    System().RefreshCommandButtons(PaintHold::Off);
    EXPECT_EQ(TakeLines(), Lines{"CHECKID"});
    EXPECT_FALSE(confirm.m_enabled);
    // The answer reaches the main window as 510; its handler refreshes the buttons.
    System().Values().identifierCheck.Set(0);
    bool notified = false;
    for (const auto& post : m_poster.Commands()) {
        notified |= post.window == kMainWindow && post.Id() == 510;
    }
    EXPECT_TRUE(notified);
    System().OnScannerIdChecked();
    EXPECT_TRUE(confirm.m_enabled);
    EXPECT_EQ(TakeLines(), Lines{});
    // A new identifier is unchecked again.
    System().SetScannerIdValue(77);
    EXPECT_EQ(System().ScannerIdCheck(), -1);
    EXPECT_EQ(TakeLines(), Lines{"CHECKID"});
    EXPECT_FALSE(confirm.m_enabled);
    // An answer that never comes does not block a later check for ever.
    System().RefreshCommandButtons(PaintHold::Off);
    EXPECT_EQ(TakeLines(), Lines{});
    m_clock.Advance(10001);
    System().RefreshCommandButtons(PaintHold::Off);
    EXPECT_EQ(TakeLines(), Lines{"CHECKID"});
    System().UnregisterButton(1);
}

TEST_F(ScannerIdTest, ANegativeCheckAnswerIsNotAskedAgainAtOnce)
{
    Start();
    CRecordingButton confirm(2027);
    System().RegisterButton(1, &confirm);
    // Every "CHECKID" is answered -1 at once, and the main window hands each answer on.
    m_sender.SetAnswerer([this](std::string_view line) {
        if (line == "CHECKID") {
            m_system->Values().identifierCheck.Set(-1);
        }
    });
    System().SetScannerIdValue(1234);
    EXPECT_EQ(TakeLines(), Lines{"CHECKID"});
    System().OnScannerIdChecked();
    System().OnScannerIdChecked();
    EXPECT_EQ(TakeLines(), Lines{});
    EXPECT_FALSE(confirm.m_enabled);
    // After the guard time one more check goes out.
    m_clock.Advance(10001);
    System().RefreshCommandButtons(PaintHold::Off);
    EXPECT_EQ(TakeLines(), Lines{"CHECKID"});
    Silent();
    System().UnregisterButton(1);
}

TEST_F(ScannerIdTest, TemporaryIdentifierLifecycle)
{
    Start();
    CRecordingButton set(2026);
    System().RegisterButton(1, &set);
    // Outside 1 to 9999 nothing is sent.
    System().SetScannerIdValue(0);
    EXPECT_FALSE(System().SetTempScannerId(1));
    EXPECT_EQ(System().TempScannerIdState(), 0);
    EXPECT_FALSE(set.m_enabled);
    System().SetScannerIdValue(1234);
    EXPECT_TRUE(set.m_enabled);
    (void)TakeLines();

    // A line that the link refuses sets nothing and may be tried again.
    m_sender.SetRefusing(true);
    EXPECT_FALSE(System().SetTempScannerId(1));
    EXPECT_EQ(System().TempScannerIdState(), 0);
    EXPECT_EQ(System().TempIdTimer().Delay(), COneShotTimer::Disarmed);
    m_sender.SetRefusing(false);

    EXPECT_TRUE(System().SetTempScannerId(1));
    EXPECT_FALSE(System().SetTempScannerId(1));
    EXPECT_EQ(TakeLines(), Lines{"TEMPID:0,1234"});
    EXPECT_EQ(System().TempScannerIdState(), 1);
    EXPECT_EQ(System().TempIdTimer().Delay(), static_cast<std::int32_t>(kTempScannerIdTime));
    EXPECT_FALSE(set.m_enabled);
    // The timer ran out (WM_COMMAND 567): one "KILLID".
    EXPECT_FALSE(System().SetTempScannerId(0));
    EXPECT_FALSE(System().SetTempScannerId(0));
    EXPECT_EQ(TakeLines(), Lines{"KILLID"});
    EXPECT_EQ(System().TempScannerIdState(), 2);
    EXPECT_EQ(System().TempIdTimer().Delay(), COneShotTimer::Disarmed);
    // Once per run.
    EXPECT_FALSE(System().SetTempScannerId(1));
    EXPECT_EQ(TakeLines(), Lines{});
    System().UnregisterButton(1);
}

TEST_F(ScannerIdTest, ConfirmationPreventsTheDrop)
{
    Start();
    AnswerWith(u"", 0);
    System().SetScannerIdValue(1234);
    ASSERT_TRUE(System().SetTempScannerId(1));
    (void)TakeLines();
    EXPECT_TRUE(System().ApplyScannerId(1));
    EXPECT_EQ(TakeLines(), (Lines{"CHECKID", "TEMPID:1,1234"}));
    EXPECT_EQ(System().TempIdTimer().Delay(), COneShotTimer::Disarmed);
    EXPECT_EQ(System().ScannerIdCheck(), 1);
    EXPECT_EQ(System().TempScannerIdState(), 1);
    // An expiry already on its way drops nothing; a second confirmation is refused.
    EXPECT_FALSE(System().SetTempScannerId(0));
    EXPECT_FALSE(System().ApplyScannerId(1));
    EXPECT_EQ(TakeLines(), Lines{});
    // A refused check confirms nothing.
    FreshRoot();
    Start();
    AnswerWith(u"", 3);
    System().SetScannerIdValue(1234);
    EXPECT_FALSE(System().ApplyScannerId(1));
    EXPECT_EQ(TakeLines(), Lines{"CHECKID"});
    Silent();
}

}  // namespace
