/*
 * Converts the system record to and from its stored bytes and tracks whether it differs from the
 * last committed copy. Parse picks the layout by the first four bytes: a key blob is read by key,
 * a version-100 block by fixed offsets, and anything else marks the file as foreign and leaves the
 * record alone. Serialize writes only the key form, so a record read from the old layout is stored
 * in the new one at its next save. LoadAtStart should run before the first Commit, because it sets
 * the copy that Commit compares with.
 */
#include "core/CSystemData.h"

#include "foundation/files/CKeyBlob.h"
#include "foundation/files/CKeyBlobBuilder.h"
#include "foundation/files/LittleEndian.h"

namespace {

constexpr const auto& kWhiteFaderKeys = SystemRecord::kWhiteFaderKeys;
constexpr std::size_t kNameBytes = 2 * SystemRecord::kScannerNameUnits;

// Offsets of the version-100 layout.
constexpr std::size_t kOldLanguage = 4;
constexpr std::size_t kOldPal = 8;
constexpr std::size_t kOldIpAddress = 12;
constexpr std::size_t kOldScsi = 16;
constexpr std::size_t kOldName = 20;
// The name before it takes 256 units of two bytes: 20 + 512 = 532.
constexpr std::size_t kOldPowerDown = 532;
constexpr std::size_t kOldWhiteFader = 536;
// Six four-byte values from 536 end at 560. Parse asks for at least this size, so no read of the
// old layout passes the end.
constexpr std::size_t kOldSize = 560;

void NameFromBytes(const std::uint8_t* bytes, std::array<WChar, SystemRecord::kScannerNameUnits>& name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The low byte comes first whatever the machine's own order; Serialize writes the units
        // the same way.
        name[i] = static_cast<WChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    // A stored name that fills all 256 units has no terminator: the last unit always ends it.
    name.back() = 0;
}

}  // namespace

WString SystemRecord::GetScannerName() const
{
    WString name;
    for (WChar unit : scannerName) {
        if (unit == 0) {
            break;
        }
        name.push_back(unit);
    }
    return name;
}

void SystemRecord::SetScannerName(WStringView name)
{
    // Without clearing, a shorter new name would run on into the rest of the old one.
    scannerName.fill(0);
    // Copies at most 255 units, so the last one stays 0; a longer name is cut.
    for (std::size_t i = 0; i < name.size() && i + 1 < scannerName.size(); ++i) {
        scannerName[i] = name[i];
    }
}

void SystemRecord::SetPowerDown(std::uint32_t value)
{
    // The low half is the delay and the high half the switch: 0x0001003C gives a delay of 60 and a
    // switch value of 1.
    powerDownDelay = static_cast<std::uint16_t>(value & 0xFFFF);
    powerDownOn = static_cast<std::uint16_t>(value >> 16);
}

CSystemData::CSystemData(WString path) : CSafeDataFile(std::move(path)) {}

bool CSystemData::LoadAtStart()
{
    const bool loaded = Load();
    // Copied even when loading fails, so that the values then in memory count as committed and not
    // as a change.
    m_committed = m_record;
    return loaded;
}

bool CSystemData::Commit()
{
    if (m_record == m_committed) {
        return false;
    }
    m_committed = m_record;
    return true;
}

bool CSystemData::Parse(const std::uint8_t* payload, std::size_t size)
{
    m_foreignFile = false;
    const std::uint32_t first = size >= 4 ? files_le::ReadU32(payload) : 0;
    if (first == CKeyBlobBuilder::kVersion) {
        CKeyBlob blob;
        std::int32_t version = 0;
        // A blob of another version falls through to the foreign case at the end, before any field
        // of the record is touched.
        if (blob.Attach(payload, size) && blob.GetInt("Version", version) && version == m_record.version) {
            blob.GetInt("LE", m_record.language);
            blob.GetInt("ME.LEN", m_record.measurementSystem);
            std::int32_t modelFlag = m_record.modelFlag;
            blob.GetInt("UDP", modelFlag);
            m_record.modelFlag = modelFlag;
            blob.GetInt("IBLS", m_record.noPresetUndo);
            blob.GetUInt("DT", m_record.debounceTime);
            blob.GetUInt("PAL", m_record.pal);
            blob.GetUInt("AIP", m_record.ipAddress);
            blob.GetInt("ASCSI", m_record.scsiValue);
            std::uint32_t powerDown = 0;
            // The value is unpacked only when the key was found; otherwise the local 0 would
            // overwrite both halves.
            if (blob.GetUInt("PDN", powerDown)) {
                m_record.SetPowerDown(powerDown);
            }
            for (std::size_t i = 0; i < 6; ++i) {
                blob.GetInt(kWhiteFaderKeys[i], m_record.whiteFader[i]);
            }
            std::uint8_t name[kNameBytes];
            if (blob.GetBytes("KG", name, sizeof name)) {
                NameFromBytes(name, m_record.scannerName);
            }
            return false;
        }
    } else if (first == 100 && size >= kOldSize) {
        // The old layout has no measurement system, model flag, preset undo or debounce time, so
        // these keep the values already in the record.
        m_record.language = static_cast<std::int32_t>(files_le::ReadU32(payload + kOldLanguage));
        m_record.pal = files_le::ReadU32(payload + kOldPal);
        m_record.ipAddress = files_le::ReadU32(payload + kOldIpAddress);
        m_record.scsiValue = static_cast<std::int32_t>(files_le::ReadU32(payload + kOldScsi));
        NameFromBytes(payload + kOldName, m_record.scannerName);
        m_record.SetPowerDown(files_le::ReadU32(payload + kOldPowerDown));
        for (std::size_t i = 0; i < 6; ++i) {
            m_record.whiteFader[i] = static_cast<std::int32_t>(files_le::ReadU32(payload + kOldWhiteFader + 4 * i));
        }
        return true;
    }
    // A record of another version (a newer program's, or a damaged older one) is kept on disk as
    // it is; the defaults serve in memory until the operator saves a change.
    m_foreignFile = true;
    return false;
}

bool CSystemData::Serialize(std::vector<std::uint8_t>& buffer)
{
    CKeyBlobBuilder builder(32);
    builder.AddInt("Version", m_record.version);
    builder.AddInt("LE", m_record.language);
    builder.AddInt("ME.LEN", m_record.measurementSystem);
    builder.AddInt("UDP", m_record.modelFlag);
    builder.AddInt("IBLS", m_record.noPresetUndo);
    builder.AddUInt("DT", m_record.debounceTime);
    builder.AddUInt("PAL", m_record.pal);
    builder.AddUInt("AIP", m_record.ipAddress);
    builder.AddInt("ASCSI", m_record.scsiValue);
    builder.AddUInt("PDN", m_record.GetPowerDown());
    std::uint8_t name[kNameBytes];
    for (std::size_t i = 0; i < m_record.scannerName.size(); ++i) {
        name[2 * i] = static_cast<std::uint8_t>(m_record.scannerName[i]);
        name[2 * i + 1] = static_cast<std::uint8_t>(m_record.scannerName[i] >> 8);
    }
    // The full 512 bytes are written however short the name is, matching the size that Parse asks
    // for.
    builder.AddBytes("KG", name, sizeof name);
    for (std::size_t i = 0; i < 6; ++i) {
        builder.AddInt(kWhiteFaderKeys[i], m_record.whiteFader[i]);
    }
    return builder.Serialize(buffer);
}
