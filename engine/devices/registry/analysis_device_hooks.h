// What the circuit set-up, the operating point and the .ic card ask of device
// types that live on the floors above the analyses: one table of entries per
// number type, filled by the engine installer. An empty entry stands for a
// device type that has no such behaviour in this build; the callers below then
// take the answer that holds for a circuit without instances of it.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/registry/registry_state_fwd.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tarvex {

class GENinstance;
struct FraRun;
template <class T> struct MatrixFrame;

template <class T> struct AnalysisDeviceHooks {
    using Circuit = CKTcircuit<T>;

    // Circuit set-up, before the device set-ups.
    void (*INDsetFormFlags)(Circuit*) = nullptr;
    void (*MUTresolve)(Circuit*) = nullptr;
    void (*VDMOSexpandSoaNetwork)(Circuit*) = nullptr;
    void (*MarkGroundedCurrentSources)(Circuit*) = nullptr;
    void (*ASRCsetupAll)(Circuit*) = nullptr;
    void (*ExpandCurrentLimiters)(MatrixFrame<T>*, Circuit*, int* numStates) = nullptr;
    void (*IGBTexpand)(MatrixFrame<T>*, Circuit*, int* numStates) = nullptr;
    void (*MachineSetup)(MatrixFrame<T>*, Circuit*, int* numStates) = nullptr;
    // A VDMOS instance that another device made for itself: not listed on its own.
    void (*VDMOSmarkInternal)(Circuit*, InstanceHandle) = nullptr;
    // After the topology checks.
    void (*DanglingCurrentSourceCheck)(Circuit*) = nullptr;
    void (*ASRCresolveQuantities)(Circuit*) = nullptr;

    // Dangling-device removal: does an expression or a device refer to the node?
    // (true: nothing refers to it).
    bool (*ASRCnodeUnreferenced)(Circuit*, std::int32_t node) = nullptr;
    bool (*INDnodeUnreferenced)(Circuit*, std::int32_t node) = nullptr;
    bool (*TVnodeUnreferenced)(Circuit*, std::int32_t node) = nullptr;
    bool (*NLCnodeUnreferenced)(Circuit*, std::int32_t node) = nullptr;
    bool (*VSRCnodeUnreferenced)(Circuit*, std::int32_t node) = nullptr;
    bool (*MachineNodesUnreferenced)(Circuit*, std::int32_t a, std::int32_t b) = nullptr;
    // A removed instance: expressions that referred to it forget it.
    void (*ASRCdropInstanceRefs)(Circuit*, InstanceHandle) = nullptr;
    void (*INDdropInstanceRefs)(Circuit*, InstanceHandle) = nullptr;
    void (*TVdropInstanceRefs)(Circuit*, InstanceHandle) = nullptr;
    void (*NLCdropInstanceRefs)(Circuit*, InstanceHandle) = nullptr;
    void (*VSRCdropInstanceRefs)(Circuit*, InstanceHandle) = nullptr;
    // The node is exempt from the single-connection warning.
    bool (*LinearElementCheck)(Circuit*, std::int32_t node) = nullptr;
    // Removal qualifiers of a capacitor ("C...") and an inductor ("L...").
    bool (*NLCisNotInstance)(Circuit*, const GENinstance*) = nullptr;
    bool (*CAPhasNoIc)(Circuit*, const GENinstance*) = nullptr;
    bool (*INDisUncoupled)(Circuit*, const GENinstance*) = nullptr;

    // Operating point.
    void (*ASRCmaxTerms)(Circuit*) = nullptr;
    bool (*INDanyIc)(Circuit*) = nullptr;
    bool (*CAPanyIc)(Circuit*) = nullptr;
    bool (*TVmodelPresent)(Circuit*) = nullptr;
    // A co-simulated chip drives its terminals even with every voltage zero.
    bool (*COSIMpresent)(Circuit*) = nullptr;
    // Sources that give a nonzero value at the operating point with all node voltages zero.
    bool (*VSRCnonzeroAtOp)(Circuit*) = nullptr;
    bool (*ISRCnonzeroAtOp)(Circuit*) = nullptr;
    bool (*VCCSnonzeroAtOp)(Circuit*) = nullptr;
    bool (*VCVSnonzeroAtOp)(Circuit*) = nullptr;
    bool (*ASRCnonzeroAtOp)(Circuit*) = nullptr;
    // OFF-flag clearing, in the operating point's order: MOS1, MOS2, MOS3, MOS6,
    // BSIM1, BSIM2, BSIM3, BSIM4, BJT, SW, CSW, MES, JFET, VDMOS, B3SOI, EKV. A Mextram
    // instance keeps its mark through the fallbacks.
    std::array<void (*)(Circuit*), 16> clearOff{};
    // The Mextram transistors' stamps, added on the calling thread after the parallel load.
    void (*MEX504stamp)(Circuit*) = nullptr;
    // Operating-point listings, in order: DIO, FND, BJT, JFET, VDMOS, MOS1, MOS2,
    // MOS3, EKV, BSIM3, BSIM4, MES.
    std::array<void (*)(Circuit*), 12> printOp{};

    // Transient: the smallest delay (s) of the TXL lines; 0 or less when there is none.
    double (*TXLminDelay)(Circuit*) = nullptr;
    // The smallest delay above 1e-6 x the stop time of the lossless (TRA) and the
    // lossy (LTRA) lines; an empty entry stands for none (1e300).
    double (*TRAminDelay)(Circuit*) = nullptr;
    double (*LTRAminDelay)(Circuit*) = nullptr;
    // The smallest delay of the coupled lines (CPL); 0 or less when there is none.
    double (*CPLminDelay)(Circuit*) = nullptr;
    // The circuit has lossy-line models (their history needs every accepted time).
    bool (*LTRApresent)(Circuit*) = nullptr;
    // The smallest given diode parameter that limits the time step; an empty
    // entry stands for no diode model (+infinity).
    double (*DIOminGivenParam)(Circuit*) = nullptr;
    // At the end of a plot that gathered power statistics: the diodes compare
    // them with their ratings.
    void (*DIOratingsCheck)(Circuit*) = nullptr;
    // Whether the named bipolar transistor can carry a substrate current; an
    // empty entry stands for yes (the default save list keeps its Is leg).
    bool (*BJThasSubstrateCurrent)(Circuit*, std::wstring_view name) = nullptr;
    // Whether a special-function instance has the current of probe entry k
    // (the terminals it leaves unconnected have none); empty: every entry.
    bool (*TVprobePresent)(Circuit*, const GENinstance*, std::int32_t entry) = nullptr;
    // Behavioural sources: their state functions after each written point.
    void (*ASRCupdateStates)(Circuit*) = nullptr;
    // FRA sources: present, the run length they need (0: none enabled), and their
    // data gathered after a run.
    bool (*SPECTpresent)(Circuit*) = nullptr;
    double (*SPECTfraDuration)(Circuit*) = nullptr;
    void (*SPECTcollectFra)(Circuit*, FraRun& run) = nullptr;
    // AC: some enabled FRA source has an AC excitation.
    bool (*SPECThasAcStimulus)(Circuit*) = nullptr;

    // AC: some independent voltage or current source has an AC specification.
    bool (*VSRChasAC)(Circuit*) = nullptr;
    bool (*ISRChasACStimulus)(Circuit*) = nullptr;

    // Noise: the input source alone excites the gain solve, so every source's AC
    // specification is cleared and the input's set to 1 (a voltage or current
    // source instance). Resistors with flicker noise need the operating point
    // and keep their DC current for the noise; lossy lines' noise is ignored.
    void (*VSRCclearAC)(Circuit*) = nullptr;
    void (*ISRCclearAC)(Circuit*) = nullptr;
    void (*VSRCsetUnitAC)(GENinstance*) = nullptr;
    void (*ISRCsetUnitAC)(GENinstance*) = nullptr;
    bool (*RESnoiseNeedsOP)(Circuit*) = nullptr;
    void (*RESstoreNoiseCurrent)(Circuit*) = nullptr;
    bool (*LTRAlossyPresent)(Circuit*) = nullptr;

    // .ic I(name)=value: stores the value on the inductor; false when there is no
    // inductor of that name.
    bool (*INDsetIc)(Circuit*, std::wstring_view name, double value) = nullptr;

    // Transfer function: the voltage source instance has a series resistance.
    bool (*VSRChasRser)(Circuit*, const GENinstance*) = nullptr;

    // Two-port (.net) analysis. The output resistor of that name, marked as the
    // port's termination, with its two nodes and its handle (false: none).
    bool (*RESfindNetOutput)(Circuit*, std::wstring_view name, std::uint32_t* node1, std::uint32_t* node2,
                             InstanceHandle* handle) = nullptr;
    // The small-signal conductance of that resistor.
    double (*RESnetOutputConductance)(Circuit*, InstanceHandle handle) = nullptr;
    // The voltage source of that name: its two terminals and series resistance
    // over multiplicity; true only when it is modelled with that resistance
    // (no branch equation); false with nothing stored when there is none.
    bool (*VSRCfindNetInput)(Circuit*, std::wstring_view name, std::uint32_t* pos, std::uint32_t* neg,
                             double* resistance) = nullptr;
    // The current source of that name: its second terminal, then its first.
    bool (*ISRCfindNetInput)(Circuit*, std::wstring_view name, std::uint32_t* pos, std::uint32_t* neg) = nullptr;

    // .four: the phase argument (radians) of the SINE voltage source whose current
    // is named ("i(v1)", no case); false when no such source has a SINE waveform.
    bool (*VSRCsinePhase)(Circuit*, const wchar_t* name, std::size_t length, double& phase) = nullptr;
};

// The table of the number type (all entries empty before the installer runs).
template <class T> const AnalysisDeviceHooks<T>& DeviceHooks();
template <class T> void InstallDeviceHooks(const AnalysisDeviceHooks<T>& hooks);

} // namespace tarvex
