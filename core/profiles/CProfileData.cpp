/*
 * Converts one profile between its fields in memory and a stored byte record, and compares, copies
 * and searches such profiles. One table ties scalar keys to their fields; keyed reading, writing,
 * comparing and key lookup all walk it, so a new row serves all four. ReadPayload picks a keyed or
 * a fixed-offset reader by the first word of the payload, and both write over what the profile
 * already holds, so the defaults must be in place beforehand. WritePayload produces the keyed form
 * alone. Name, pedals, screens, error layouts and function names lie outside the table and need
 * their own code.
 */
#include "core/profiles/CProfileData.h"

#include <algorithm>
#include <string>

#include "core/texts/Texts.h"
#include "foundation/util/CBinarySearch.h"
#include "foundation/files/CKeyBlob.h"
#include "foundation/files/CKeyBlobBuilder.h"
#include "foundation/files/LittleEndian.h"

namespace {

// One scalar field of the stored record: its key and where it lives.
struct ScalarField {
    // Part of the stored format: after a change here, records already saved no longer match and
    // their value for this field is not picked up.
    const char* key;
    std::int32_t& (*field)(CProfileData&);
};

// Each row holds a lambda without captures, which converts to a plain function pointer. A pointer
// to member would not do, because it cannot name a single array element such as m_shutter[3].
#define PROFILE_FIELD(key, member)                                                                                     \
    {                                                                                                                  \
        key, [](CProfileData& d) -> std::int32_t& { return d.member; }                                                 \
    }

// The "PE." keys here share their prefix with the error layouts. Those put an index and a dot
// after it, so "PE.1" is a patch function while "PE.1.T" is the title of stored error layout 1,
// and "PE.C" is their count. A new key must not collide with either form.
const ScalarField kScalarFields[] = {
    PROFILE_FIELD("Speed", m_speed),
    PROFILE_FIELD("ScanWI", m_scanWithoutInk),
    PROFILE_FIELD("F.ME", m_feederMode),
    PROFILE_FIELD("F.PFD", m_preFeed),
    PROFILE_FIELD("F.EFD", m_extendedFeed),
    PROFILE_FIELD("F.AL", m_autoLift),
    PROFILE_FIELD("F.AD", m_autoDown),
    PROFILE_FIELD("F.RF", m_reFeed),
    PROFILE_FIELD("F.SF", m_softFeed),
    PROFILE_FIELD("F.RT", m_reloadTime),
    PROFILE_FIELD("F.RTP", m_reloadTimePlus),
    PROFILE_FIELD("F.SN", m_separation),
    PROFILE_FIELD("F.SNP", m_separationPressure),
    PROFILE_FIELD("F.DPED", m_doublePaper),
    PROFILE_FIELD("F.DPSLT", m_dpSensorLeft),
    PROFILE_FIELD("F.DPSLM", m_dpSensorLeftMiddle),
    PROFILE_FIELD("F.DPSME", m_dpSensorMiddle),
    PROFILE_FIELD("F.DPSMR", m_dpSensorMiddleRight),
    PROFILE_FIELD("F.DPSRT", m_dpSensorRight),
    PROFILE_FIELD("F.DPER", m_dpError),
    PROFILE_FIELD("F.DPSD", m_dpSound),
    PROFILE_FIELD("F.DPDN", m_dpDetection),
    PROFILE_FIELD("F.DPSY", m_dpSensitivity),
    PROFILE_FIELD("F.DPML", m_dpMinLength),
    PROFILE_FIELD("F.DPAM", m_dpAreaMode),
    PROFILE_FIELD("F.DPAB", m_dpAreaBoundary),
    PROFILE_FIELD("F.DPLDE", m_dpLengthDetection),
    PROFILE_FIELD("F.DPLDMO", m_dpMaxOverLength),
    PROFILE_FIELD("F.PC", m_paperClip),
    PROFILE_FIELD("F.PCS1", m_paperClipSensors[0]),
    PROFILE_FIELD("F.PCS2", m_paperClipSensors[1]),
    PROFILE_FIELD("F.PCS3", m_paperClipSensors[2]),
    PROFILE_FIELD("F.PCS4", m_paperClipSensors[3]),
    PROFILE_FIELD("F.PCSE", m_paperClipSensitivity),
    PROFILE_FIELD("S.M", m_shutter[0]),
    PROFILE_FIELD("S.P1", m_shutter[1]),
    PROFILE_FIELD("S.P2", m_shutter[2]),
    PROFILE_FIELD("S.P3", m_shutter[3]),
    PROFILE_FIELD("S.P4", m_shutter[4]),
    PROFILE_FIELD("S.P6", m_shutter[5]),
    PROFILE_FIELD("S.PT", m_shutter[6]),
    PROFILE_FIELD("S.BT", m_shutter[7]),
    PROFILE_FIELD("S.DP", m_shutter[8]),
    PROFILE_FIELD("S.SPM", m_shutter[9]),
    PROFILE_FIELD("S.SPLM", m_shutter[10]),
    PROFILE_FIELD("S.SPLA", m_shutter[11]),
    PROFILE_FIELD("S.SPLI", m_shutter[12]),
    PROFILE_FIELD("SR.M", m_sort[0]),
    PROFILE_FIELD("SR.P1", m_sort[1]),
    PROFILE_FIELD("SR.P2", m_sort[2]),
    PROFILE_FIELD("SR.P3", m_sort[3]),
    PROFILE_FIELD("SR.P4", m_sort[4]),
    PROFILE_FIELD("SR.P6", m_sort[5]),
    PROFILE_FIELD("SR.PT", m_sort[6]),
    PROFILE_FIELD("SR.BT", m_sort[7]),
    PROFILE_FIELD("SR.DP", m_sort[8]),
    PROFILE_FIELD("SR.SPM", m_sort[9]),
    PROFILE_FIELD("SR.SPLM", m_sort[10]),
    PROFILE_FIELD("SR.SPLA", m_sort[11]),
    PROFILE_FIELD("SR.SPLI", m_sort[12]),
    PROFILE_FIELD("PE.1", m_patch[0]),
    PROFILE_FIELD("PE.2", m_patch[1]),
    PROFILE_FIELD("PE.3", m_patch[2]),
    PROFILE_FIELD("PE.4", m_patch[3]),
    PROFILE_FIELD("PE.6", m_patch[4]),
    PROFILE_FIELD("PE.T", m_patch[5]),
};

#undef PROFILE_FIELD

// Kept apart from the scalar table because the pedal values are unsigned and cannot bind to its
// signed references. Entry i belongs to m_pedal[i].
const char* const kPedalKeys[3] = {"PD.1", "PD.2", "PD.3"};

// Reads the fields that a profile shares between every scalar walk (const and non-const).
std::int32_t Scalar(const CProfileData& data, const ScalarField& field)
{
    // The accessors hand out a mutable reference only, so the cast lets the const callers use the
    // same table; the value is just copied out here.
    return field.field(const_cast<CProfileData&>(data));
}

// The 64 stored bytes of the name: UTF-16LE, zero-filled, always terminated.
void NameToBytes(const WString& name, std::uint8_t (&bytes)[2 * CProfileData::kNameUnits])
{
    // The fill supplies both padding and terminator, since the loop below stops after 31 units.
    // "AB" becomes the bytes 41 00 42 00 followed by 60 zeros.
    std::fill(std::begin(bytes), std::end(bytes), std::uint8_t{0});
    for (std::size_t i = 0; i < name.size() && i < CProfileData::kMaxNameLength; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(name[i]);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
    }
}

// The name from its stored bytes, up to the first zero unit and never beyond 31 units.
WString NameFromBytes(const std::uint8_t* bytes)
{
    WString name;
    for (std::size_t i = 0; i < CProfileData::kMaxNameLength; ++i) {
        // Low byte first: the bytes 34 12 give the unit 0x1234.
        const WChar unit = static_cast<WChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == 0) {
            break;
        }
        name.push_back(unit);
    }
    return name;
}

