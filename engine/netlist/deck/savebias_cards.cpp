// Reading `.savebias` cards. Words after the file name are delimited by white
// space and '='; values start with a sign, a point or a digit and are read
// with the deck number reader ("step" as an integer).
#include "engine/netlist/deck/savebias_cards.h"

#include "engine/core/file_utils.h"
#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/output_requests.h"
#include "engine/netlist/solver_globals.h"

#include <string>

namespace tarvex {

// One cursor runs left to right: the file name, then at most one analysis word, then option words
// in any order. Words that match nothing are skipped, and a repeated option overwrites its earlier
// value. When a bad value raises, `request` is left partly filled.
bool ReadSaveBiasCard(const InterfaceVars& vars, const wchar_t* text, std::wstring_view shown,
                      const std::filesystem::path& runDirectory, SaveBiasRequest& request) {
    // Clears a reused record first, so flags and values of an earlier card cannot show through.
    request = SaveBiasRequest{};
    const wchar_t* p = SkipCardWhite(text + 9); // after ".savebias"
    bool quoted = false;
    if (*p == L'"' || *p == L'\'') {
        quoted = true;
        ++p;
    }
    const wchar_t* start = p;
    // Inside quotes blanks belong to the name, as in "my bias.txt"; a plain name stops at the
    // first white space. Either quote mark ends both kinds.
    while (*p && *p != L'"' && *p != L'\'' && !(!quoted && IsCardWhite(*p)))
        ++p;
    const std::wstring name(start, static_cast<std::size_t>(p - start));
    while (*p && (IsCardWhite(*p) || *p == L'"' || *p == L'\''))
        ++p;
    // The path is still empty here, so AddSaveBiasRequest would ignore this record.
    if (name.empty()) return false;

    const std::filesystem::path given = PathFromWide(name);
    request.path = given.is_absolute() ? given : runDirectory / given;

    const wchar_t* cursor = p;
    std::wstring word = NextParamTokenStatic(&cursor);
    // An analysis word counts only directly after the file name. This matters for "dc", which is
    // also an option: in "dc dc 5" the first sets `analysis` to 2 and the second sets `dc1` to 5.
    if (EqualsNoCase(word.c_str(), L"op")) {
        request.analysis = 3;
        word = NextParamTokenStatic(&cursor);
    } else if (EqualsNoCase(word.c_str(), L"tran")) {
        request.analysis = 4;
        word = NextParamTokenStatic(&cursor);
    } else if (EqualsNoCase(word.c_str(), L"dc")) {
        request.analysis = 2;
        word = NextParamTokenStatic(&cursor);
    }

    static constexpr std::wstring_view kNumberStart = L"+-.0123456789\u2212";
    for (; !word.empty(); word = NextParamTokenStatic(&cursor)) {
        if (EqualsNoCase(word.c_str(), L"nosubckt")) {
            request.flags |= kSaveBiasNoSubckt;
            continue;
        }
        if (EqualsNoCase(word.c_str(), L"repeat")) {
            request.flags |= kSaveBiasRepeat;
            continue;
        }
        if (EqualsNoCase(word.c_str(), L"internal")) {
            request.flags |= kSaveBiasInternal;
            continue;
        }
        // The index into this list also picks the number reader and the switch case below, so the
        // order here and the case labels must change together.
        static constexpr const wchar_t* kValued[] = {L"time", L"temp", L"step", L"dc",
                                                     L"dc1",  L"dc2",  L"dc3"};
        int which = -1;
        for (int i = 0; i < 7; ++i)
            if (EqualsNoCase(word.c_str(), kValued[i])) which = i;
        if (which < 0) continue;

        // "time=5", "time = 5" and "time 5" all reach the value the same way.
        while (*cursor && (IsCardWhite(*cursor) || *cursor == L'='))
            ++cursor;
        const std::wstring value = NextParamTokenStatic(&cursor);
        std::wstring upper;
        ToUpperWString(upper, kValued[which], std::wcslen(kValued[which]));
        if (value.empty() || kNumberStart.find(value[0]) == std::wstring_view::npos)
            RaiseTarvexErrorStrStr(
                L"Bad .savebias syntax: {:s}\n    Expected a numeric value after \"{:s}\".", shown, upper);
        double v = 0.0;
        try {
            // Index 2 is "step"; its integer travels as a double to the switch, which casts it
            // back.
            v = which == 2 ? static_cast<double>(ParseInt(value.c_str()))
                           : INPevaluate(vars, value.c_str(), value.size());
        } catch (const std::exception&) {
            RaiseTarvexErrorStrStr(
                L"Bad .savebias syntax: {:s}\n    Expected a numeric value after \"{:s}\".", shown, upper);
        }
        switch (which) {
        case 0:
            request.time = v;
            request.flags |= kSaveBiasTimeGiven;
            break;
        case 1:
            // Celsius to kelvin: "temp=27" is stored as 300.15.
            request.temperature = v + 273.15;
            request.flags |= kSaveBiasTempGiven;
            break;
        case 2:
            request.step = static_cast<std::int32_t>(v);
            request.flags |= kSaveBiasStepGiven;
            break;
        case 3:
        case 4:
            request.dc1 = v;
            request.flags |= kSaveBiasDc1Given;
            break;
        case 5:
            request.dc2 = v;
            request.flags |= kSaveBiasDc2Given;
            break;
        default:
            request.dc3 = v;
            request.flags |= kSaveBiasDc3Given;
            break;
        }
    }
    // Set after the loop because "time" may stand anywhere among the options; without one it is 0.
    request.nextSaveTime = request.time;
    return true;
}

template <class T> void AddSaveBiasRequest(CKTcircuit<T>* ckt, const SaveBiasRequest& request) {
    // An empty path returns before the owner and deck checks, so a circuit without a deck raises
    // only when there is something to store.
    if (request.path.empty()) return;
    if (!ckt->owner || !OwnerOf(ckt).circuitDeck) RaiseInternalError(0);
    OwnerOf(ckt).circuitDeck->saveBiasRequests.push_back(request);
}

// The template body is in this source file, so a number type used elsewhere needs its
// instantiation here.
template void AddSaveBiasRequest(CKTcircuit<solver_traits::Binary64T>*, const SaveBiasRequest&);
template void AddSaveBiasRequest(CKTcircuit<solver_traits::Binary80T>*, const SaveBiasRequest&);

} // namespace tarvex
