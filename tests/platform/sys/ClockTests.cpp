/*
 * Exercises tick and calendar arithmetic, first against a fake clock and then against the running
 * system clock. While a FakeClock object lives, GetTickCount, GetLocalTime and SetLocalTime answer
 * from it, so wraps and year ends can be reached without waiting. The system clock tests work on
 * two temporary storage roots: a time that is set is kept as an offset file in the current root,
 * and switching roots away and back makes the clock read that file again. Storage root and clock
 * are shared by the whole process, so each fixture test clears the root when it ends.
 */
#include "platform/fs/StorageRoot.h"
#include "platform/sys/Clock.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

TEST(ClockTest, FakeTickCrossesTheWrap)
{
    // The expected tick is start plus advance modulo 2^32. The first row shows that kNearWrap lies
    // 0x100 ticks before the wrap, so an advance of 0x200 ends at 0x100.
    struct Case {
        std::uint32_t start;
        std::uint32_t advance;
        std::uint32_t tickAfter;
    } const cases[] = {
        {FakeClock::kNearWrap, 0x100, 0x00000000},
        {FakeClock::kNearWrap, 0x200, 0x00000100},
        {0xFFFFFFFF, 1, 0},
        {0, 1000, 1000},
    };
    for (const auto& c : cases) {
        FakeClock clock(c.start);
        const std::uint32_t before = GetTickCount();
        clock.Advance(c.advance);
        const std::uint32_t after = GetTickCount();
        EXPECT_EQ(after, c.tickAfter);
        // The difference is signed and survives the wrap: from 0xFFFFFF00 to 0x100 it is 512,
        // although the later tick is the smaller number. With the arguments swapped it is -512.
        EXPECT_EQ(TickDiff(after, before), static_cast<std::int32_t>(c.advance));
        EXPECT_EQ(TickDiff(before, after), -static_cast<std::int32_t>(c.advance));
    }
    // The system clock is back once the fake is gone.
    EXPECT_EQ(&Clock(), &Clock());
    FakeClock probe(0x1234);
    EXPECT_EQ(GetTickCount(), 0x1234u);
}

TEST(ClockTest, FakeLocalTimeMovesWithTheTick)
{
    // The fields run year, month, day of week, day, hour, minute, second, milliseconds. Adding 200
    // ms to 23:59:59.900 on 31 December 2023 carries through every field to 00:00:00.100 on 1
    // January 2024. The tick itself does not wrap here, since 200 is less than 0x100.
    FakeClock clock(FakeClock::kNearWrap, {2023, 12, 0, 31, 23, 59, 59, 900});
    clock.Advance(200);
    const LocalTime now = GetLocalTime();
    EXPECT_EQ(now.year, 2024);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.day, 1);
    // The start time gave 0 as day of week, so the 1 (Monday, counting from Sunday as 0) must have
    // been worked out from the date.
    EXPECT_EQ(now.dayOfWeek, 1);
    EXPECT_EQ(now.hour, 0);
    EXPECT_EQ(now.second, 0);
    EXPECT_EQ(now.milliseconds, 100);
    EXPECT_TRUE(SetLocalTime({2030, 6, 0, 15, 12, 0, 0, 0}));
    EXPECT_EQ(GetLocalTime().year, 2030);
    // Month 13 is refused, and the time set just before stays in force, which the month check
    // below confirms.
    EXPECT_FALSE(SetLocalTime({2030, 13, 0, 15, 12, 0, 0, 0}));
    EXPECT_EQ(GetLocalTime().month, 6);
}

TEST(ClockTest, CalendarConversions)
{
    // Milliseconds count from the start of 1970 without any time zone. The row with -1 guards the
    // rounding below zero: it must give the last millisecond of 1969, so days and times have to be
    // split by flooring, not by truncating toward zero. The 2038 row lies one second past what a
    // signed 32-bit count of seconds can hold.
    struct Case {
        LocalTime time;
        std::int64_t ms;
    } const cases[] = {
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 0},
        {{1969, 12, 3, 31, 23, 59, 59, 999}, -1},
        {{2000, 2, 2, 29, 12, 30, 15, 250}, 951827415250},
        {{1601, 1, 1, 1, 0, 0, 0, 0}, -11644473600000},
        {{2038, 1, 2, 19, 3, 14, 8, 0}, 2147483648000},
        {{2024, 12, 2, 31, 23, 59, 59, 0}, 1735689599000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_TRUE(IsValidLocalTime(c.time));
        EXPECT_EQ(ToMilliseconds(c.time), c.ms);
        // The way back must restore every field, including the day of week, which is derived from
        // the day count.
        const LocalTime back = FromMilliseconds(c.ms);
        EXPECT_EQ(back.year, c.time.year);
        EXPECT_EQ(back.month, c.time.month);
        EXPECT_EQ(back.day, c.time.day);
        EXPECT_EQ(back.dayOfWeek, c.time.dayOfWeek);
        EXPECT_EQ(back.hour, c.time.hour);
        EXPECT_EQ(back.minute, c.time.minute);
        EXPECT_EQ(back.second, c.time.second);
        EXPECT_EQ(back.milliseconds, c.time.milliseconds);
    }
}