// Builds the indexed keys, and with a dot as suffix also the prefix for nested ones: "PM.", 2 and
// "." give "PM.2.".
std::string Key(const std::string& prefix, std::int32_t index, const char* suffix)
{
    return prefix + std::to_string(index) + suffix;
}

// A stored count, never below 0 and never above `limit` (what the blob could really hold), so a
// damaged count cannot make the reader build records without end.
std::int32_t ClampCount(std::int32_t count, std::uint32_t limit)
{
    if (count < 0) {
        return 0;
    }
    // The count is known to be non-negative here, so the unsigned comparison cannot mistake a
    // negative one for a huge one. A count of 500 with a limit of 120 gives 120.
    return static_cast<std::uint32_t>(count) > limit ? static_cast<std::int32_t>(limit) : count;
}

// Stores the page count under "CC" and each page under its own index, so screen 0 yields
// "PM.0.CC", "PM.0.C0.N", "PM.0.C1.N" and so on. ReadCells relies on exactly these keys.
void WriteCells(CKeyBlobBuilder& builder, const std::string& prefix, const CGrowArray<CContentCells>& pages)
{
    builder.AddInt(prefix + "CC", pages.Count());
    for (std::int32_t j = 0; j < pages.Count(); ++j) {
        std::uint8_t bytes[CContentCells::kStoredSize];
        pages[j].ToBytes(bytes);
        builder.AddBytes(Key(prefix + "C", j, ".N"), bytes, sizeof bytes);
    }
}

