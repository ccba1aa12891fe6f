#pragma once

// The settings of one scanning profile: feeder, double-paper, separation and paper-clip
// settings, speed, function keys, shutter and sort settings, patch-code functions, the three
// main-screen layouts, the error layouts and the names of the four function commands.
//
// Stored as a keyed record (version 200); the readers also take the older fixed layouts of
// versions 100 to 102. Speeds and ids are always stored in the model-A form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/profiles/CErrorLayout.h"
#include "core/profiles/CFunctionKey.h"
#include "core/CGrowArray.h"
#include "core/profiles/CScreenLayout.h"
#include "platform/text/WideString.h"

// What reading a stored payload found.
enum class ProfileReadResult {
    Defaults,     // not a record of this program's version (or damaged): the defaults stay
    Read,         // the current keyed version was read
    OlderLayout,  // an older fixed layout was read: write the record back in keyed form
};

class CProfileData {
public:
    static constexpr std::int32_t kVersion = 200;
    static constexpr std::size_t kNameUnits = 32;  // including the terminator
    static constexpr std::size_t kMaxNameLength = kNameUnits - 1;
    static constexpr int kBuiltInErrorLayouts = 5;
    static constexpr int kBlockFields = 13;  // shutter and sort blocks
    static constexpr int kPatchFields = 6;

    CProfileData() { SetDefaults(); }

    // Every field its default, the three default screen layouts, the eight default error
    // layouts and the four function-command records (sorted by content id).
    void SetDefaults();
    // Whether anything but the version differs.
    bool Differs(const CProfileData& other) const;
    void CopyFrom(const CProfileData& other) { *this = other; }
    // Takes what the layout pages edit from the other: the screen layouts, the error layouts and
    // the names of the function commands (matched by content id; a command this one has no
    // record of is not added). Everything else stays.
    void CopyLayoutsFrom(const CProfileData& other);

    // Clears the name and takes at most 31 characters of the text.
    void SetName(WStringView name);
    // The function-command record of a content id, or nullptr.
    CFunctionKey* FindFunctionKey(std::uint32_t contentId);
    const CFunctionKey* FindFunctionKey(std::uint32_t contentId) const;
    // The scalar setting stored under `key` ("F.SN", "PE.1", ...), or nullptr for a key that is
    // no scalar setting.
    std::int32_t* FindValue(std::string_view key);
    const std::int32_t* FindValue(std::string_view key) const;

    // Reads a stored payload over the current settings (call SetDefaults first). Every stored
    // error code is kept, whether the language describes it or not (the layout pages show such a
    // code as unknown, and the next save keeps it).
    ProfileReadResult ReadPayload(const std::uint8_t* payload, std::size_t size);
    // The keyed record of the settings; false when it cannot be built.
    [[nodiscard]] bool WritePayload(std::vector<std::uint8_t>& buffer) const;

    std::int32_t m_version = kVersion;
    WString m_name;
    std::int32_t m_speed = 100;
    std::int32_t m_scanWithoutInk = 0;
    std::array<std::uint32_t, 3> m_pedal{};  // content ids of F1 to F3, model-A form
    std::int32_t m_feederMode = 5;
    std::int32_t m_preFeed = 1;
    std::int32_t m_extendedFeed = 0;
    std::int32_t m_autoLift = 0;
    std::int32_t m_autoDown = 1;
    std::int32_t m_reFeed = 0;
    std::int32_t m_softFeed = 0;
    std::int32_t m_reloadTime = 5000;
    std::int32_t m_reloadTimePlus = 5000;
    std::int32_t m_separation = 1;
    std::int32_t m_separationPressure = 8;
    std::int32_t m_doublePaper = 1;
    std::int32_t m_dpSensorLeft = 1;
    std::int32_t m_dpSensorLeftMiddle = 1;
    std::int32_t m_dpSensorMiddle = 1;
    std::int32_t m_dpSensorMiddleRight = 1;
    std::int32_t m_dpSensorRight = 1;
    std::int32_t m_dpError = 0;
    std::int32_t m_dpSound = 0;
    std::int32_t m_dpDetection = 1;
    std::int32_t m_dpSensitivity = 0;
    std::int32_t m_dpMinLength = 0;
    std::int32_t m_dpAreaMode = 0;
    std::int32_t m_dpAreaBoundary = 100;
    std::int32_t m_dpLengthDetection = 0;
    std::int32_t m_dpMaxOverLength = 50;
    std::int32_t m_paperClip = 1;
    std::array<std::int32_t, 4> m_paperClipSensors{1, 1, 1, 1};
    std::int32_t m_paperClipSensitivity = 2;
    // Mode, the patch codes 1, 2, 3, 4, 6 and T, BT, double paper, length mode, length-limit
    // mode, maximal and minimal length.
    std::array<std::int32_t, kBlockFields> m_shutter{};
    std::array<std::int32_t, kBlockFields> m_sort{};
    // Functions of the patch codes 1, 2, 3, 4, 6 and T.
    std::array<std::int32_t, kPatchFields> m_patch{};

    CGrowArray<CScreenLayout> m_screens{4};
    CGrowArray<CErrorLayout> m_errorLayouts{5};
    CGrowArray<CFunctionKey> m_functionKeys{4};

private:
    // Field defaults of the member initialisers and empty record lists.
    struct BareTag {};
    explicit CProfileData(BareTag) {}

    bool ReadKeyed(const std::uint8_t* payload, std::size_t size);
    bool ReadFixed(std::uint32_t version, const std::uint8_t* payload, std::size_t size);
};

// Shutter and sort block field indexes.
namespace ProfileBlock {
inline constexpr int Mode = 0;
inline constexpr int Patch1 = 1;
inline constexpr int Patch2 = 2;
inline constexpr int Patch3 = 3;
inline constexpr int Patch4 = 4;
inline constexpr int Patch6 = 5;
inline constexpr int PatchT = 6;
inline constexpr int BT = 7;
inline constexpr int DoublePaper = 8;
inline constexpr int LengthMode = 9;
inline constexpr int LengthLimitMode = 10;
inline constexpr int MaxLength = 11;
inline constexpr int MinLength = 12;
}  // namespace ProfileBlock

// The eight error layouts of a new profile (five built in, three of the operator).
void SetDefaultErrorLayouts(CGrowArray<CErrorLayout>& layouts);