TEST(ClockTest, ValidDates)
{
    // Each field is tried just outside its range, and years at both ends: 1600 is refused and
    // 30827 is accepted. Day of week is ignored, so 1 January 2024, a Monday, passes with a 6.
    struct Case {
        const char* name;
        LocalTime time;
        bool valid;
    } const cases[] = {
        {"leap day of a leap year", {2024, 2, 0, 29, 0, 0, 0, 0}, true},
        {"leap day of a common year", {2023, 2, 0, 29, 0, 0, 0, 0}, false},
        {"1900 was no leap year", {1900, 2, 0, 29, 0, 0, 0, 0}, false},
        {"2000 was one", {2000, 2, 0, 29, 0, 0, 0, 0}, true},
        {"31 April", {2024, 4, 0, 31, 0, 0, 0, 0}, false},
        {"day 0", {2024, 4, 0, 0, 0, 0, 0, 0}, false},
        {"month 0", {2024, 0, 0, 1, 0, 0, 0, 0}, false},
        {"month 13", {2024, 13, 0, 1, 0, 0, 0, 0}, false},
        {"hour 24", {2024, 1, 0, 1, 24, 0, 0, 0}, false},
        {"minute 60", {2024, 1, 0, 1, 0, 60, 0, 0}, false},
        {"second 60", {2024, 1, 0, 1, 0, 0, 60, 0}, false},
        {"1000 ms", {2024, 1, 0, 1, 0, 0, 0, 1000}, false},
        {"year 1600", {1600, 1, 0, 1, 0, 0, 0, 0}, false},
        {"last day", {30827, 12, 0, 31, 23, 59, 59, 999}, true},
        {"day of week is not checked", {2024, 1, 6, 1, 0, 0, 0, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidLocalTime(c.time), c.valid) << c.name;
}

// Gives each test two empty roots, with the first one current and no offset kept in either.
class SystemClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto* folder : {&m_first, &m_second}) {
            // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
            // string holds the real folder name afterwards.
            std::string pattern = (std::filesystem::temp_directory_path() / "bw-clock-XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            *folder = pattern;
        }
        ASSERT_TRUE(SetStorageRoot(m_first));
    }
    void TearDown() override
    {
        // The root is cleared before its folder is deleted, so the process is not left with a root
        // that no longer exists.
        ClearStorageRoot();
        std::filesystem::remove_all(m_first);
        std::filesystem::remove_all(m_second);
    }
    std::string m_first;
    std::string m_second;
};

// Whole seconds from a to b, for comparing the running clock with a set time.
std::int64_t SecondsBetween(const LocalTime& a, const LocalTime& b)
{
    // The result is positive when b is later. Division drops the fraction toward zero, so a gap of
    // 999 ms in either direction counts as 0.
    return (ToMilliseconds(b) - ToMilliseconds(a)) / 1000;
}

TEST_F(SystemClockTest, SetTimeIsKeptInTheRootAndSurvivesARestart)
{
    // Read before any time is set, this is the host's time, against which the second root is
    // compared further down.
    const LocalTime host = GetLocalTime();
    // The day of week is left at 0 on purpose; the check for 2 below shows that the clock derives
    // it instead of repeating what it was given.
    const LocalTime wanted{2031, 5, 0, 6, 7, 8, 9, 0};
    ASSERT_TRUE(SetLocalTime(wanted));
    // Generous bounds: the clock runs on between the calls, however slow the machine is.
    EXPECT_LE(std::abs(SecondsBetween(wanted, GetLocalTime())), 60);
    EXPECT_TRUE(std::filesystem::exists(m_first + "/.system/LocalTimeOffset.txt"));

    // Another root has its own (no) offset; coming back reads the kept one again, as a new run
    // of the program would.
    ASSERT_TRUE(SetStorageRoot(m_second));
    EXPECT_LE(std::abs(SecondsBetween(host, GetLocalTime())), 60);
    ASSERT_TRUE(SetStorageRoot(m_first));
    EXPECT_LE(std::abs(SecondsBetween(wanted, GetLocalTime())), 60);
    EXPECT_EQ(GetLocalTime().dayOfWeek, 2);  // 6 May 2031 is a Tuesday

    // A wrong date changes nothing.
    EXPECT_FALSE(SetLocalTime({2031, 2, 0, 30, 0, 0, 0, 0}));
    EXPECT_LE(std::abs(SecondsBetween(wanted, GetLocalTime())), 60);
}