// Replaces the pages by the stored records when the count exists; true when it did.
bool ReadCells(const CKeyBlob& blob, const std::string& prefix, CGrowArray<CContentCells>& pages)
{
    std::int32_t count = 0;
    if (!blob.GetInt(prefix + "CC", count)) {
        return false;
    }
    count = ClampCount(count, blob.Count());
    // Reached only when a count was stored, so a record without one leaves the caller's pages
    // alone, while a stored count of 0 empties them.
    pages.RemoveAll();
    pages.Append(count);
    for (std::int32_t j = 0; j < count; ++j) {
        std::uint8_t bytes[CContentCells::kStoredSize];
        // A page whose bytes are not found stays as Append created it and keeps its place, so the
        // later pages do not shift down.
        if (blob.GetBytes(Key(prefix + "C", j, ".N"), bytes, sizeof bytes)) {
            pages[j].FromBytes(bytes);
        }
    }
    return true;
}

// Byte offsets of the older fixed layouts; -1 where a version lacks the field.
struct FixedLayout {
    std::uint32_t version;
    std::size_t size;  // the end of the last field the version reads
    // Start of each screen's cell pages, which follow one another at a distance of 40 bytes.
    std::size_t screenCells[3];
    std::size_t feederMode, preFeed, extendedFeed, separation, doublePaper, sensorLeft, sensorMiddle, sensorRight,
        dpError;
    // Signed so that -1 can mark an absent field; the three are either all present or all absent.
    std::ptrdiff_t dpSound, dpDetection, dpSensitivity;
    std::size_t speed, shutterPatch, shutterBT;
};

// Each size is the BT offset plus its four bytes, for example 1020 + 4 = 1024. Version 102 differs
// from 101 by three words inserted at 684, which moves the speed from 684 to 696 and everything
// after it by 12 bytes.
constexpr FixedLayout kFixedLayouts[] = {
    {100, 1024, {84, 260, 436}, 952, 956, 960, 968, 972, 976, 980, 984, 988, -1, -1, -1, 992, 996, 1020},
    {101, 716, {84, 276, 468}, 644, 648, 652, 660, 664, 668, 672, 676, 680, -1, -1, -1, 684, 688, 712},
    {102, 728, {84, 276, 468}, 644, 648, 652, 660, 664, 668, 672, 676, 680, 684, 688, 692, 696, 700, 724},
};

// The name follows the four-byte version word in all three layouts.
constexpr std::size_t kFixedNameOffset = 4;

}  // namespace

