#pragma once

// One presentation of a stored setting: settings are stored in one fixed unit each (millimetres,
// milliseconds, ...) and shown in the unit that suits the value and the operator's measurement
// system, as an integer display value with a fixed number of implied decimals. All factors are
// computed and applied in single precision, as the panel always did, so that display values
// match the ones operators know (1234 mm of kind 0x20000 shows 48.583 inches).

#include <cstdint>

#include "platform/text/WideString.h"

// Kind codes (the measurement system, 0 metric or 1 inch, is ORed into the low bits).
inline constexpr std::int32_t UNIT_NUMBER = 0x10000;
inline constexpr std::int32_t UNIT_FINE_LENGTH = 0x20000;
inline constexpr std::int32_t UNIT_LENGTH = 0x30000;
inline constexpr std::int32_t UNIT_COARSE_LENGTH = 0x40000;
inline constexpr std::int32_t UNIT_PERCENT = 0x50000;
inline constexpr std::int32_t UNIT_MINUTES = 0x60000;
inline constexpr std::int32_t UNIT_HOURS_MINUTES = 0x70000;
inline constexpr std::int32_t UNIT_SECONDS = 0x80000;

class CUnitValue {
public:
    // Kind -1 (not set), both factors 1, no unit key, 0 decimals.
    CUnitValue() = default;
    // `u` is the size of one stored unit: metres for lengths, a fraction of the whole for
    // percent, seconds for times.
    CUnitValue(std::int32_t kind, float u);
    CUnitValue(std::int32_t kind, float u, std::int32_t measurementSystem) { SetKind(kind, u, measurementSystem); }

    // Stores the kind ORed with the current measurement system and sets factors, decimals and
    // unit key from the kind; a kind the table lacks only stores the kind.
    void SetKind(std::int32_t kind, float u);
    // The same with the measurement system given (0 metric, 1 inch).
    void SetKind(std::int32_t kind, float u, std::int32_t measurementSystem);

    // stored x factor, rounded half away from zero; a factor of 1 gives the stored value itself.
    std::int32_t ToDisplay(std::int32_t stored) const;
    // The unit's text in the current language.
    WString GetUnitText() const;
    // The display value as text, with a blank and the unit text when asked.
    WString Format(std::int32_t display, bool withUnit) const;
    WString FormatStored(std::int32_t stored, bool withUnit) const { return Format(ToDisplay(stored), withUnit); }
    // The fixed-point number of the text with the kind's decimals (0 for kinds without one).
    std::int32_t ParseDisplay(WStringView text) const;
    // ParseDisplay x the to-stored factor, rounded half away from zero (unchanged for a factor of 1).
    std::int32_t ParseStored(WStringView text) const;

    std::int32_t GetKind() const { return m_kind; }
    std::int32_t GetKindCode() const { return m_kind == -1 ? -1 : (m_kind & ~0xFFFF); }
    std::int32_t GetDecimals() const { return m_decimals; }
    float GetToStoredFactor() const { return m_toStored; }
    float GetToDisplayFactor() const { return m_toDisplay; }
    const WString& GetUnitKey() const { return m_unitKey; }

private:
    std::int32_t m_kind = -1;
    std::int32_t m_decimals = 0;
    float m_toStored = 1.0f;
    float m_toDisplay = 1.0f;
    WString m_unitKey;
};

// Rounds half away from zero and cuts the fraction; the half is added without losing digits.
std::int32_t RoundHalfAway(float value);
