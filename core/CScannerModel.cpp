/*
 * Keeps the differences between the two scanner models in two constant tables of flags and
 * functions, and switches models by storing one pointer. A lookup through CScannerModel uses the
 * table that the pointer names at that moment. Remap leads from a stored id to the one shown,
 * InverseRemap back again.
 */
#include "core/CScannerModel.h"

#include "core/ContentIds.h"
#include "core/IWindowMessenger.h"

namespace {

// True for the ids that model A does not offer: RemapA turns them into 0 and AvailableA reports 0.
bool IsModelAOnly(std::uint32_t id) { return id == Cid::FeederMode1 || (id >= Cid::Speed10 && id <= Cid::Speed90); }

std::uint32_t RemapA(std::uint32_t id) { return IsModelAOnly(id) ? 0 : id; }
std::uint32_t InverseRemapA(std::uint32_t id) { return id; }
// Both ranges compare ids, not speeds, so they depend on how the ids are numbered.
int AvailableA(std::uint32_t id) { return IsModelAOnly(id) || (id >= Cid::Speed170 && id <= Cid::Speed110) ? 0 : 1; }
// A speed of 50 becomes 100; 130 stays.
std::int32_t ClampSpeedA(std::int32_t speed) { return speed < 100 ? 100 : speed; }
std::int32_t MapSpeedValueA(std::int32_t speed) { return speed; }
const WChar* SpeedNameA(int index)
{
    switch (index) {
    case 4:
        return u"@CfgDlg.WhiteFader.Process.Speed.100";
    case 5:
        return u"@CfgDlg.WhiteFader.Process.Speed.130";
    case 6:
        return u"@CfgDlg.WhiteFader.Process.Speed.160";
    case 7:
        return u"@CfgDlg.WhiteFader.Process.Speed.200";
    default:
        return nullptr;
    }
}

std::uint32_t RemapB(std::uint32_t id)
{
    switch (id) {
    case Cid::Speed100:
        return Cid::Speed110;
    case Cid::Speed160:
        return Cid::Speed170;
    case Cid::Speed200:
        return Cid::Speed220;
    default:
        return id;
    }
}
std::uint32_t InverseRemapB(std::uint32_t id)
{
    switch (id) {
    case Cid::Speed170:
        return Cid::Speed160;
    case Cid::Speed220:
        return Cid::Speed200;
    case Cid::Speed110:
        return Cid::Speed100;
    default:
        return id;
    }
}
// Expects an id already remapped: Speed100 gives 0, but RemapB makes it Speed110, which gives 1.
int AvailableB(std::uint32_t id) { return id == Cid::Speed100 || id == Cid::Speed160 || id == Cid::Speed200 ? 0 : 1; }
std::int32_t ClampSpeedB(std::int32_t speed) { return speed; }
std::int32_t MapSpeedValueB(std::int32_t speed)
{
    switch (speed) {
    case 100:
        return 110;
    case 160:
        return 170;
    case 200:
        return 220;
    default:
        return speed;
    }
}
const WChar* SpeedNameB(int index)
{
    switch (index) {
    case 4:
        return u"@CfgDlg.WhiteFader.Process.Speed.110";
    case 5:
        return u"@CfgDlg.WhiteFader.Process.Speed.130";
    case 6:
        return u"@CfgDlg.WhiteFader.Process.Speed.170";
    case 7:
        return u"@CfgDlg.WhiteFader.Process.Speed.220";
    default:
        return nullptr;
    }
}

// The values are positional and must follow the field order of ScannerModelTraits.
constexpr ScannerModelTraits kModelA = {
    0, 0, 1, 1, 0, RemapA, InverseRemapA, AvailableA, ClampSpeedA, MapSpeedValueA, SpeedNameA};
constexpr ScannerModelTraits kModelB = {
    1, 1, 0, 0, 1, RemapB, InverseRemapB, AvailableB, ClampSpeedB, MapSpeedValueB, SpeedNameB};

}  // namespace

const ScannerModelTraits& ModelATraits() { return kModelA; }
const ScannerModelTraits& ModelBTraits() { return kModelB; }

CScannerModel::CScannerModel() : m_traits(&kModelA) {}

void CScannerModel::LoadModel(std::int32_t recordFlag) { m_traits.store(recordFlag != 0 ? &kModelB : &kModelA); }

bool CScannerModel::SetModel(std::int32_t flag, std::int32_t& recordFlag, IWindowMessenger* messenger)
{
    // Compares the raw flags: going from 1 to 2 still stores and posts, though both mean model B.
    if (flag == recordFlag) {
        return false;
    }
    recordFlag = flag;
    // Switches before posting, so that whoever handles the message reads the new traits.
    LoadModel(flag);
    if (messenger != nullptr) {
        messenger->PostToMainWindow(CmdId::ScannerModelChanged, 0);
    }
    return true;
}