void SetDefaultErrorLayouts(CGrowArray<CErrorLayout>& layouts)
{
    layouts.RemoveAll();
    // Indexes 0 to 4 are the built-in layouts and 5 to 7 the operator's. This order matters,
    // because only layouts from index 5 on are stored.
    layouts.Append(8);
    const CContentCells operatorPage0 = {4020, 4210, 4021, 4500, 4023, 4027, 4025, 4026, 4028, 4029};
    const CContentCells operatorPage1 = {4050, 0, 4051, 0, 4052, 0, 4053, 0, 0, 0};
    // The built-in layouts carry their nine button ids themselves.
    for (int i = 0; i < CProfileData::kBuiltInErrorLayouts; ++i) {
        layouts[i].m_menuButtons = {0, 0};
        layouts[i].m_stateDisplays = {};
    }
    layouts[0].m_menuButtons[0] = 2020;
    layouts[0].m_codes.Add(598);
    layouts[1].m_menuButtons[0] = 2004;
    for (std::uint32_t code : {214u, 661u, 662u}) {
        layouts[1].m_codes.Add(code);
    }
    layouts[2].m_codes.Add(599);
    // The reference points at the page just appended and is used before anything else is added to
    // the list.
    CContentCells& service = *layouts[2].m_pages.Append();
    service[7] = 4110;
    service[9] = 4040;
    layouts[3].m_menuButtons[0] = 2005;
    layouts[3].m_codes.Add(220);
    layouts[3].m_pages.Add({4725, 0, 0, 0, 0, 0, 4212, 0, 4213, 4214});
    layouts[3].m_pages.Add({4730, 0, 0, 0, 0, 0, 4212, 0, 4213, 4214});
    layouts[4].m_menuButtons[0] = 2004;
    layouts[4].m_codes.Add(597);
    layouts[4].m_pages.Append()->operator[](1) = 4006;
    // The operator layouts start with the same two pages and differ in their codes: layout 5 has
    // none, 6 gets one and 7 gets three.
    for (int i = 5; i < 8; ++i) {
        layouts[i].m_pages.Add(operatorPage0);
        layouts[i].m_pages.Add(operatorPage1);
    }
    layouts[6].m_codes.Add(210);
    for (std::uint32_t code : {140u, 144u, 212u}) {
        layouts[7].m_codes.Add(code);
    }
}

// Assigns a profile made by the tagged constructor, which leaves the record lists empty. The
// public default constructor calls this method, so using it here would recurse without end.
void CProfileData::SetDefaults()
{
    *this = CProfileData(BareTag{});
    m_screens.Append(3);
    for (std::int32_t kind = 0; kind < 3; ++kind) {
        m_screens[kind].SetDefaults(kind);
    }
    SetDefaultErrorLayouts(m_errorLayouts);
    // Sorted by content id, as FindFunctionKey expects.
    m_functionKeys.Add(CFunctionKey(4060, "F1"));
    m_functionKeys.Add(CFunctionKey(4061, "F2"));
    m_functionKeys.Add(CFunctionKey(4062, "F3"));
    m_functionKeys.Add(CFunctionKey(4063, "F4"));
}

bool CProfileData::Differs(const CProfileData& other) const
{
    // Neither the name nor the pedals are in the scalar table, so they are compared by hand.
    if (m_name != other.m_name || m_pedal != other.m_pedal) {
        return true;
    }
    for (const ScalarField& field : kScalarFields) {
        if (Scalar(*this, field) != Scalar(other, field)) {
            return true;
        }
    }
    // The counts must agree before the loops below, which use one index for both profiles and
    // would otherwise run past the shorter list.
    if (m_screens.Count() != other.m_screens.Count() || m_errorLayouts.Count() != other.m_errorLayouts.Count() ||
        m_functionKeys.Count() != other.m_functionKeys.Count()) {
        return true;
    }
    for (std::int32_t i = 0; i < m_screens.Count(); ++i) {
        if (!m_screens[i].CellsEqual(other.m_screens[i])) {
            return true;
        }
    }
    for (std::int32_t i = 0; i < m_errorLayouts.Count(); ++i) {
        if (m_errorLayouts[i].Differs(other.m_errorLayouts[i])) {
            return true;
        }
    }
    // Names are compared by position, which matches up the same commands as long as both lists
    // keep the order SetDefaults gives them.
    for (std::int32_t i = 0; i < m_functionKeys.Count(); ++i) {
        if (m_functionKeys[i].m_name != other.m_functionKeys[i].m_name) {
            return true;
        }
    }
    return false;
}

