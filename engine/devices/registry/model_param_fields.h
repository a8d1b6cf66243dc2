// A device's parameters as one table of rows: each row holds the keyword, id
// and value type the card reader and the listings see, where the setter keeps
// the value and how, how the parameter is marked given, and its help text. The
// setter is one look-up of the id in the table; rows sharing an id are aliases
// (the first row of the id stores). The descriptor's keyword table is made from
// the rows (ParameterRowsOf).
#pragma once

#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/parameter_row.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace tarvex {

inline constexpr int kNoGivenBit = -1;

// How a real value is kept; `factor` is the row's number.
enum class ParamStore : std::uint8_t {
    Plain,
    Absolute, // its magnitude
    Celsius,  // a Celsius temperature, kept in kelvin
    Scaled,   // times factor
    PerCm3,   // a density above factor is per cubic metre, kept per cubic centimetre
    AtLeast,  // raised to factor (a NaN stays as it came)
    NonZero,  // 0 is not kept: the parameter stays as it was
    Positive, // only a value above 0 is kept
};

template <class R> R StoredParamValue(ParamStore store, double factor, R v) {
    switch (store) {
    case ParamStore::Absolute:
        return std::fabs(v);
    case ParamStore::Celsius:
        return v + R(273.15);
    case ParamStore::Scaled:
        return v * R(factor);
    case ParamStore::PerCm3:
        return v > R(factor) ? v * R(1e-6) : v;
    case ParamStore::AtLeast:
        return v < R(factor) ? R(factor) : v;
    default:
        return v;
    }
}

// A number that names the member A, which constant evaluation can compare: in a
// build with address sanitizing the addresses of functions and variables are no
// constants there. It is a hash of the name the compiler gives this instantiation.
template <auto A> constexpr std::uint64_t ArrayMemberName() {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char* c = __PRETTY_FUNCTION__; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    return hash;
}

template <class R> bool KeptParamValue(ParamStore store, R v) {
    if (store == ParamStore::NonZero) return v != R(0);
    if (store == ParamStore::Positive) return v > R(0);
    return true;
}

// What a row does with the value it is given.
enum class ParamAction : std::uint8_t {
    Store,         // into the field, read as the row's value type
    Element,       // into an element of an array of reals
    List,          // a list of reals into the fields of a ParamList
    Constant,      // the row's constant into the field, whatever the value
    ConstantIfSet, // the constant into the field and the parameter given, for a value other than 0
    Flag,          // the given mark set for a value other than 0, cleared for 0
    Mark,          // the given mark set whatever the value
    Unmark,        // the given mark cleared whatever the value
    Accept,        // read and dropped
    Log,           // read and dropped with a line in the run's log
    Notice,        // read and dropped with a notice in the run's log
    Refuse,        // a keyword the reader knows whose value the setter refuses (answer 5)
    Handler,       // the device's own function
};

enum class ParamFieldType : std::uint8_t { None, Real, Double, Int32, Int64, Bool, Text, RealVector };

template <class P> struct MemberPointer;
template <class C, class M> struct MemberPointer<M C::*> {
    using Class = C;
    using Type = M;
};

// Element `index` of the array member Array of reals or 32-bit integers (a
// binned coefficient, a parameter kept by position, a node).
template <auto Array> struct ParamAt {
    std::uint32_t index;
};
template <auto Array> constexpr ParamAt<Array> At(std::uint32_t index) {
    return {index};
}

// A constant for an integer or flag field (Constant, ConstantIfSet).
template <class C, class F> struct ParamSetTo {
    F C::*field;
    std::int64_t value;
    ParamAction action;
};
template <class C, class F> constexpr ParamSetTo<C, F> Constant(F C::*field, std::int64_t value) {
    return {field, value, ParamAction::Constant};
}
template <class C, class F> constexpr ParamSetTo<C, F> ConstantIfSet(F C::*field, std::int64_t value) {
    return {field, value, ParamAction::ConstantIfSet};
}

// A parameter read and dropped with this line in the run's log (a notice: the
// log then says that it holds notices).
struct ParamLogLine {
    const wchar_t* text;
    bool notice = false;
};
constexpr ParamLogLine Logged(const wchar_t* text) {
    return {text, false};
}
constexpr ParamLogLine Noticed(const wchar_t* text) {
    return {text, true};
}

