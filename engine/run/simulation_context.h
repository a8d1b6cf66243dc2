// A transient simulation driven by another program: load a netlist once, set a
// transient up, advance it to chosen times, feed new PWL points to voltage
// sources between advances, read the waveforms back by name, and finish. The
// object owns a solver state of its own, apart from the one the application
// runs decks with, so both can live side by side.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace tarvex {

class DCTranStateBase;

// Times of a transient set up by setupTransientSimulation (seconds; a zero step
// or maximum step lets the analysis choose).
struct TransientSettings {
    double tstart = 0;
    double tstep = 0;
    double dtmax = 0;
};

class SimulationContext {
public:
    SimulationContext();
    ~SimulationContext();
    SimulationContext(const SimulationContext&) = delete;
    SimulationContext& operator=(const SimulationContext&) = delete;

    // Reads and parses the deck (one pass, no analysis) with its log beside it
    // (extension ".log"); `rawPath` is the waveform file of the transient. Decks
    // with .step or .meas cards are refused. A failure is logged and thrown as a
    // TarvexError. Refused while a transient is set up.
    void loadCircuit(const std::filesystem::path& deckPath, const std::filesystem::path& rawPath);
    // A new transient job of the loaded circuit (the stop time is given to each advance).
    void setupTransientSimulation(const TransientSettings& settings);
    // Advances the transient to time t. A failure is logged, everything of the
    // run is released (the circuit must be loaded again) and it is thrown as a
    // TarvexError carrying the message.
    void transientSimulation(double t);
    // Finishes the waveform file, writes the log's closing lines and closes the
    // log. The circuit stays loaded.
    void finishTransientSimulation();
    // Appends PWL points to the voltage source of that name (the source becomes PWL).
    void appendVoltageSourcePwl(std::wstring_view name, const std::vector<double>& times,
                                const std::vector<double>& values);
    // Names of the transient's output variables in plot order; views of the plot's own names.
    std::vector<std::wstring_view> variableNames();
    // The values of one variable at the points the last advance computed.
    std::vector<double> variableValues(std::wstring_view name);

private:
    void EnsureContextReady();
    template <class T> SolverGlobals<T>& State();
    template <class T> void LoadCircuit(const std::filesystem::path& deckPath, const std::filesystem::path& rawPath);
    template <class T> void SetupTransient(const TransientSettings& settings);
    template <class T> void Advance(double t);
    template <class T> void Finish();
    template <class T> void AppendPwl(std::wstring_view name, const std::vector<double>& times,
                                      const std::vector<double>& values);
    template <class T> std::vector<std::wstring_view> Names();
    template <class T> std::vector<double> Values(std::wstring_view name);
    template <class T> void CloseContextLog();
    template <class T> void EndOnFailure(bool simulating);

    std::uint8_t initialised = 0;
    std::uint8_t useBinary64 = 1; // the number type of every operation; none changes it
    std::unique_ptr<SolverGlobalsUnion> solverState;
    std::unique_ptr<DCTranStateBase> tranState;
    std::filesystem::path logPath;
    std::filesystem::path logTemporary; // where the log is written until it is closed
};

} // namespace tarvex
