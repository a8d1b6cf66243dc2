// The editors of one directive line: the analysis command editor and the .step
// editor. An owner (the netlist window, the schematic's directive text editor)
// hands them the line under its cursor; on OK they write the edited line back
// into it and end with code 1, on Cancel with 0, and the owner puts the line
// back into its text.
#pragma once

#include "engine/core/dstring.h"

#include <functional>

class QWidget;

namespace tarvex {

class ActiveLineOwner {
public:
    virtual ~ActiveLineOwner() = default;
    // The line being edited, or null when there is none.
    virtual DString* TheActiveLine() = 0;
};

// Open the editor as a sheet on `window` over the owner's active line; `done`
// receives the sheet's code once.
void OpenSimulationCommandEditor(QWidget* window, ActiveLineOwner& owner, std::function<void(int code)> done);
void OpenDotStepEditor(QWidget* window, ActiveLineOwner& owner, std::function<void(int code)> done);

} // namespace tarvex
