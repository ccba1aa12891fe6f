#pragma once

// The Updater's window factory: makes the one CUpdaterPage and keeps it until the program ends.

#include "updater/CUpdaterPage.h"
#include "updater/IUpdaterWindowFactory.h"

#include <memory>

class CUpdaterWindowFactory final : public IUpdaterWindowFactory {
public:
    explicit CUpdaterWindowFactory(UpdaterPageSetup setup = {}) : m_setup(std::move(setup)) {}

    [[nodiscard]] bool CreateUpdaterWindow(const CUpdaterCommandLineInfo& settings) override
    {
        m_page = std::make_unique<CUpdaterPage>(settings, m_setup);
        return m_page->Create();
    }
    CUpdaterPage* Page() const { return m_page.get(); }

private:
    UpdaterPageSetup m_setup;
    std::unique_ptr<CUpdaterPage> m_page;
};

// Adds the face built into the Updater (resource "FONT" 1) to the font table, so that its texts
// show even when the program folder's fonts are missing; false when the program has none.
bool AddBuiltInFont();
