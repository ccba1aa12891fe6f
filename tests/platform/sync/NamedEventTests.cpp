#include "platform/fs/StorageRoot.h"
#include "platform/sync/CNamedEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The test program doubles as the second process: with BW_NAMED_EVENT_CHILD=<role> it plays
// that role on the event "Updater_ReBootStart" of the root in BRINDLEWICK_ROOT and ends before
// any test runs. It reports readiness by writing one byte to the descriptor BW_READY_FD.
//   open-set:     opens the existing event and sets it (exit 0; 2 when it does not exist)
//   create-wait:  creates the event, reports, waits until it is set (exit 0)
//   create-hang:  creates the event signalled, reports and waits for ever (to be killed)
[[maybe_unused]] const bool g_childRan = [] {
    const char* role = std::getenv("BW_NAMED_EVENT_CHILD");
    if (role == nullptr)
        return false;
    const int ready = std::atoi(std::getenv("BW_READY_FD") ? std::getenv("BW_READY_FD") : "-1");
    const auto report = [ready] { [[maybe_unused]] const ssize_t n = ::write(ready, "r", 1); };
    const std::string r(role);
    if (r == "open-set") {
        auto event = CNamedEvent::OpenExisting(u"Updater_ReBootStart");
        if (!event)
            std::_Exit(2);
        event.value.Set();
        std::_Exit(0);
    }
    if (r == "create-wait" || r == "create-hang") {
        auto event = CNamedEvent::Create(u"Updater_ReBootStart", r == "create-hang");
        if (!event)
            std::_Exit(3);
        report();
        if (r == "create-hang") {
            for (;;)
                ::pause();
        }
        std::_Exit(event.value.Wait(kInfinite) == WaitStatus::Signalled ? 0 : 4);
    }
    std::_Exit(99);
}();

class NamedEventTest : public ::testing::Test {
protected:
    void SetUp() override { m_root = MakeRoot(); }
    void TearDown() override
    {
        ClearStorageRoot();
        for (const auto& root : m_roots)
            fs::remove_all(root);
    }
    std::string MakeRoot()
    {
        std::string pattern = (fs::temp_directory_path() / "bw-named-event-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        m_roots.push_back(pattern);
        EXPECT_TRUE(SetStorageRoot(pattern));
        return pattern;
    }

    // Starts this test program in a role; `readyFd` receives the read end of its ready pipe.
    pid_t Spawn(const char* role, int* readyFd = nullptr)
    {
        int pipeFds[2];
        EXPECT_EQ(::pipe(pipeFds), 0);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
        env.push_back(std::string("BW_NAMED_EVENT_CHILD=") + role);
        env.push_back("BW_READY_FD=" + std::to_string(pipeFds[1]));
        env.push_back("BRINDLEWICK_ROOT=" + m_root);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char self[] = "child";
        char* argv[] = {self, nullptr};
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
        ::close(pipeFds[1]);
        if (readyFd)
            *readyFd = pipeFds[0];
        else
            ::close(pipeFds[0]);
        return pid;
    }
    static bool AwaitReady(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        char byte = 0;
        const bool ready = ::poll(&p, 1, 60000) == 1 && ::read(fd, &byte, 1) == 1;
        ::close(fd);
        return ready;
    }
    static int ExitStatus(pid_t pid)
    {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string m_root;
    std::vector<std::string> m_roots;
};

TEST_F(NamedEventTest, LivesOnlyWhileHeldInOneProcess)
{
    EXPECT_EQ(CNamedEvent::OpenExisting(u"Updater_ReBootFinished").error, ERROR_FILE_NOT_FOUND);
    auto created = CNamedEvent::Create(u"Updater_ReBootFinished");
    ASSERT_TRUE(created);
    EXPECT_FALSE(created.value.AlreadyExisted());
    EXPECT_FALSE(created.value.IsSet());
    EXPECT_EQ(created.value.Wait(0), WaitStatus::TimedOut);

    auto opened = CNamedEvent::OpenExisting(u"Updater_ReBootFinished");
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened.value.AlreadyExisted());
    ASSERT_TRUE(opened.value.Set());
    // Manual reset: every holder sees it until it is reset.
    EXPECT_EQ(created.value.Wait(0), WaitStatus::Signalled);
    EXPECT_EQ(WaitForAny({created.value.Waitable()}, 0).status, WaitStatus::Signalled);
    EXPECT_TRUE(opened.value.IsSet());
    // A second Create opens it and keeps its state.
    auto again = CNamedEvent::Create(u"Updater_ReBootFinished", false);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again.value.AlreadyExisted());
    EXPECT_TRUE(again.value.IsSet());
    ASSERT_TRUE(again.value.Reset());
    EXPECT_FALSE(created.value.IsSet());

