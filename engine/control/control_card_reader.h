// The cursor over one control card that the card readers share: tokens, numbers,
// value lists, node look-ups, parameters set by name and the card's messages.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class Card;
class JOB;
class TSKtask;
template <class T> struct CKTnode;
template <class T> struct ParseTables;

template <class T> class ControlCardReader {
public:
    using R = RealOf<T>;

    ControlCardReader(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, CKTnode<T>* ground);

    CKTcircuit<T>* Circuit() const { return m_ckt; }
    SolverGlobals<T>& Globals() const { return m_g; }
    ParseTables<T>& Tables() const { return m_tables; }
    Card* TheCard() const { return m_card; }
    CKTnode<T>* Ground() const { return m_ground; }
    const wchar_t* Cursor() const { return m_p; }
    // The card text from the cursor on, for the readers that rewrite it in place.
    wchar_t* MutableCursor() const;

    // Nothing but card white is left.
    bool AtEnd() const;
    // The next token; the separator-skipping form also skips ',' and '=' after it.
    std::wstring Token();
    std::wstring PlainToken();
    // The cursor is at `c` (nothing skipped).
    bool At(wchar_t c) const { return *m_p == c; }
    // A number in deck notation; false (cursor unmoved) when there is none.
    bool ReadReal(R& value);
    // A number moved 1e-14 away from zero and cut to a 32-bit integer (saturated).
    bool ReadInteger(std::int64_t& value);
    // Numbers up to the first text that is not one, which stays at the cursor.
    std::vector<R> ReadRealList();

    // The record of a node name that some card already used; a name new to the
    // table raises `format` with the name.
    CKTnode<T>* ExistingNode(const std::wstring& name, std::wstring_view format);

    // Sets the parameter `keyword` of the analysis `number` on the job; an unknown
    // keyword is reported in the card's messages.
    void Set(std::int32_t number, JOB* job, std::wstring_view keyword, ParamVariant<T> value);
    // Appends a message to the card's messages.
    void Message(std::wstring_view text);

private:
    CKTcircuit<T>* m_ckt;
    SolverGlobals<T>& m_g;
    ParseTables<T>& m_tables;
    Card* m_card;
    CKTnode<T>* m_ground;
    const wchar_t* m_p;
};

// The .nodeset and .ic cards; the reader stands after the card name.
template <class T> void ReadNodesetCard(ControlCardReader<T>& r);
template <class T> void ReadIcCard(ControlCardReader<T>& r);

} // namespace tarvex
