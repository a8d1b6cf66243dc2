// The circuit of one deck pass: its device store, matrix, solution vectors,
// integration state, node table and the working values that analyses and device
// loads share. Made by CKTcreate, tied to its run by `owner` right afterwards,
// destroyed by CKTdestroy. CKTniState bits: 1 the Newton iteration must reorder,
// 4 vectors not yet sized, 16 the AC solve must reorder, 256 preordering done.
// Temperatures are in kelvin.
#pragma once

#include "engine/circuit/analysis_circuit_fields.h"
#include "engine/circuit/circuit_run_options.h"
#include "engine/circuit/fra_stimulus.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/circuit/truncation_steps.h"

#include <array>
#include <atomic>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

template <class T> struct MatrixFrame;
template <class T> class DeviceTable;
class JOB;

// The device store is a type of the registry, above this floor: the circuit holds
// it with the release function that its maker installs.
template <class T> struct DeviceStoreRelease {
    void (*release)(DeviceTable<T>*) noexcept = nullptr;
    void operator()(DeviceTable<T>* store) const noexcept {
        if (release) release(store);
    }
};
template <class T> using DeviceStore = std::unique_ptr<DeviceTable<T>, DeviceStoreRelease<T>>;

// Operating-point stamp on one diagonal element, and between two nodes.
template <class T> struct OpStamp {
    std::uint32_t node = 0;
    typename T::Real* element = nullptr;
    typename T::Real value = 0;
};
template <class T> struct OpStampPair {
    std::uint32_t nodeA = 0;
    std::uint32_t nodeB = 0;
    std::array<typename T::Real*, 4> elements{}; // (a,a), (a,b), (b,a), (b,b)
    typename T::Real value = 0;
};

// A .nodeset on the voltage between two nodes, with its elements (a,a), (a,b),
// (b,a), (b,b); the load stamps it only when all four are set.
template <class T> struct NodesetPair {
    double value = 0;
    std::int32_t nodeA = 0;
    std::int32_t nodeB = 0;
    std::array<typename T::Real*, 4> elements{};
    std::wstring nameA;
    std::wstring nameB;
};

// A .ic on the voltage between two nodes; numbers are filled once resolved.
struct IcNodePair {
    std::uint32_t nodeA = kNoNodeNumber;
    std::uint32_t nodeB = kNoNodeNumber;
    double value = 0;
    std::wstring nameA;
    std::wstring nameB;
};

// A .ic or .nodeset value whose node no element had used when the card was read;
// the circuit set-up looks the name up.
struct NamedNodeValue {
    std::wstring name;
    double value = 0;
};

template <class T> struct CKTcircuit : AnalysisCircuitFields, CircuitRunOptions {
    using Real = typename T::Real;

    CKTcircuit();
    ~CKTcircuit();
    CKTcircuit(const CKTcircuit&) = delete;
    CKTcircuit& operator=(const CKTcircuit&) = delete;

    // The device store: per device type the model records with their instances.
    // Made by CKTcreate; destroyed after every other member.
    DeviceStore<T> models;
    std::array<std::uint32_t, 6>
        iterationCounts{}; // total, transient iterations, time points, accepted, rejected
    std::array<std::vector<Real>, 8> states;
    TruncationSteps<Real> truncationSteps; // set by ArmTruncationPass
    double temp = 0;
    double tnom = 0;
    std::int32_t order = 1;
    std::int32_t method = 0; // 1 trapezoidal, 2 Gear
    MatrixFrame<T>* matrix = nullptr;
    std::vector<Real> rhs;        // right-hand side, real part, entries 0..n
    std::vector<Real> CKTrhsOld;  // solution, real part
    std::vector<Real> CKTirhs;    // right-hand side, imaginary part
    std::vector<Real> CKTirhsOld; // solution, imaginary part
    std::uint32_t CKTniState = 0;
    double CKTpivotRelTol = 0;
    // Per equation, the absolute part of the change test's tolerance (vntol for a
    // node voltage, abstol otherwise); the Newton iteration's check of its solves.
    std::vector<Real> changeTolerance;
    // The same check's iterate and per-entry tolerance weight, by the matrix's
    // internal column, remade at every check.
    std::vector<Real> checkedIterate;
    std::vector<Real> checkedWeight;
    // The same check's walk of the rows, made again only when the frame or its row
    // lists change: per internal row r, entries checkedRowStart[r] up to
    // checkedRowStart[r + 1] in the row list's order, where each value lives and
    // its internal column.
    std::vector<const Real*> checkedValues;
    std::vector<std::int32_t> checkedColumns;
    std::vector<std::int32_t> checkedRowStart;
    std::uint64_t checkedFrameSerial = 0;
    std::uint64_t checkedRowListChanges = 0;
    double CKTpivotAbsTol = 0;
    CKTnodeTable<T> CKTnodes;
    std::uint32_t mode = 0;
    std::uint8_t modifiedTrap = 0;
    double rsercshunt = 0;
    double cshunt = 0;
    double cshuntintern = 0;
    double gshunt = 0;
    double sourceFactor = 1.0;
    double secondFactor = 1.0;
    std::atomic<std::uint32_t> nonConvergence{0};
    std::uint16_t circuitFlags = 0;
    CKTnode<T>* troubleNode = nullptr;
    // While the point writer evaluates the values of one written point, that
    // point's number (0 between points): a device whose output legs share one
    // evaluation makes it for the first leg and hands it to the others.
    std::uint64_t outputPoint = 0;
    std::uint64_t outputPointsEvaluated = 0;
    std::wstring analysisName;
    std::uint64_t sampleCount = 1;
    std::vector<Real> sampleTable{Real(0)};
    FraStimulus CKTfraStimulus;
    std::vector<OpStamp<T>> opStamps;
    std::vector<OpStampPair<T>> opStampPairs;

    // Floating-node check: groups found by the last check. The conductance the
    // load puts from each group to ground is CKTgfloat (the smaller of gmin and gfloat).
    std::uint32_t floatingNodeCount = 0;
    std::vector<IcNodePair> icNodePairs;
    // Conductance (S) that ties nodes to their .nodeset values; the operating
    // point steps it down to 0.
    double nodesetConductance = 0;
    std::vector<NodesetPair<T>> nodesetPairs;
    std::vector<NamedNodeValue> CKTicByName;
    std::vector<NamedNodeValue> CKTnodesetByName;
    // The transient job a .tran or .fra card made, and the job being run.
    std::shared_ptr<JOB> CKTtranJob;
    std::shared_ptr<JOB> CKTcurJob;
    std::uint32_t netVectorCount = 0; // two-port results appended to the AC names

    // Frame of reference: the referencenode option text and the autognd flag
    // (copied from the task when a job starts), and the record chosen in place
    // of ground (null while ground is the reference).
    std::wstring referenceNode;
    std::uint8_t autognd = 0;
    CKTnode<T>* referenceRecord = nullptr;

    CircuitState<T>* owner = nullptr; // set by the deck-to-circuit pass right after CKTcreate
};

// True when the circuit's analysis is a small-signal one: its name begins with ".ac" or ".noise".
template <class T> bool CKTisSmallSignal(const CKTcircuit<T>* ckt);
// True when it begins with ".fra".
template <class T> bool CKTisFraAnalysis(const CKTcircuit<T>* ckt);

} // namespace tarvex