    // Names are exact, and every root has its own events.
    EXPECT_EQ(CNamedEvent::OpenExisting(u"updater_rebootfinished").error, ERROR_FILE_NOT_FOUND);
    const std::string first = m_root;
    MakeRoot();
    EXPECT_EQ(CNamedEvent::OpenExisting(u"Updater_ReBootFinished").error, ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(SetStorageRoot(first));

    created.value.Close();
    opened.value.Close();
    EXPECT_TRUE(CNamedEvent::OpenExisting(u"Updater_ReBootFinished"));  // still held by `again`
    again.value.Close();
    EXPECT_EQ(CNamedEvent::OpenExisting(u"Updater_ReBootFinished").error, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(again.value.Set());
    EXPECT_EQ(again.value.Wait(0), WaitStatus::Failed);
}

TEST_F(NamedEventTest, BadNamesAndNoRoot)
{
    EXPECT_EQ(CNamedEvent::Create(u"").error, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CNamedEvent::Create(WString(200, u'x')).error, ERROR_FILENAME_EXCED_RANGE);
    // Any other characters are fine, also those a file name cannot hold.
    auto odd = CNamedEvent::Create(u"a/b\\..\\c:*?\u00e4");
    ASSERT_TRUE(odd);
    EXPECT_TRUE(CNamedEvent::OpenExisting(u"a/b\\..\\c:*?\u00e4"));
    EXPECT_EQ(CNamedEvent::OpenExisting(u"a/b\\..\\c:*?a").error, ERROR_FILE_NOT_FOUND);
    ClearStorageRoot();
    ::unsetenv("BRINDLEWICK_ROOT");
    EXPECT_EQ(CNamedEvent::Create(u"x").error, ERROR_PATH_NOT_FOUND);
}

TEST_F(NamedEventTest, OtherProcessOpensAndSetsIt)
{
    // The main program's restart hand-over: it creates the event and waits for the Updater.
    auto event = CNamedEvent::Create(u"Updater_ReBootStart");
    ASSERT_TRUE(event);
    const pid_t child = Spawn("open-set");
    EXPECT_EQ(event.value.Wait(60000), WaitStatus::Signalled);
    EXPECT_EQ(ExitStatus(child), 0);
    // A process that finds no event says so.
    event.value.Close();
    EXPECT_EQ(ExitStatus(Spawn("open-set")), 2);
}

TEST_F(NamedEventTest, CreatedByAnotherProcessAndSetHere)
{
    int ready = -1;
    const pid_t child = Spawn("create-wait", &ready);
    ASSERT_TRUE(AwaitReady(ready));
    auto event = CNamedEvent::OpenExisting(u"Updater_ReBootStart");
    ASSERT_TRUE(event);
    EXPECT_FALSE(event.value.IsSet());
    ASSERT_TRUE(event.value.Set());
    EXPECT_EQ(ExitStatus(child), 0);
    // It lives on while this process holds it.
    EXPECT_TRUE(CNamedEvent::OpenExisting(u"Updater_ReBootStart"));
}

TEST_F(NamedEventTest, CreatorKilledLeavesNothingStuck)
{
    int ready = -1;
    const pid_t child = Spawn("create-hang", &ready);
    ASSERT_TRUE(AwaitReady(ready));
    {
        auto seen = CNamedEvent::OpenExisting(u"Updater_ReBootStart");
        ASSERT_TRUE(seen);
        EXPECT_TRUE(seen.value.IsSet());
    }
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    EXPECT_EQ(ExitStatus(child), 128 + SIGKILL);
    // The dead creator's files are still there, but nobody holds the event any more.
    EXPECT_TRUE(fs::exists(m_root + "/.system/events/Updater_ReBootStart.fifo"));
    EXPECT_EQ(CNamedEvent::OpenExisting(u"Updater_ReBootStart").error, ERROR_FILE_NOT_FOUND);
    auto fresh = CNamedEvent::Create(u"Updater_ReBootStart");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh.value.AlreadyExisted());
    EXPECT_FALSE(fresh.value.IsSet());  // the old signal died with its holder
    // And the next run's hand-over works as usual.
    const pid_t setter = Spawn("open-set");
    EXPECT_EQ(fresh.value.Wait(60000), WaitStatus::Signalled);
    EXPECT_EQ(ExitStatus(setter), 0);
}

TEST_F(NamedEventTest, ConcurrentWaitersInOneProcessAreAllReleased)
{
    auto event = CNamedEvent::Create(u"Shared");
    ASSERT_TRUE(event);
    std::vector<std::thread> waiters;
    std::atomic<int> released{0};
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { released += event.value.Wait(kInfinite) == WaitStatus::Signalled; });
    auto other = CNamedEvent::OpenExisting(u"Shared");
    ASSERT_TRUE(other);
    ASSERT_TRUE(other.value.Set());
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released.load(), 3);
}

}  // namespace