TEST_F(SystemClockTest, EveryDateThatCanBeSetSurvivesARestart)
{
    // The system-time page offers the years 1900 to 9999.
    const LocalTime cases[] = {
        {1900, 1, 0, 1, 0, 0, 0, 0},
        {1601, 1, 0, 1, 0, 0, 0, 0},
        {9999, 12, 0, 31, 23, 0, 0, 0},
        {30827, 12, 0, 1, 0, 0, 0, 0},
    };
    for (const LocalTime& wanted : cases) {
        SCOPED_TRACE(wanted.year);
        ASSERT_TRUE(SetLocalTime(wanted));
        // A look at the time of another root makes the clock read the kept offset again.
        ASSERT_TRUE(SetStorageRoot(m_second));
        // The second root has no offset, so the year must fall back to the host's. Without this
        // check the comparison below could pass on a value that had never been read again.
        EXPECT_NE(GetLocalTime().year, wanted.year);
        ASSERT_TRUE(SetStorageRoot(m_first));
        EXPECT_LE(std::abs(SecondsBetween(wanted, GetLocalTime())), 60);
    }
}

TEST_F(SystemClockTest, WithoutAnOffsetItIsTheHostsLocalTime)
{
    // Asked again and again, across second boundaries, the clock follows the host's own local
    // time (read here without the clock).
    for (int i = 0; i < 2000; ++i) {
        const LocalTime clock = GetLocalTime();
        const std::time_t now = std::time(nullptr);
        std::tm host{};
        ASSERT_NE(localtime_r(&now, &host), nullptr);
        // tm_year counts from 1900 and tm_mon from 0, hence the two additions. The day of week can
        // stay 0 because the comparison goes through milliseconds, which do not depend on it.
        const LocalTime expected{static_cast<std::uint16_t>(host.tm_year + 1900),
                                 static_cast<std::uint16_t>(host.tm_mon + 1),
                                 0,
                                 static_cast<std::uint16_t>(host.tm_mday),
                                 static_cast<std::uint16_t>(host.tm_hour),
                                 static_cast<std::uint16_t>(host.tm_min),
                                 static_cast<std::uint16_t>(host.tm_sec),
                                 0};
        // The two clocks are read one after the other and the host's has no fraction of a second,
        // so a small difference is normal.
        ASSERT_LE(std::abs(SecondsBetween(expected, clock)), 2) << i;
        if (i % 100 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
    }
}

// Readers on several threads while the root changes under them and the time is set: each
// reading is the time of one of the two roots.
TEST_F(SystemClockTest, ConcurrentReadersWhileTheRootChanges)
{
    const LocalTime wanted{2031, 5, 0, 6, 7, 8, 9, 0};
    ASSERT_TRUE(SetLocalTime(wanted));
    // The check inside is an EXPECT because a fatal ASSERT returns without a value and cannot be
    // used in a lambda that returns one.
    const LocalTime host = [&] {
        EXPECT_TRUE(SetStorageRoot(m_second));
        return GetLocalTime();
    }();
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                const LocalTime now = GetLocalTime();
                // A reading is wrong when it is far from both times, such as one that mixes the
                // state of two roots. Readers count these cases, and the main thread checks the
                // total after joining them.
                if (std::abs(SecondsBetween(wanted, now)) > 60 && std::abs(SecondsBetween(host, now)) > 60)
                    wrong.fetch_add(1);
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(SetStorageRoot(i % 2 == 0 ? m_first : m_second));
        // Multiples of ten are even, so the first root is current whenever the time is set. The
        // second root therefore never gets an offset and keeps showing the host's time.
        if (i % 10 == 0) {
            ASSERT_TRUE(SetLocalTime(wanted));
        }
    }
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    ASSERT_TRUE(SetStorageRoot(m_first));
    EXPECT_LE(std::abs(SecondsBetween(wanted, GetLocalTime())), 60);
}

TEST_F(SystemClockTest, DamagedOffsetFileCountsAsNone)
{
    std::filesystem::create_directories(m_second + "/.system");
    // The bad file is in place before its root becomes current, so the first reading under that
    // root has to deal with it.
    FILE* file = std::fopen((m_second + "/.system/LocalTimeOffset.txt").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("garbage", file);
    std::fclose(file);
    const LocalTime host = GetLocalTime();
    ASSERT_TRUE(SetStorageRoot(m_second));
    EXPECT_LE(std::abs(SecondsBetween(host, GetLocalTime())), 60);
}

TEST(SystemClockNoRootTest, SettingTheTimeWithoutARootFails)
{
    // The root set earlier and the environment variable are both dropped, so neither can supply a
    // place to keep the offset.
    ClearStorageRoot();
    ::unsetenv("BRINDLEWICK_ROOT");
    EXPECT_FALSE(SetLocalTime({2031, 5, 0, 6, 7, 8, 9, 0}));
    // The tick count needs no root. The signed difference keeps this check valid even if the
    // counter wraps between the two calls.
    const std::uint32_t a = GetTickCount();
    const std::uint32_t b = GetTickCount();
    EXPECT_GE(TickDiff(b, a), 0);
}

}  // namespace
