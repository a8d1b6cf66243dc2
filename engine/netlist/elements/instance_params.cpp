// Instance parameters of element cards. Keywords compare exactly (card texts
// are lower case); values are read by the parameter-value reader in the row's
// value type and handed to the device's instance-parameter setter.
#include "engine/netlist/elements/instance_params.h"

#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/expr/card_value.h"
#include "engine/netlist/elements/param_value_reader.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Fills a device instance from the tail of its card and sets model parameters by keyword.
// ParseInstanceParams cuts a trailing comment with CutDollarComment, tries one unnamed leading
// number, then repeats name, table row, ReadParamValue and setter until the text ends or a step
// fails. The caller's cursor is written back after each read, so after an error it shows how far
// reading came. ParseInstanceParams reports errors as text; SetModelParamByName returns a number
// and takes a value its caller has already read.
void CutDollarComment(wchar_t** cursor) {
    wchar_t* p = *cursor;
    while (*p && *p != L'$')
        ++p;
    // Only the first '$' counts: "a$b $ note" stays whole, while "m=2 $ note" becomes "m=2 ". The
    // cut is made in the card's own text.
    if (*p == L'$' && (p[1] == 0 || p[1] == L' ')) *p = 0;
}

template <class T>
std::wstring ParseInstanceParams(wchar_t** cursor, CKTcircuit<T>* ckt, std::int32_t type,
                                 GENinstance* instance, RealOf<T>* value, bool* given, ParseTables<T>& tables,
                                 std::wstring_view text) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    CutDollarComment(cursor);
    const wchar_t* c = *cursor;
    // A missing leading number is no error: `given` turns false and reading goes on with the
    // names.
    int error = 0;
    *value = ParseCardValue(g, &c, &error, true, false);
    *given = error == 0;
    *cursor = const_cast<wchar_t*>(c);
    if (!*c) return std::wstring();

    const DeviceDescriptor<T>* desc = DeviceDescriptorTable<T>()[static_cast<std::size_t>(type)];
    std::wstring token;
    for (;;) {
        NextCardToken(&token, &c, true, nullptr);
        *cursor = const_cast<wchar_t*>(c);
        if (token.empty()) {
            // An empty token ends the card only when no text is left; otherwise the next token is
            // tried.
            if (!*c) return std::wstring();
            continue;
        }
        const ParameterRow* row = nullptr;
        for (std::uint32_t i = 0; i < desc->instanceParamCount; ++i)
            if (token == desc->instanceParams[i].name) {
                row = &desc->instanceParams[i];
                break;
            }
        // Reading stops at the first failure, and parameters already handed to the setter are not
        // taken back.
        if (!row) return FormatWide(L" Unknown parameter \"{:s}\"\n", token);
        ParamVariant<T> v;
        ReadParamValue(v, g, ckt, &c, row->valueType, tables, text);
        *cursor = const_cast<wchar_t*>(c);
        // A flag row takes no text and still yields 1, so it cannot fail here.
        if (!HasValue(v)) return std::wstring(SPerror(6));
        const int code = CKTparam(ckt, instance, static_cast<std::int32_t>(row->id), &v);
        if (code != 0) return std::wstring(SPerror(code));
        if (!*c) return std::wstring();
    }
}

template <class T>
int SetModelParamByName(const wchar_t* keyword, std::size_t length, ParamVariant<T>* value,
                        CKTcircuit<T>* ckt, std::int32_t type, GENmodel* model) {
    const DeviceDescriptor<T>* desc = DeviceDescriptorTable<T>()[static_cast<std::size_t>(type)];
    // The length bounds the keyword, so it may be a slice of a longer text.
    const std::wstring_view key(keyword, length);
    const std::int32_t rows = static_cast<std::int32_t>(desc->modelParamCount);
    for (std::int32_t i = 0; i < rows; ++i) {
        if (key != desc->modelParams[i].name) continue;
        const std::uint32_t code = DEVcallTypeOp6(ckt, model, desc->modelParams[i].id, value);
        return code != 0 ? static_cast<int>(code) : 0;
    }
    return 5;
}

#define TARVEX_INSTANCE_PARAMS(T)                                                                            \
    template std::wstring ParseInstanceParams(wchar_t**, CKTcircuit<T>*, std::int32_t, GENinstance*,         \
                                              RealOf<T>*, bool*, ParseTables<T>&, std::wstring_view);        \
    template int SetModelParamByName(const wchar_t*, std::size_t, ParamVariant<T>*, CKTcircuit<T>*,          \
                                     std::int32_t, GENmodel*);
TARVEX_INSTANCE_PARAMS(solver_traits::Binary64T)
TARVEX_INSTANCE_PARAMS(solver_traits::Binary80T)

} // namespace tarvex