void CProfileData::CopyLayoutsFrom(const CProfileData& other)
{
    m_screens = other.m_screens;
    m_errorLayouts = other.m_errorLayouts;
    // Only names are taken over, looked up by id rather than by position. A command the other
    // profile lacks keeps its present name.
    for (CFunctionKey& key : m_functionKeys) {
        if (const CFunctionKey* source = other.FindFunctionKey(key.m_contentId)) {
            key.m_name = source->m_name;
        }
    }
}

// Cutting at 31 units leaves room for the terminator in the 32 stored units, so a name set here
// survives a write and a read unshortened.
void CProfileData::SetName(WStringView name) { m_name.assign(name.substr(0, kMaxNameLength)); }

// A linear walk with an exact, case-sensitive match. The pointer leads into this profile, so
// writing through it changes the setting directly.
std::int32_t* CProfileData::FindValue(std::string_view key)
{
    for (const ScalarField& field : kScalarFields) {
        if (key == field.key) {
            return &field.field(*this);
        }
    }
    return nullptr;
}

const std::int32_t* CProfileData::FindValue(std::string_view key) const
{
    return const_cast<CProfileData*>(this)->FindValue(key);
}

CFunctionKey* CProfileData::FindFunctionKey(std::uint32_t contentId)
{
    // The search exists once, in the const overload; the cast only gives back the write access
    // this caller already has.
    return const_cast<CFunctionKey*>(static_cast<const CProfileData*>(this)->FindFunctionKey(contentId));
}

const CFunctionKey* CProfileData::FindFunctionKey(std::uint32_t contentId) const
{
    CBinarySearch search;
    search.Init(m_functionKeys.Count());
    // An empty list has to leave before the loop, whose first step already reads the record at the
    // probe index.
    if (m_functionKeys.Count() == 0) {
        return nullptr;
    }
    auto compare = [&](std::int32_t index) {
        const std::uint32_t probe = m_functionKeys[index].m_contentId;
        // The sign tells the search which half to keep: looking for 4060 while the probe holds
        // 4062 gives -1. With unsorted records it would drop the wrong half and miss existing ids.
        return contentId < probe ? -1 : (contentId > probe ? 1 : 0);
    };
    while (search.Next(compare(search.Probe()))) {}
    return search.Found() ? &m_functionKeys[search.Probe()] : nullptr;
}

ProfileReadResult CProfileData::ReadPayload(const std::uint8_t* payload, std::size_t size)
{
    // Four bytes are the least that can hold the leading word read next.
    if (payload == nullptr || size < 4) {
        return ProfileReadResult::Defaults;
    }
    const std::uint32_t first = files_le::ReadU32(payload);
    // The leading word of a keyed record is the version of the blob format. The version of the
    // profile is a separate entry inside the blob, which ReadKeyed checks.
    if (first == CKeyBlobBuilder::kVersion) {
        return ReadKeyed(payload, size) ? ProfileReadResult::Read : ProfileReadResult::Defaults;
    }
    if (first == 100 || first == 101 || first == 102) {
        return ReadFixed(first, payload, size) ? ProfileReadResult::OlderLayout : ProfileReadResult::Defaults;
    }
    return ProfileReadResult::Defaults;
}