// A mask in another word of the record than the table's own.
template <class C, class W> struct ParamGivenIn {
    W C::*word;
    std::uint64_t mask;
};
template <class C, class W> constexpr ParamGivenIn<C, W> GivenIn(W C::*word, std::uint64_t mask) {
    return {word, mask};
}

enum class ParamGivenKind : std::uint8_t { None, Bit, Mask, Flag };

// How a row marks its parameter given. An integer is a bit number that the
// record's SetGiven (or Mark) sets, or, in a table with a given word, a mask of
// that word; a negative one marks nothing. A bool member is set true.
template <class Record, auto Word> struct ParamGiven {
    ParamGivenKind kind = ParamGivenKind::None;
    std::uint8_t width = 0; // of the word, in bytes
    std::uint64_t bits = 0;
    union {
        std::nullptr_t none;
        std::uint8_t Record::*w8;
        std::uint16_t Record::*w16;
        std::uint32_t Record::*w32;
        std::uint64_t Record::*w64;
        bool Record::*flag;
    };

    constexpr ParamGiven() : none(nullptr) {}
    template <class E>
        requires(std::is_integral_v<E> || std::is_enum_v<E>)
    constexpr ParamGiven(E given) : none(nullptr) {
        const auto v = static_cast<long long>(given);
        if (v < 0) return;
        if constexpr (std::is_same_v<decltype(Word), std::nullptr_t>) {
            kind = ParamGivenKind::Bit;
            bits = static_cast<std::uint64_t>(v);
        } else {
            SetWord(static_cast<typename MemberPointer<decltype(Word)>::Type Record::*>(Word),
                    static_cast<std::uint64_t>(v));
        }
    }
    constexpr ParamGiven(bool Record::*member) : kind(ParamGivenKind::Flag), flag(member) {}
    template <class C, class W> constexpr ParamGiven(ParamGivenIn<C, W> in) : none(nullptr) {
        SetWord(static_cast<W Record::*>(in.word), in.mask);
    }

private:
    template <class W> constexpr void SetWord(W Record::*word, std::uint64_t mask) {
        kind = ParamGivenKind::Mask;
        bits = mask;
        width = sizeof(W);
        if constexpr (sizeof(W) == 1)
            w8 = word;
        else if constexpr (sizeof(W) == 2)
            w16 = word;
        else if constexpr (sizeof(W) == 4)
            w32 = word;
        else
            w64 = word;
    }
};

// The fields of a list parameter (ic=...): entry k of a list of 1 to `count`
// reals goes into slot k and marks slot k's given.
template <class T, class Record, auto Word = nullptr> struct ParamList {
    struct Slot {
        ParamFieldType type = ParamFieldType::None;
        typename T::Real Record::*real = nullptr;
        double Record::*real64 = nullptr;
        ParamGiven<Record, Word> given;

        constexpr Slot() = default;
        constexpr Slot(typename T::Real Record::*field, ParamGiven<Record, Word> g)
            : type(ParamFieldType::Real), real(field), given(g) {}
        template <class D>
            requires(std::is_same_v<D, double> && !std::is_same_v<typename T::Real, double>)
        constexpr Slot(D Record::*field, ParamGiven<Record, Word> g)
            : type(ParamFieldType::Double), real64(field), given(g) {}
    };
    std::uint32_t count;
    std::array<Slot, 5> slots;
};

template <class T, class Record> using ParamHandler = std::uint32_t (*)(RegistryCommonState& settings,
                                                                        Record& record, ParamVariant<T>& value);

