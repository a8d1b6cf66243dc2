// The messages that end a run.
#include "engine/run/run_errors.h"

#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"

#include <exception>
#include <new>

namespace tarvex {

// Holds the fixed texts that end a run and turns an exception into one message. RunStage catches
// what a stage throws and, except for a failed allocation, calls RunErrorText while that exception
// is still being handled. The text lands in errorText.
const wchar_t* const kOutOfMemoryMessage =
    L"Out of memory: the simulation needed more memory than is available and was stopped.";

const wchar_t* const kRunInterruptedMessage = L"The run was interrupted before it finished.";

const wchar_t* const kStoppedWithoutMessage =
    L"The run stopped without saying why, which indicates a bug in Tarvex. Please report this incident.";

std::wstring RunErrorText() { return RunErrorText(L"simulation"); }

std::wstring RunErrorText(std::wstring_view during) {
    try {
        // Rethrows the exception in flight so the handlers can sort it by type; with none in
        // flight this ends the process through std::terminate. The std::exception handler comes
        // last because it would also take the two kinds above it.
        throw;
    } catch (const TarvexError& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return kOutOfMemoryMessage;
    } catch (const std::exception& e) {
        const std::wstring what = Utf8ToWide(e.what());
        if (what.empty())
            return FormatWide(L"A C++ exception was thrown during {:s}, which indicates a bug in Tarvex. Please "
                              L"report this incident.",
                              during);
        return FormatWide(L"A C++ exception with the error message \"{:s}\" was thrown during {:s}, which "
                          L"indicates a bug in Tarvex. Please report this incident.",
                          what, during);
    }
}

bool RunStage(SolverGlobalsCommon& g, const std::function<void()>& stage) {
    try {
        stage();
        return true;
    } catch (const std::bad_alloc&) {
        // No allocation here: the text fits the capacity the state keeps for it.
        g.errorText.assign(kOutOfMemoryMessage);
    } catch (const std::exception&) {
        // TarvexError is one too: RunErrorText gives each kind its message.
        g.errorText = RunErrorText();
    }
    // An exception not derived from std::exception passes both handlers and reaches the caller
    // instead of this false.
    return false;
}

} // namespace tarvex
