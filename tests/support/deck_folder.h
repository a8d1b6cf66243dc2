// A temporary deck folder for the files a test writes.
#pragma once

#include "engine/netlist/solver_globals.h"
#include "tests/support/scratch_folder.h"

#include <string>

namespace tarvex::test_support {

// A ScratchFolder made the deck's folder of `g`; it is removed with its files
// when the object goes.
class DeckFolder : public ScratchFolder {
public:
    DeckFolder(SolverGlobalsCommon& g, const std::string& prefix) : ScratchFolder(prefix) { g.runDirectory = path(); }
};

} // namespace tarvex::test_support
