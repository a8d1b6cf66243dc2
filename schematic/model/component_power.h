// The power figures a run leaves per device, copied into the components of the
// schematic that was simulated, and the small rules of the bill of materials.
#pragma once

#include "engine/devices/registry/device_record_bases.h"
#include "schematic/model/schematic_records.h"

namespace tarvex {

class SolverGlobalsCommon;

// One power leg of a component: a copy of the engine's current entry.
struct BranchStatistic {
    PowerLegStats stats;
};

// Copies every component's dissipation, energy, legs and rating texts from the
// engine's per-device records; 1 when every component was matched, 0 when the
// walk stopped at one that was not. Components the walk did not reach, or that
// it could not match, lose their old figures: none is shown as current that is
// not. Then the open schematics clear their view state and the engine's records
// are cleared.
int CollectComponentPowerData(sSchematic* sheet, SolverGlobalsCommon& engine);
// Forgets the component's figures of a run.
void ClearCompPowerData(sComp* comp);

bool AllPinsOnOneNet(const sComp* comp);
bool IsReportedPartLetter(const sComp* comp);
double InstanceCountFromText(const wchar_t* text);
double CompMultiplicity(const sComp* comp);

} // namespace tarvex
