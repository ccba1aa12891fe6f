#pragma once

// What belongs to the chosen language: its text database "Cfg.lng", the key sets of the six
// on-screen keypad layouts, the composition table for accented characters and the two decimal
// characters. The system object owns one and makes it current, so that GetText, the units and the
// fixed-point texts read it.

#include <array>
#include <cstdint>

#include "core/texts/CKeyTranslation.h"
#include "core/texts/CKeypadLayout.h"
#include "foundation/files/CLanguageDb.h"
#include "foundation/util/FixedPoint.h"
#include "platform/text/WideString.h"

class CThemeNode;

// Reads the theme look of one keypad layout (its node in the language's theme database, whose
// images lie in folder 12); implemented by the user-interface layer. Returns nullptr to keep
// the look the layout has.
class IKeypadLookReader {
public:
    virtual ~IKeypadLookReader() = default;
    virtual std::unique_ptr<CKeypadLook> ReadKeypadLook(int layout, const CThemeNode& node) = 0;
};

// Keypad layout numbers (the low byte of a keypad dialog's mode).
inline constexpr int kKeypadLayoutCount = 6;

class CTextResources : public IDecimalPoint {
public:
    CTextResources() = default;
    CTextResources(const CTextResources&) = delete;
    CTextResources& operator=(const CTextResources&) = delete;
    // Stops being current when it was.
    ~CTextResources() override;

    // The resources that GetText, the units and the fixed-point texts read (nullptr: none).
    static void SetCurrent(CTextResources* texts);
    static CTextResources* Current();

    // Chooses language `number`: its folder "Languages\%02X\" (folder 11), its texts, keypads
    // and composition table, and the decimal characters. Nothing happens when the language is
    // the current one already. Returns true when the text database loaded.
    bool SelectLanguage(int number);

    // The text of an exact key of the loaded database; empty when missing or nothing is loaded.
    WStringView FindText(WStringView key) const { return m_database.GetText(key); }
    bool IsLoaded() const { return m_database.IsLoaded(); }
    const CLanguageDb& Database() const { return m_database; }
    CLanguageDb& Database() { return m_database; }

    // The first characters of "@Text.DecimalDot" and "@Text.DecimalPoint" as stored (0 when
    // the text is empty).
    WChar StoredDecimalDot() const { return m_decimalDot; }
    WChar StoredDecimalPoint() const { return m_decimalPoint; }
    // The separators in use: an empty decimal dot falls back to ',', an empty decimal point to '.'.
    WChar DecimalDot() const { return m_decimalDot != 0 ? m_decimalDot : u','; }
    WChar DecimalPoint() const override { return m_decimalPoint != 0 ? m_decimalPoint : u'.'; }
    // Reads the decimal characters from the loaded database.
    void ReadDecimalCharacters();

    // "%02X" of the language number; empty until a language is chosen.
    const WString& LanguageName() const { return m_languageName; }

    const CKeypadLayout& KeypadLayout(int layout) const { return m_keypads[static_cast<std::size_t>(layout)]; }
    CKeypadLayout& KeypadLayout(int layout) { return m_keypads[static_cast<std::size_t>(layout)]; }
    CKeyTranslation& KeyTranslation() { return m_translation; }

    void SetKeypadLookReader(IKeypadLookReader* reader) { m_lookReader = reader; }

    // The measurement system of the units: 0 metric, 1 inch. The system object points it at the
    // system record's "ME.LEN"; without one it is metric.
    void SetMeasurementSource(const std::int32_t* measurementSystem) { m_measurement = measurementSystem; }
    std::int32_t MeasurementSystem() const { return m_measurement != nullptr ? *m_measurement : 0; }

private:
    WChar m_decimalDot = 0;
    WChar m_decimalPoint = 0;
    WString m_languageName;
    CLanguageDb m_database;
    std::array<CKeypadLayout, kKeypadLayoutCount> m_keypads;
    CKeyTranslation m_translation;
    IKeypadLookReader* m_lookReader = nullptr;
    const std::int32_t* m_measurement = nullptr;
};
