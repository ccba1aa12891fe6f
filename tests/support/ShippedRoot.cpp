/*
 * Fills the temporary root that the base class has already made by copying the built tree into it;
 * the first step that fails leaves its reason in m_problem and ends the construction without
 * throwing it.
 */
#include "support/ShippedRoot.h"

#include <filesystem>
#include <system_error>

std::string ShippedRoot::BuiltRootPath() { return std::string(BW_BINARY_DIR) + "/root"; }

ShippedRoot::ShippedRoot()
{
    if (!Valid()) {
        m_problem = "no temporary root";
        return;
    }
    const std::filesystem::path built = BuiltRootPath();
    std::error_code ec;
    if (!std::filesystem::is_directory(built / "NandFlash" / "Brindlewick", ec)) {
        m_problem = "the build has laid out no root at " + built.string();
        return;
    }
    std::filesystem::copy(built, HostPath(), std::filesystem::copy_options::recursive, ec);
    if (ec) {
        m_problem = "copying " + built.string() + " failed: " + ec.message();
    }
}