// Where a row keeps its value: a field (its type chooses how the value is
// converted), an array element, a list's fields, a constant, the given mark
// alone, nothing, or the device's own function.
template <class T, class Record, auto Word = nullptr> struct ParamField {
    using R = typename T::Real;

    ParamAction action = ParamAction::Accept;
    ParamFieldType type = ParamFieldType::None;
    std::uint32_t index = 0;
    // Which array an element row names, as a number constant evaluation can
    // compare (ArrayMemberName).
    std::uint64_t elementName = 0;
    std::int64_t constant = 0;
    union {
        std::nullptr_t none;
        R Record::*real;
        double Record::*real64;
        std::int32_t Record::*int32;
        std::int64_t Record::*int64;
        bool Record::*boolean;
        std::wstring Record::*text;
        std::vector<R> Record::*vector;
        R* (*elements)(Record&);
        double* (*elements64)(Record&);
        std::int32_t* (*elements32)(Record&);
        const ParamList<T, Record, Word>* list;
        const wchar_t* message;
        ParamHandler<T, Record> handler;
    };

    constexpr ParamField(ParamAction a) : action(a), none(nullptr) {}
    template <class C, class F> constexpr ParamField(F C::*field) : action(ParamAction::Store), none(nullptr) {
        SetField(static_cast<F Record::*>(field));
    }
    template <auto Array>
    constexpr ParamField(ParamAt<Array> at)
        : action(ParamAction::Element), index(at.index), elementName(ArrayMemberName<Array>()) {
        using Element = std::remove_cvref_t<decltype(*std::data(std::declval<Record&>().*Array))>;
        if constexpr (std::is_same_v<Element, R>) {
            type = ParamFieldType::Real;
            elements = &ElementsOf<Array>;
        } else if constexpr (std::is_same_v<Element, double>) {
            type = ParamFieldType::Double;
            elements64 = &ElementsOf<Array>;
        } else {
            static_assert(std::is_same_v<Element, std::int32_t>, "an array of another element type");
            type = ParamFieldType::Int32;
            elements32 = &ElementsOf<Array>;
        }
    }
    template <class C, class F>
    constexpr ParamField(ParamSetTo<C, F> set) : action(set.action), constant(set.value), none(nullptr) {
        SetField(static_cast<F Record::*>(set.field));
    }
    constexpr ParamField(const ParamList<T, Record, Word>* l) : action(ParamAction::List), list(l) {}
    constexpr ParamField(ParamLogLine line)
        : action(line.notice ? ParamAction::Notice : ParamAction::Log), message(line.text) {}
    constexpr ParamField(ParamHandler<T, Record> h) : action(ParamAction::Handler), handler(h) {}

    // True when the value is kept in an element of the array member Array.
    template <auto Array> constexpr bool IsElementOf() const {
        if (action != ParamAction::Element) return false;
        using Element = std::remove_cvref_t<decltype(*std::data(std::declval<Record&>().*Array))>;
        if constexpr (std::is_same_v<Element, R>)
            return type == ParamFieldType::Real && elementName == ArrayMemberName<Array>();
        else if constexpr (std::is_same_v<Element, double>)
            return type == ParamFieldType::Double && elementName == ArrayMemberName<Array>();
        else
            return type == ParamFieldType::Int32 && elementName == ArrayMemberName<Array>();
    }

private:
    template <auto Array> static auto* ElementsOf(Record& record) { return std::data(record.*Array); }

    template <class F> constexpr void SetField(F Record::*field) {
        if constexpr (std::is_same_v<F, R>) {
            type = ParamFieldType::Real;
            real = field;
        } else if constexpr (std::is_same_v<F, double>) {
            type = ParamFieldType::Double;
            real64 = field;
        } else if constexpr (std::is_same_v<F, std::int32_t>) {
            type = ParamFieldType::Int32;
            int32 = field;
        } else if constexpr (std::is_same_v<F, std::int64_t>) {
            type = ParamFieldType::Int64;
            int64 = field;
        } else if constexpr (std::is_same_v<F, bool>) {
            type = ParamFieldType::Bool;
            boolean = field;
        } else if constexpr (std::is_same_v<F, std::wstring>) {
            type = ParamFieldType::Text;
            text = field;
        } else {
            static_assert(std::is_same_v<F, std::vector<R>>, "a parameter field of another type");
            type = ParamFieldType::RealVector;
            vector = field;
        }
    }
};

// One parameter: what the reader sees (name, id, valueType), where and how its
// value is kept (field, store with factor), how it is marked given, and what it
// means (help). Word, when given, is the record's word that integer given
// columns are masks of.
template <class T, class Record, auto Word = nullptr> struct ParamRow {
    const wchar_t* name;
    std::uint32_t id;
    std::uint32_t valueType;
    ParamField<T, Record, Word> field;
    ParamGiven<Record, Word> given;
    const wchar_t* help;
    ParamStore store = ParamStore::Plain;
    double factor = 0;
};

