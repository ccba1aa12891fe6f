#include "core/CScannerModel.h"

#include "core/IWindowMessenger.h"

namespace {

bool IsModelAOnly(std::uint32_t id) { return id == 4019 || (id >= 4041 && id <= 4049); }

std::uint32_t RemapA(std::uint32_t id) { return IsModelAOnly(id) ? 0 : id; }
std::uint32_t InverseRemapA(std::uint32_t id) { return id; }
int AvailableA(std::uint32_t id) { return IsModelAOnly(id) || (id >= 4054 && id <= 4056) ? 0 : 1; }
std::int32_t ClampSpeedA(std::int32_t speed) { return speed < 100 ? 100 : speed; }
std::int32_t MapSpeedValueA(std::int32_t speed) { return speed; }
const WChar* SpeedNameA(int index)
{
    switch (index) {
    case 4: return u"@CfgDlg.WhiteFader.Process.Speed.100";
    case 5: return u"@CfgDlg.WhiteFader.Process.Speed.130";
    case 6: return u"@CfgDlg.WhiteFader.Process.Speed.160";
    case 7: return u"@CfgDlg.WhiteFader.Process.Speed.200";
    default: return nullptr;
    }
}

std::uint32_t RemapB(std::uint32_t id)
{
    switch (id) {
    case 4050: return 4056;
    case 4052: return 4054;
    case 4053: return 4055;
    default: return id;
    }
}
std::uint32_t InverseRemapB(std::uint32_t id)
{
    switch (id) {
    case 4054: return 4052;
    case 4055: return 4053;
    case 4056: return 4050;
    default: return id;
    }
}
int AvailableB(std::uint32_t id) { return id == 4050 || id == 4052 || id == 4053 ? 0 : 1; }
std::int32_t ClampSpeedB(std::int32_t speed) { return speed; }
std::int32_t MapSpeedValueB(std::int32_t speed)
{
    switch (speed) {
    case 100: return 110;
    case 160: return 170;
    case 200: return 220;
    default: return speed;
    }
}
const WChar* SpeedNameB(int index)
{
    switch (index) {
    case 4: return u"@CfgDlg.WhiteFader.Process.Speed.110";
    case 5: return u"@CfgDlg.WhiteFader.Process.Speed.130";
    case 6: return u"@CfgDlg.WhiteFader.Process.Speed.170";
    case 7: return u"@CfgDlg.WhiteFader.Process.Speed.220";
    default: return nullptr;
    }
}

constexpr ScannerModelTraits kModelA = {0, 0, 1, 1, 0, RemapA, InverseRemapA, AvailableA,
                                        ClampSpeedA, MapSpeedValueA, SpeedNameA};
constexpr ScannerModelTraits kModelB = {1, 1, 0, 0, 1, RemapB, InverseRemapB, AvailableB,
                                        ClampSpeedB, MapSpeedValueB, SpeedNameB};

}  // namespace

const ScannerModelTraits& ModelATraits() { return kModelA; }
const ScannerModelTraits& ModelBTraits() { return kModelB; }

CScannerModel::CScannerModel() : m_traits(&kModelA) {}

void CScannerModel::LoadModel(std::int32_t recordFlag) { m_traits.store(recordFlag != 0 ? &kModelB : &kModelA); }

bool CScannerModel::SetModel(std::int32_t flag, std::int32_t& recordFlag, IWindowMessenger* messenger)
{
    if (flag == recordFlag) {
        return false;
    }
    recordFlag = flag;
    LoadModel(flag);
    if (messenger != nullptr) {
        messenger->PostToMainWindow(CmdId::ScannerModelChanged, 0);
    }
    return true;
}
