#pragma once

// A temporary storage root (TempRoot) that starts as a copy of the root the build laid out
// (<build>/root/: the shipped theme, languages, images, fonts and installation files), for tests
// that run the system on its real data.
//
//     ShippedRoot root;
//     ASSERT_TRUE(root.Complete()) << root.Problem();

#include "support/TempRoot.h"

#include <string>

class ShippedRoot : public TempRoot {
public:
    ShippedRoot();

    // Whether the built root was found and copied whole.
    bool Complete() const { return m_problem.empty(); }
    // Why it was not (empty when it was).
    const std::string& Problem() const { return m_problem; }

    // The host path of the built root.
    static std::string BuiltRootPath();

private:
    std::string m_problem;
};
