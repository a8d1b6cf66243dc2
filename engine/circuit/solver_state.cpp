// Construction of the circuit floor of the solver state and the small list
// services of its common part.
#include "engine/circuit/solver_state.h"

#include "engine/core/string_utils.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace tarvex {

namespace {

// Gives the common solver state its starting values and serves its save list, transient counters
// and waveform files. The constants below are copied into each state by its constructor, so a
// change made to a state's copy leaves this table as it is.
constexpr std::array<BuiltinConstant, 7> kBuiltinConstants{{
    {L"pi", 3.141592653589793},
    {L"echarge", 1.6021917e-19},
    {L"kelvin", -273.15},
    {L"boltz", 1.38062e-23},
    {L"planck", 6.6262e-34},
    {L"gmin", 1e-12},
    {L"temp", 27.0},
}};

} // namespace

CircuitCommonState::CircuitCommonState()
    : rawPath(std::string("Tarvex.raw")), fraPath(std::string("Tarvex.fra")), builtinConstants(kBuiltinConstants) {
    plotVectors.reserve(1024);
}

CircuitCommonState::~CircuitCommonState() { ReleaseAllObjects(objectRegistry); }

// Pointers to objects held by the registry must not be used after this call.
void ResetStepLists(CircuitCommonState& g) {
    ClearSaveList(g);
    ReleaseAllObjects(g.objectRegistry);
}

void ClearSaveList(CircuitCommonState& g) {
    g.markedSaveNames.clear();
    // Clearing alone would keep the vector's capacity; this asks for the memory back.
    g.markedSaveNames.shrink_to_fit();
}

// Duplicates are kept, which IsInSaveList tolerates because it stops at the first match.
void AddToSaveList(CircuitCommonState& g, const wchar_t* name, std::size_t length) {
    if (length == 0) return;
    g.markedSaveNames.emplace_back(name, length);
}

bool IsInSaveList(const CircuitCommonState& g, const wchar_t* name, std::size_t length) {
    for (const std::wstring& s : g.markedSaveNames)
        if (EqualsNoCaseSV(s.data(), s.size(), name, length)) return true;
    return false;
}

void ResetTranCounters(CircuitCommonState& g) { g.tranCounters.fill(0); }

bool CloseRawFile(CircuitCommonState& g, bool keepPending) {
    bool ok = true;
    if (keepPending && g.rawFile) {
        // Whole in the file, so that what reads it by its name between the
        // passes (.four) finds every point.
        ok = std::fflush(g.rawFile) == 0 && std::ferror(g.rawFile) == 0;
        // The handle moves, leaving rawFile null, so the stream has one holder and a later closing
        // call does not close it twice.
        g.rawPendingFile = std::exchange(g.rawFile, nullptr);
        return ok;
    }
    for (std::FILE** file : {&g.rawFile, &g.rawPendingFile}) {
        if (!*file) continue;
        ok = std::ferror(*file) == 0 && ok;
        // The close stands left of the && so that it runs even after an earlier failure; the error
        // flag is read before it because the stream is gone afterwards.
        ok = std::fclose(*file) == 0 && ok;
        *file = nullptr;
    }
    return ok;
}

template <class T> CircuitState<T>::CircuitState() = default;
template <class T> CircuitState<T>::~CircuitState() = default;

TARVEX_INSTANTIATE_CLASS(CircuitState)

} // namespace tarvex
