/*
 * Keeps modeless and modal page functions in two maps with one shared identifier space, so an
 * identifier works with either Open or Run.
 */
#include "ui/pages/CPageFactory.h"

bool CPageFactory::Register(std::uint32_t id, OpenFunction open)
{
    // Has searches both maps, so a second registration never replaces the first.
    if (!open || Has(id)) {
        return false;
    }
    m_open.emplace(id, std::move(open));
    return true;
}

bool CPageFactory::RegisterModal(std::uint32_t id, RunFunction run)
{
    if (!run || Has(id)) {
        return false;
    }
    m_run.emplace(id, std::move(run));
    return true;
}

HWND CPageFactory::Open(std::uint32_t id, HWND parent) const
{
    const auto found = m_open.find(id);
    return found != m_open.end() ? found->second(parent) : 0;
}

std::optional<int> CPageFactory::Run(std::uint32_t id, HWND parent, int mode, std::uint32_t filter) const
{
    const auto found = m_run.find(id);
    if (found == m_run.end()) {
        // An empty optional keeps "no entry" apart from every modal result.
        return std::nullopt;
    }
    return found->second(parent, mode, filter);
}
