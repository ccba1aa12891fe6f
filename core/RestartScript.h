#pragma once

// The restart script that installs imported settings: the main program writes it as
// "\Temp\ReBoot.txt" and the Updater runs it once the main program has ended. Its blocks copy
// what the import brought from "\Temp\Settings\" into the program folder, then delete what the
// restore flags ask to remove, so a power cut between two blocks never leaves a kind of file
// missing, and an import that lacks a kind never removes the panel's own files of it.
//
// The kinds, each named by two restore flags: profiles (0x01 copy, 0x02 delete), the users
// folder (0x04 copy, 0x08 delete), the user store (0x10 copy) and the system record (0x20
// copy). A kind counts as brought when "\Temp\Settings\" holds a file of it.
//
// Blocks come in this order:
// - the copy blocks, 0x01, 0x04, 0x10, 0x20, each when its flag is set and its kind brought;
// - the deletions, one block per file or folder, kind by kind in the order above:
//   - the panel's copy of a two-copy record ("x.1" or "x.2") that a copied kind did not
//     replace while it brought the other copy, so that a stale copy never wins the load;
//   - with 0x02 and profiles brought: every panel profile that the import did not replace (all
//     of them without 0x01);
//   - with 0x08 and the users folder brought: every file under "Users\" likewise, and each user
//     folder that the import lacks (or every one, without 0x04) as one recursive block.
// Every line is the key padded to 24 characters, "= " and the value, ending with CR LF; the
// file is UTF-16LE with a byte-order mark.

#include "platform/text/WideString.h"

#include <cstdint>
#include <vector>

// Restore flags: the script's blocks, and the bits the command line never passes on.
inline constexpr std::uint32_t kRestoreCopyProfiles = 0x01;
inline constexpr std::uint32_t kRestoreDeleteProfiles = 0x02;
inline constexpr std::uint32_t kRestoreCopyUsers = 0x04;
inline constexpr std::uint32_t kRestoreDeleteUsers = 0x08;
inline constexpr std::uint32_t kRestoreCopyUserStore = 0x10;
inline constexpr std::uint32_t kRestoreCopySystemRecord = 0x20;
inline constexpr std::uint32_t kRestoreBlocks = 0x3F;
// Passed on to the Updater, which then waits for the operator before the restart.
inline constexpr std::uint32_t kRestoreAskBeforeRestart = 0x1000000;
// What the command line carries besides the block bits (never bits 28 to 31).
inline constexpr std::uint32_t kRestorePassedOn = 0x0FFFFFC0;

// The block bits of restore flags: flags AND 0x3F, or all six when none is set.
std::uint32_t RestoreBlocks(std::uint32_t flags);
// The "-reboot:" number of the Updater's command line: the block bits and the bits passed on.
std::uint32_t RestoreCommandFlags(std::uint32_t flags);

// The files that a restart touches, as paths relative to their folder ("DataUser.dat.1",
// "Users\Anna\DataProfile_08.prf.2"), spelled as stored.
struct RestartFolders {
    std::vector<WString> imported;  // every file under "\Temp\Settings\", at any depth
    // The program folder's profiles, user store and system record copies, and every file under
    // its "Users\" folder.
    std::vector<WString> panel;
};

// Lists both folders as they are now (missing folders list nothing).
RestartFolders ListRestartFolders();

// The script's text for the flags (their block bits) and the folders' contents.
WString BuildRestartScript(std::uint32_t flags, const RestartFolders& folders);
