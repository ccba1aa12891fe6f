#pragma once

// A central system object for tests: a fresh storage root, a fake clock, a sender that records
// every command line (and can refuse them, as a full request ring does), a recording main window,
// user interface and buttons (support/SystemPeers.h), and the posts of the answer values recorded
// instead of delivered.

#include "core/CSystem.h"
#include "core/IImageCache.h"
#include "support/FakeClock.h"
#include "support/RecordingPoster.h"
#include "support/SystemPeers.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace systemtest {

// Lays out the program folder in the root (sets the folder table) and builds the system; Start
// runs it against the recording main window.
class SystemTest : public ::testing::Test {
protected:
    SystemTest();
    ~SystemTest() override;

    // The storage root of this test.
    TempRoot& Root() { return *m_root; }
    // Destroys the system and starts over in a fresh storage root (for tables of cases).
    void FreshRoot();

    // Writes a file of the program folder or of "\NandFlash\" before Start.
    void WriteProgramFile(WStringView name, std::string_view text);
    void WriteDevelopmentConfig(std::string_view text);
    // Builds and starts the system (once per test).
    CSystem& Start();
    CSystem& System() { return *m_system; }
    // The link state ready (1), as the main window sets it after the start-up exchange.
    void MakeReady();
    // The lines sent since the last call, and forgets them.
    std::vector<std::string> TakeLines();
    // Every line of "Log.txt" written so far (the writer is asked to write first).
    std::vector<std::string> LogLines();
    CProfileData& Profile() { return m_system->CurrentProfile()->Current(); }

    std::unique_ptr<TempRoot> m_root;
    FakeClock m_clock{FakeClock::kNearWrap};
    testsupport::RecordingPoster m_poster;
    CRecordingSender m_sender;
    CRecordingMainWindow m_mainWindow;
    CRecordingUi m_ui;
    HostResolver m_resolver = nullptr;
    std::unique_ptr<IImageCache> m_imageCache;  // handed to the next system that Start builds
    std::unique_ptr<CSystem> m_system;
};

// A password hash string made with the lowest costs, so that tests that store many accounts stay
// quick; the store checks it like any other.
WString CheapHash(const char* password);

// Lines of a text fixture under tests/core/fixtures (blank lines and lines beginning with "#"
// skipped).
std::vector<std::string> ReadFixtureLines(const std::string& name);

}  // namespace systemtest
