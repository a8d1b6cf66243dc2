// Connectivity of a sheet: tidied wires, junction dots, a net name on every
// wire and component pin, label directions, the bridges between label names,
// the bus names, the data labels' nets and the swap to coupled-inductor
// symbols. Two objects connect only where a wire end, a label point, a tap end
// or a pin's sheet point have equal coordinates; pins named with a leading '\'
// take no part in wire connectivity. Net names are shared pointers: a label's
// name field, an entry of the sheet's generated-name list or the static "0".
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstdint>
#include <vector>

namespace tarvex {

// The full pass: after every edit that can change connectivity and before netlisting.
void UpdateConnectivity(sSchematic* sheet);
// The light pass after edits that cannot change connectivity.
void RefreshSchematic(sSchematic* sheet);
// Frees the pin net arrays and the generated names; wires lose their nets.
void ClearNets(sSchematic* sheet);

// "0" and "GND" in any case.
bool IsGroundNetName(const wchar_t* name);
// The sheet's own pointer for a net name: the static "0" for a ground name, the
// static "-1" for "-1", else the name-list entry equal to it, else the name
// field of the first label with that name; null when none.
const wchar_t* FindNetName(const sSchematic* sheet, const wchar_t* name);
// False when a generated name or a label's name equals the name (case ignored).
bool IsNetNameUnused(const sSchematic* sheet, const wchar_t* name);
// Whether the candidate should replace the current name of a net.
bool PreferSecondNetName(const sSchematic* sheet, const wchar_t* current, const wchar_t* candidate);
// "N%03d" exactly ("N001", "N1000"; not "N1", "n001", "N0001").
bool IsGeneratedNetName(const wchar_t* name);
// "NC_%02d" exactly.
bool IsGeneratedNCName(const wchar_t* name);
// A ',' with something after it, a '*' before a digit, or a bracket group
// holding one of ",:;-".
bool IsBusNetName(const wchar_t* name);
// Named as an inductor by a top-level coupling line of a directive text.
bool IsCoupledInductor(const sSchematic* sheet, const wchar_t* name);

// Label points, tap ends, wire ends and pin sheet points, in that order; sorted
// by y then x with repeats removed when sorted.
std::vector<sPoint> CollectConnectionPoints(const sSchematic* sheet, bool sorted);
// The order of sorted connection points: by y, then by x.
bool PointLessYX(sPoint a, sPoint b);
// The wire now ends at the point; a new wire from there to its former second end is appended.
void SplitWire(sSchematic* sheet, sPoint point, std::uint32_t wireIndex);
// Strictly between the ends of the segment (diagonals within 0.001).
bool PointOnSegment(sPoint point, sPoint a, sPoint b);
bool PointInsideWire(sPoint point, const sWire& wire);
// Direction bits 1, 2, 4, 8 mapped by the orientation of the transform's matrix.
std::uint32_t TransformDirectionBits(std::uint32_t bits, const std::int32_t transform[6]);

// The passes the reader and a new sheet run on their own.
void BuildJunctions(sSchematic* sheet);
void BuildNets(sSchematic* sheet);
void NameUnconnectedPins(sSchematic* sheet);
void ComputeFlagDirections(sSchematic* sheet);
void UpdateCoupledInductorSymbols(sSchematic* sheet);
void CollectBusNames(sSchematic* sheet);
void UpdateDataFlagNetName(sSchematic* sheet, sDataFlag& dataFlag);
void ComputeDataFlagDirection(sSchematic* sheet, sDataFlag& dataFlag);

// The sheet point of a component's pin.
sPoint PinSheetPoint(const sComp& comp, const sPin& pin);
// Letters, '$', '_', the degree and micro signs, the Latin-1 letters and every
// code above 255: the characters an instance name of a coupling line begins with.
bool IsIdentLetter(wchar_t c);
// Whether a pin is named with a leading '\' (no wire connectivity).
bool IsUnwiredPin(const sPin& pin);

} // namespace tarvex