bool CProfileData::ReadKeyed(const std::uint8_t* payload, std::size_t size)
{
    CKeyBlob blob;
    if (!blob.Attach(payload, size)) {
        return false;
    }
    std::int32_t version = 0;
    // Compared before any field is written, so a rejected record leaves the profile untouched.
    // m_version is not in the scalar table and is therefore never overwritten by a read.
    if (!blob.GetInt("Version", version) || version != m_version) {
        return false;
    }
    for (const ScalarField& field : kScalarFields) {
        // The result is ignored on purpose of tolerance: a key missing from the record does not
        // fail the read.
        blob.GetInt(field.key, field.field(*this));
    }
    for (std::size_t i = 0; i < m_pedal.size(); ++i) {
        blob.GetUInt(kPedalKeys[i], m_pedal[i]);
    }
    std::uint8_t nameBytes[2 * kNameUnits];
    if (blob.GetBytes("Name", nameBytes, sizeof nameBytes)) {
        m_name = NameFromBytes(nameBytes);
    }

    std::int32_t screenCount = 0;
    if (blob.GetInt("PM.C", screenCount)) {
        // No more screens can be real than the blob has entries, so that number bounds the
        // allocation.
        screenCount = ClampCount(screenCount, blob.Count());
        m_screens.RemoveAll();
        m_screens.Append(screenCount);
        for (std::int32_t i = 0; i < screenCount; ++i) {
            // Gives the screen its defaults for this kind first; ReadCells then replaces the pages
            // only if the record has a page count for them.
            m_screens[i].SetDefaults(i);
            ReadCells(blob, Key("PM.", i, "."), m_screens[i].m_pages);
        }
    }

    std::int32_t errorCount = 0;
    if (blob.GetInt("PE.C", errorCount)) {
        errorCount = ClampCount(errorCount, blob.Count());
        // The default operator layouts make way for the stored ones, so that stored record i lands
        // at index 5 + i. This needs the five built-in layouts in place, as SetDefaults leaves
        // them.
        m_errorLayouts.RemoveAt(kBuiltInErrorLayouts, -1);
        m_errorLayouts.Append(errorCount);
        for (std::int32_t i = 0; i < errorCount; ++i) {
            CErrorLayout& layout = m_errorLayouts[kBuiltInErrorLayouts + i];
            const std::string prefix = Key("PE.", i, ".");
            blob.GetTextDefault(prefix + "T", layout.m_title, u"");
            blob.GetTextDefault(prefix + "D", layout.m_infoText, u"");
            std::int32_t codeCount = 0;
            if (blob.GetInt(prefix + "EC", codeCount)) {
                // A code takes four bytes, so a payload of 4000 bytes cannot hold more than 1000
                // of them. This keeps a damaged count from asking for a huge buffer.
                codeCount = ClampCount(codeCount, static_cast<std::uint32_t>(size / 4));
                std::vector<std::uint8_t> codes(static_cast<std::size_t>(codeCount) * 4);
                // Without codes the writer leaves "EN" out, so it is looked up only for a positive
                // count. If its bytes cannot be read, the layout simply has no codes.
                if (codeCount > 0 && blob.GetBytes(prefix + "EN", codes.data(), codes.size())) {
                    for (std::int32_t c = 0; c < codeCount; ++c) {
                        layout.m_codes.Add(files_le::ReadU32(&codes[static_cast<std::size_t>(c) * 4]));
                    }
                }
            }
            ReadCells(blob, prefix, layout.m_pages);
        }
    }

    // Walks the commands already in the profile, so a record can rename them but never add one.
    for (CFunctionKey& key : m_functionKeys) {
        blob.GetTextDefault("CID." + key.m_key + ".F", key.m_name, u"");
    }
    return true;
}

