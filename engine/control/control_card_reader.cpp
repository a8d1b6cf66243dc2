// The shared cursor of the control-card readers.
#include "engine/control/control_card_reader.h"

#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/expr/card_value.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tarvex {

// A card without text gets a cursor on an empty literal, so m_p can be read without a null test.
template <class T>
ControlCardReader<T>::ControlCardReader(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card,
                                        CKTnode<T>* ground)
    : m_ckt(ckt), m_g(OwnerOf(ckt)), m_tables(tables), m_card(card), m_ground(ground),
      m_p(card->text ? card->text : L"") {}

template <class T> wchar_t* ControlCardReader<T>::MutableCursor() const {
    if (!m_card->text) return nullptr;
    // The cursor's offset is applied to the card's own writable text, which avoids a const cast;
    // it holds only while the card keeps the buffer the cursor was set on.
    return m_card->text + (m_p - m_card->text);
}

template <class T> bool ControlCardReader<T>::AtEnd() const {
    return *SkipCardWhite(m_p) == 0;
}

template <class T> std::wstring ControlCardReader<T>::Token() {
    std::wstring token;
    NextCardToken(&token, &m_p, true, nullptr);
    return token;
}

template <class T> std::wstring ControlCardReader<T>::PlainToken() {
    std::wstring token;
    NextCardToken(&token, &m_p, false, nullptr);
    return token;
}

template <class T> bool ControlCardReader<T>::ReadReal(R& value) {
    int error = 0;
    const R x = ParseCardValue(m_g, &m_p, &error, true, false);
    // The caller's value is written only on success, so a default stored there beforehand survives
    // a failed read.
    if (error) return false;
    value = x;
    return true;
}

template <class T> bool ControlCardReader<T>::ReadInteger(std::int64_t& value) {
    R x = 0;
    if (!ReadReal(x)) return false;
    double v = static_cast<double>(x);
    // The nudge rescues values just short of a whole number: 2.9999999999999996 gives 3, while 2.7
    // still gives 2 and -2.7 gives -2.
    v = std::trunc(v + (v >= 0 ? 1e-14 : -1e-14));
    // Beyond the 32-bit range the count saturates (a NaN reads as 0), so an
    // absurd count stays absurd instead of turning negative.
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // NaN is tested first because clamp would pass it through, and the clamp comes before the cast
    // because converting an out-of-range double is undefined. For example, 3e9 gives 2147483647.
    value = static_cast<std::int32_t>(std::isnan(v) ? 0.0 : std::clamp(v, kLow, kHigh));
    return true;
}

template <class T> std::vector<typename ControlCardReader<T>::R> ControlCardReader<T>::ReadRealList() {
    std::vector<R> values;
    // The failed read ends the loop, so the list is empty when the first text is not a number.
    for (R x = 0; ReadReal(x);)
        values.push_back(x);
    return values;
}

template <class T>
CKTnode<T>* ControlCardReader<T>::ExistingNode(const std::wstring& name, std::wstring_view format) {
    if (name.empty()) RaiseTarvexErrorStr(format, name);
    bool existed = false;
    CKTnode<T>* node = FindOrCreateNode(m_ckt, name.c_str(), name.size(), m_tables, false, &existed).first;
    // A node pointer alone is not enough: the look-up can create names, so the existed flag must
    // be set as well.
    if (!existed || !node) RaiseTarvexErrorStr(format, name);
    return node;
}

template <class T>
void ControlCardReader<T>::Set(std::int32_t number, JOB* job, std::wstring_view keyword,
                               ParamVariant<T> value) {
    // The keyword goes with its length and need not be null-terminated; the value's address is
    // good only during this call.
    INPapName(m_ckt, number, job, keyword.data(), keyword.size(), &value, m_card->message);
}

template <class T> void ControlCardReader<T>::Message(std::wstring_view text) {
    // The earlier message is passed in and the joined result stored back, so messages accumulate.
    m_card->message = INPerrCat(m_card->message, text);
}

// The member templates are defined in this source file, so another number type needs its own
// instantiation here to link.
template class ControlCardReader<solver_traits::Binary64T>;
template class ControlCardReader<solver_traits::Binary80T>;

} // namespace tarvex
