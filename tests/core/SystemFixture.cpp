/*
 * Gives each test a central system object in its own storage root, with the clock, sender, user
 * interface and main window replaced by test objects. The constructor lays out the program folder
 * and the folder table, files are written next, and Start then builds the system from them.
 * MakeReady, LogLines and the accessors use the system directly, so they need Start first.
 */
#include "core/SystemFixture.h"

#include "foundation/util/CFolderTable.h"
#include "platform/text/Encoding.h"
#include "support/EventLogFlush.h"
#include "support/FixtureLines.h"

#include <sodium.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace systemtest {

SystemTest::SystemTest() { FreshRoot(); }

void SystemTest::FreshRoot()
{
    // The system goes before its root because stopping it still writes to the log there. The old
    // root is then released before the new one is constructed.
    m_system.reset();
    m_root.reset();
    m_root = std::make_unique<TempRoot>();
    CFolderTable::Instance().Clear();
    CFolderTable::Instance().SetFromModulePath(kProgramFolder + u"Brindlewick.exe");
    EXPECT_TRUE(m_root->MakeFolder(kProgramFolder));
}

SystemTest::~SystemTest()
{
    m_system.reset();
    CFolderTable::Instance().Clear();
}

void SystemTest::WriteProgramFile(WStringView name, std::string_view text)
{
    ASSERT_TRUE(m_root->MakeFile(kProgramFolder + WString(name), text));
}

void SystemTest::WriteDevelopmentConfig(std::string_view text)
{
    ASSERT_TRUE(m_root->MakeFile(u"\\NandFlash\\Development.cfg", text));
}

CSystem& SystemTest::Start()
{
    CSystemSetup setup;
    setup.clock = &m_clock;
    setup.sender = &m_sender;
    setup.openLinks = false;
    setup.ui = &m_ui;
    setup.resolveHost = m_resolver;
    setup.eventLogBusyWaitMs = 50;
    // The cache is moved out, so a second Start gets none unless the test sets another.
    setup.imageCache = std::move(m_imageCache);
    m_system = std::make_unique<CSystem>(std::move(setup));
    EXPECT_EQ(m_system->Start(&m_mainWindow), 1);
    return *m_system;
}

void SystemTest::MakeReady() { m_system->Values().linkState.Set(1); }

std::vector<std::string> SystemTest::TakeLines()
{
    std::vector<std::string> lines = m_sender.Lines();
    m_sender.Clear();
    return lines;
}

std::vector<std::string> SystemTest::LogLines()
{
    EXPECT_TRUE(testsupport::FlushEventLogFully(m_system->EventLog()));
    return m_root->ReadLines(kProgramFolder + u"Logging\\Log.txt");
}

WString CheapHash(const char* password)
{
    // sodium_init returns 1 when the library is already initialised, so repeated calls pass as
    // well.
    EXPECT_GE(sodium_init(), 0);
    char hash[crypto_pwhash_STRBYTES];
    EXPECT_EQ(crypto_pwhash_str(hash, password, std::strlen(password), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    return platform::Utf8ToWide(hash);
}

std::vector<std::string> ReadFixtureLines(const std::string& name)
{
    return testsupport::ReadFixtureLines(std::string(BW_SOURCE_DIR) + "/tests/core/fixtures/" + name);
}

}  // namespace systemtest
