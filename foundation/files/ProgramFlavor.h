#pragma once

// Both programs carry the configuration and text file classes; the Updater's build differs from
// the main program's in a few points of detection and parsing, which each class takes from the
// flavour it is constructed with.

enum class ProgramFlavor {
    Main,
    Updater
};
