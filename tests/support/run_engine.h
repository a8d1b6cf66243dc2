// The engine a test of the windows' runs starts decks with: the GUI test
// application, the device table, the process's solver state and the front end's
// callbacks (each made once, whichever test asks first).
#pragma once

#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "shell/spice_server.h"
#include "tests/support/offscreen_gui_app.h"

namespace tarvex::test_support {

inline void SetUpRunEngine() {
    OffscreenGuiApp();
    InstallEngine();
    CreateSolverGlobals();
    InstallFrontEndCallBacks();
}

} // namespace tarvex::test_support