// Copies the fields an older layout has from their fixed offsets. The rest, such as the sort block
// and the error layouts, keep the values the caller prepared. The screens are written in place, so
// all three must exist already.
bool CProfileData::ReadFixed(std::uint32_t version, const std::uint8_t* payload, std::size_t size)
{
    const FixedLayout* layout = nullptr;
    for (const FixedLayout& candidate : kFixedLayouts) {
        if (candidate.version == version) {
            layout = &candidate;
        }
    }
    // A payload shorter than the fields its version has is damaged: keep the defaults.
    if (layout == nullptr || size < layout->size) {
        return false;
    }
    auto word = [payload](std::size_t offset) {
        return static_cast<std::int32_t>(files_le::ReadU32(payload + offset));
    };
    m_name = NameFromBytes(payload + kFixedNameOffset);
    for (int s = 0; s < 3; ++s) {
        CScreenLayout& screen = m_screens[s];
        // At most four stored pages are taken, fewer if the screen has fewer. Page 2 of screen 1
        // in version 101 starts at 276 + 80 = 356.
        for (int j = 0; j < 4 && j < screen.m_pages.Count(); ++j) {
            std::uint8_t bytes[CContentCells::kStoredSize];
            std::copy_n(payload + layout->screenCells[s] + 40 * static_cast<std::size_t>(j), sizeof bytes, bytes);
            screen.m_pages[j].FromBytes(bytes);
        }
    }
    m_feederMode = word(layout->feederMode);
    m_preFeed = word(layout->preFeed);
    m_extendedFeed = word(layout->extendedFeed);
    m_separation = word(layout->separation);
    m_doublePaper = word(layout->doublePaper);
    m_dpSensorLeft = word(layout->sensorLeft);
    m_dpSensorMiddle = word(layout->sensorMiddle);
    m_dpSensorRight = word(layout->sensorRight);
    m_dpError = word(layout->dpError);
    // One test covers all three fields. Without it, -1 would turn into a huge offset far outside
    // the payload.
    if (layout->dpSound >= 0) {
        m_dpSound = word(static_cast<std::size_t>(layout->dpSound));
        m_dpDetection = word(static_cast<std::size_t>(layout->dpDetection));
        m_dpSensitivity = word(static_cast<std::size_t>(layout->dpSensitivity));
    }
    m_speed = word(layout->speed);
    // The six patch words lie in the same order as the block indexes: in version 101, p = 5 reads
    // offset 688 + 20 = 708 into PatchT.
    for (int p = 0; p < 6; ++p) {
        m_shutter[static_cast<std::size_t>(ProfileBlock::Patch1 + p)] =
            word(layout->shutterPatch + 4 * static_cast<std::size_t>(p));
    }
    m_shutter[ProfileBlock::BT] = word(layout->shutterBT);
    return true;
}

// Writes the keys ReadKeyed looks up, so the two must change together.
bool CProfileData::WritePayload(std::vector<std::uint8_t>& buffer) const
{
    CKeyBlobBuilder builder(128);
    builder.AddInt("Version", m_version);
    std::uint8_t nameBytes[2 * kNameUnits];
    NameToBytes(m_name, nameBytes);
    builder.AddBytes("Name", nameBytes, sizeof nameBytes);
    for (const ScalarField& field : kScalarFields) {
        builder.AddInt(field.key, Scalar(*this, field));
    }
    for (std::size_t i = 0; i < m_pedal.size(); ++i) {
        builder.AddUInt(kPedalKeys[i], m_pedal[i]);
    }
    builder.AddInt("PM.C", m_screens.Count());
    for (std::int32_t i = 0; i < m_screens.Count(); ++i) {
        WriteCells(builder, Key("PM.", i, "."), m_screens[i].m_pages);
    }
    // The built-in layouts are not stored, since SetDefaults recreates them. Eight layouts give 3
    // stored ones, and a list shorter than five gives 0 instead of a negative count.
    const std::int32_t stored = std::max(0, m_errorLayouts.Count() - kBuiltInErrorLayouts);
    builder.AddInt("PE.C", stored);
    for (std::int32_t i = 0; i < stored; ++i) {
        const CErrorLayout& layout = m_errorLayouts[kBuiltInErrorLayouts + i];
        const std::string prefix = Key("PE.", i, ".");
        builder.AddText(prefix + "T", layout.m_title);
        builder.AddText(prefix + "D", layout.m_infoText);
        builder.AddInt(prefix + "EC", layout.m_codes.Count());
        if (!layout.m_codes.IsEmpty()) {
            std::vector<std::uint8_t> codes(static_cast<std::size_t>(layout.m_codes.Count()) * 4);
            for (std::int32_t c = 0; c < layout.m_codes.Count(); ++c) {
                // Each code is written low byte first, whatever the byte order of the machine, to
                // match ReadU32 on the way back.
                files_le::WriteU32(&codes[static_cast<std::size_t>(c) * 4], layout.m_codes[c]);
            }
            builder.AddBytes(prefix + "EN", codes.data(), codes.size());
        }
        WriteCells(builder, prefix, layout.m_pages);
    }
    for (const CFunctionKey& key : m_functionKeys) {
        builder.AddText("CID." + key.m_key + ".F", key.m_name);
    }
    return builder.Serialize(buffer);
}