// The descriptor's keyword table of a device's rows, in their order. A row
// without a keyword is a parameter that a setter's caller reaches by its id
// only; it has no place in the keyword table, which then has Named rows.
template <std::size_t Named = 0, class Row, std::size_t N>
constexpr ParameterRowTable<Named == 0 ? N : Named> ParameterRowsOf(const Row (&rows)[N]) {
    ParameterRowTable<Named == 0 ? N : Named> table{};
    std::size_t k = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (!rows[i].name) continue;
        if (k == std::size(table.rows)) throw "more keyword rows than the table holds";
        table.rows[k++] = {rows[i].name, rows[i].id, rows[i].valueType};
    }
    if (k != std::size(table.rows)) throw "fewer keyword rows than the table holds";
    return table;
}

// By element index, the ids of the rows that keep their values in elements of
// the arrays L, W and P (a binned parameter's length, width and product
// coefficients); 0 where no row does.
template <std::size_t K, auto L, auto W, auto P, class Row, std::size_t N>
constexpr std::array<std::array<std::uint32_t, 3>, K> ElementRowIds(const Row (&rows)[N]) {
    std::array<std::array<std::uint32_t, 3>, K> ids{};
    for (const Row& row : rows) {
        const int kind = row.field.template IsElementOf<L>()   ? 0
                         : row.field.template IsElementOf<W>() ? 1
                         : row.field.template IsElementOf<P>() ? 2
                                                               : -1;
        if (kind >= 0) ids[row.field.index][static_cast<std::size_t>(kind)] = row.id;
    }
    return ids;
}

// True when every element has all three ids.
template <std::size_t K> constexpr bool EveryElementHasIds(const std::array<std::array<std::uint32_t, 3>, K>& ids) {
    for (const auto& three : ids)
        for (std::uint32_t id : three)
            if (id == 0) return false;
    return true;
}

