#pragma once

// Where the documents of the current profile go: the shutter block (operator function 4116) or
// the sort-run block (4120), thirteen words each. Mode (all top, all rear, sort), the side of an
// ordinary document and of double paper, the side and function of each patch code, and the
// handling of short documents within the length limits the scanner permits ("RSXLEN").
//
// The page edits the block of the profile current at opening, found again by number and owner at
// OK (nothing is written when that profile is gone); OK pushes the changed settings. A stored value
// that none of a field's choices has shows empty and is written back as it was unless the
// operator changed the field.

#include "core/profiles/CProfileData.h"
#include "pages/common/CPageCfgDlgProfileFields.h"

#include <array>
#include <cstdint>

class CPageCfgDlgShutter final : public CPageCfgDlgProfileFields {
public:
    static constexpr int kDialogId = 2528;
    // The lengths until the scanner tells its own, in 0.1 mm.
    static constexpr std::int32_t kDefaultMinimum = 800;
    static constexpr std::int32_t kDefaultMaximum = 30000;

    enum class Block : std::uint8_t {
        Shutter,  // "S." keys, CProfileData::m_shutter
        SortRun,  // "SR." keys, CProfileData::m_sort
    };

    explicit CPageCfgDlgShutter(Block block);

    Block EditedBlock() const { return m_block; }
    std::int32_t MinimumLength() const { return m_minimum; }
    std::int32_t MaximumLength() const { return m_maximum; }

    // The block of the profile's settings this page edits.
    static std::array<std::int32_t, CProfileData::kBlockFields>& BlockOf(CProfileData& data, Block block);
    // A patch word's halves: the side in the low 16 bits, the function in the high 16.
    static constexpr std::int32_t PatchSide(std::int32_t word) { return std::int32_t(std::uint32_t(word) & 0xFFFFu); }
    static constexpr std::int32_t PatchFunction(std::int32_t word) { return std::int32_t(std::uint32_t(word) >> 16); }
    static constexpr std::int32_t PatchWord(std::int32_t side, std::int32_t function)
    {
        return std::int32_t((std::uint32_t(function) << 16) | (std::uint32_t(side) & 0xFFFFu));
    }

protected:
    void OnInitPage() override;
    void OnRefresh() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void OnDestroy() override;
    void StoreInto(CProfileData& data) override;

private:
    void Fill(const std::array<std::int32_t, CProfileData::kBlockFields>& words);
    void TakeLengthLimits();
    void RunLengthKeypad(int row);

    Block m_block;
    std::int32_t m_minimum = kDefaultMinimum;
    std::int32_t m_maximum = kDefaultMaximum;
};
