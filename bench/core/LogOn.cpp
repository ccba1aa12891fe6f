// Cost of a log-on on the user-interface thread, through the central system object in a
// temporary storage root: by typed password (the Argon2id check with the panel's interactive
// costs) next to the USB stick's route (its stored hash string compared in constant time).
// Each iteration logs the account on and the store logs it off again; the profiles, the event
// log and the settings push run as they do on the panel (the push goes to a recording sender).
// Aim: the typed log-on under 250 ms.

#include "core/CSystem.h"
#include "core/users/CPassword.h"
#include "foundation/util/CFolderTable.h"
#include "support/RecordingPoster.h"
#include "support/SystemPeers.h"
#include "support/TempRoot.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct LogOnRig {
    TempRoot root;
    testsupport::RecordingPoster poster;
    systemtest::CRecordingSender sender;
    systemtest::CRecordingMainWindow mainWindow;
    std::unique_ptr<CSystem> system;
    WString stored;

    LogOnRig()
    {
        CFolderTable::Instance().Clear();
        CFolderTable::Instance().SetFromModulePath(systemtest::kProgramFolder + u"Brindlewick.exe");
        (void)root.MakeFolder(systemtest::kProgramFolder);
        CSystemSetup setup;
        setup.sender = &sender;
        setup.openLinks = false;
        system = std::make_unique<CSystem>(std::move(setup));
        (void)system->Start(&mainWindow);
        (void)system->Users().AddUser(u"Anna", u"a typed password", USER_TYPE_USER);
        stored = system->Users().FindAccount(u"Anna").GetStoredPassword();
    }
    ~LogOnRig()
    {
        system.reset();
        CFolderTable::Instance().Clear();
    }
};

void TypedPassword(benchmark::State& state)
{
    LogOnRig rig;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.system->LogOn(u"Anna", u"a typed password", u""));
        state.PauseTiming();
        (void)rig.system->Users().LogOff();
        state.ResumeTiming();
    }
}
BENCHMARK(TypedPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

void StickStoredPassword(benchmark::State& state)
{
    LogOnRig rig;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.system->LogOnFromStick(u"Anna", rig.stored, u"", -1, StickProfileSource::Own));
        state.PauseTiming();
        (void)rig.system->Users().LogOff();
        state.ResumeTiming();
    }
}
BENCHMARK(StickStoredPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

// The comparison alone: the stick's text against the account's hash.
void StickComparisonOnly(benchmark::State& state)
{
    const CPassword password = CPassword::FromPlain(u"a typed password");
    const WString stored = password.StoredText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(password.MatchesStored(stored));
    }
}
BENCHMARK(StickComparisonOnly);

}  // namespace