// The first row of the id, or null.
template <class Row, std::size_t N> constexpr const Row* FindParamRow(const Row (&rows)[N], std::uint32_t id) {
    for (const Row& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}

// Writes a Log or Notice row's line to the run's log.
void LogParamLine(RegistryCommonState& settings, const wchar_t* text, bool notice);

namespace param_rows_detail {

template <class Record, auto Word> void MarkGiven(Record& record, const ParamGiven<Record, Word>& given, bool on) {
    switch (given.kind) {
    case ParamGivenKind::None:
        return;
    case ParamGivenKind::Bit: {
        const auto bit = static_cast<unsigned>(given.bits);
        if (on) {
            if constexpr (requires { record.SetGiven(bit); })
                record.SetGiven(bit);
            else if constexpr (requires { record.Mark(bit); })
                record.Mark(bit);
        } else {
            if constexpr (requires { record.ClearGiven(bit); })
                record.ClearGiven(bit);
            else if constexpr (requires { record.ClearFlag(bit); })
                record.ClearFlag(bit);
            else if constexpr (requires { record.Mark(bit, false); })
                record.Mark(bit, false);
        }
        return;
    }
    case ParamGivenKind::Mask: {
        const auto apply = [&](auto& word) {
            using W = std::remove_reference_t<decltype(word)>;
            const W mask = static_cast<W>(given.bits);
            word = static_cast<W>(on ? word | mask : word & static_cast<W>(~mask));
        };
        switch (given.width) {
        case 1:
            apply(record.*given.w8);
            return;
        case 2:
            apply(record.*given.w16);
            return;
        case 4:
            apply(record.*given.w32);
            return;
        default:
            apply(record.*given.w64);
            return;
        }
    }
    case ParamGivenKind::Flag:
        record.*given.flag = on;
        return;
    }
}

template <class T, class Record, auto Word>
void StoreInteger(Record& record, const ParamField<T, Record, Word>& f, std::int64_t n) {
    switch (f.type) {
    case ParamFieldType::Int32:
        if (f.action == ParamAction::Element)
            f.elements32(record)[f.index] = static_cast<std::int32_t>(n);
        else
            record.*f.int32 = static_cast<std::int32_t>(n);
        return;
    case ParamFieldType::Int64:
        record.*f.int64 = n;
        return;
    default:
        record.*f.boolean = n != 0;
        return;
    }
}

template <class T, class Record, auto Word>
std::uint32_t StoreRow(RegistryCommonState& settings, Record& record, const ParamRow<T, Record, Word>& row,
                       ParamVariant<T>& value) {
    using R = typename T::Real;
    const ParamField<T, Record, Word>& f = row.field;
    switch (f.action) {
    case ParamAction::Store:
        switch (f.type) {
        case ParamFieldType::Real:
        case ParamFieldType::Double:
            break;
        case ParamFieldType::Int32:
        case ParamFieldType::Int64:
        case ParamFieldType::Bool:
            if (row.valueType == kParamReal)
                StoreInteger(record, f, static_cast<std::int64_t>(static_cast<std::int32_t>(AsReal(value))));
            else
                StoreInteger(record, f, AsInteger(value));
            MarkGiven(record, row.given, true);
            return 0;
        case ParamFieldType::Text:
            record.*f.text = AsText(value);
            MarkGiven(record, row.given, true);
            return 0;
        case ParamFieldType::RealVector:
            record.*f.vector = AsRealList(value);
            MarkGiven(record, row.given, true);
            return 0;
        default:
            return 5;
        }
        [[fallthrough]];
    case ParamAction::Element: {
        if (f.type == ParamFieldType::Int32) {
            StoreInteger(record, f, row.valueType == kParamReal
                                        ? static_cast<std::int64_t>(static_cast<std::int32_t>(AsReal(value)))
                                        : AsInteger(value));
            MarkGiven(record, row.given, true);
            return 0;
        }
        if (f.type == ParamFieldType::Double) {
            const double v = static_cast<double>(AsReal(value));
            if (!KeptParamValue(row.store, v)) return 0;
            double& place = f.action == ParamAction::Store ? record.*f.real64 : f.elements64(record)[f.index];
            place = StoredParamValue(row.store, row.factor, v);
        } else {
            const R v = AsReal(value);
            if (!KeptParamValue(row.store, v)) return 0;
            R& place = f.action == ParamAction::Store ? record.*f.real : f.elements(record)[f.index];
            place = StoredParamValue(row.store, row.factor, v);
        }
        MarkGiven(record, row.given, true);
        return 0;
    }
    case ParamAction::List: {
        const auto& list = AsRealList(value);
        if (list.empty() || list.size() > f.list->count) return 5;
        for (std::size_t k = 0; k < list.size(); ++k) {
            const auto& slot = f.list->slots[k];
            if (slot.type == ParamFieldType::Double)
                record.*slot.real64 = static_cast<double>(list[k]);
            else
                record.*slot.real = list[k];
            MarkGiven(record, slot.given, true);
        }
        return 0;
    }
    case ParamAction::ConstantIfSet:
        if (AsInteger(value) == 0) return 0;
        [[fallthrough]];
    case ParamAction::Constant:
        StoreInteger(record, f, f.constant);
        MarkGiven(record, row.given, true);
        return 0;
    case ParamAction::Flag:
        MarkGiven(record, row.given, AsInteger(value) != 0);
        return 0;
    case ParamAction::Mark:
        MarkGiven(record, row.given, true);
        return 0;
    case ParamAction::Unmark:
        MarkGiven(record, row.given, false);
        return 0;
    case ParamAction::Accept:
        return 0;
    case ParamAction::Log:
    case ParamAction::Notice:
        LogParamLine(settings, f.message, f.action == ParamAction::Notice);
        return 0;
    case ParamAction::Refuse:
        return 5;
    case ParamAction::Handler:
        return f.handler(settings, record, value);
    }
    return 5;
}

} // namespace param_rows_detail

// The setter of a device whose parameters are `rows`: 0 when the value was
// kept, 5 for an id without a row or a value the row refuses, or the answer of
// the row's own function.
template <class T, class Record, auto Word, std::size_t N>
std::uint32_t SetParamByRows(RegistryCommonState& settings, Record& record,
                             const ParamRow<T, Record, Word> (&rows)[N], std::uint32_t id,
                             ParamVariant<T>& value) {
    const ParamRow<T, Record, Word>* row = FindParamRow(rows, id);
    return row ? param_rows_detail::StoreRow(settings, record, *row, value) : 5;
}

} // namespace tarvex
