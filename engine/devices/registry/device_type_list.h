// The fixed order of the engine's 45 device types. The index of a type here is
// the device type index carried by handles, the position of its descriptor in
// the descriptor table and of its model vector in a circuit's device store.
// Every type X has the record templates Xmodel<T> and Xinstance<T>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// X(index, Stem) for every device type, in type order.
#define TARVEX_DEVICE_TYPES(X)                                                                               \
    X(0, URC)                                                                                                \
    X(1, ASRC)                                                                                               \
    X(2, BJT)                                                                                                \
    X(3, VBIC)                                                                                               \
    X(4, MEX504)                                                                                             \
    X(5, B1)                                                                                                 \
    X(6, B2)                                                                                                 \
    X(7, BSIM3)                                                                                              \
    X(8, BSIM4)                                                                                              \
    X(9, B3SOI)                                                                                              \
    X(10, EKV)                                                                                               \
    X(11, MOS1)                                                                                              \
    X(12, MOS2)                                                                                              \
    X(13, MOS3)                                                                                              \
    X(14, MOS6)                                                                                              \
    X(15, VDMOS1)                                                                                            \
    X(16, CAP)                                                                                               \
    X(17, NLC)                                                                                               \
    X(18, CCCS)                                                                                              \
    X(19, CCVS)                                                                                              \
    X(20, CSW)                                                                                               \
    X(21, DIO)                                                                                               \
    X(22, FND)                                                                                               \
    X(23, IND)                                                                                               \
    X(24, MUT)                                                                                               \
    X(25, ISRC)                                                                                              \
    X(26, JFET)                                                                                              \
    X(27, LTRA)                                                                                              \
    X(28, MES)                                                                                               \
    X(29, RES)                                                                                               \
    X(30, SW)                                                                                                \
    X(31, SW2)                                                                                               \
    X(32, TRA)                                                                                               \
    X(33, VCCS)                                                                                              \
    X(34, VCVS)                                                                                              \
    X(35, VSRC)                                                                                              \
    X(36, TV)                                                                                                \
    X(37, TXL)                                                                                               \
    X(38, CPL)                                                                                               \
    X(39, COSIM)                                                                                             \
    X(40, HSMHV)                                                                                             \
    X(41, Machine)                                                                                           \
    X(42, IGBT)                                                                                              \
    X(43, ODEV)                                                                                              \
    X(44, SPECT)

namespace tarvex {

// Turns one ordered list of device types into compile-time lookups between a type index and its
// model class. The row macro is expanded once to declare the record templates and once to build a
// type list of model classes. Small recursive templates then measure that list, pick the class at
// an index, or find the index of a class. The order of the rows is thus the single source of the
// numbering, and this count and the named indices below have to agree with it. Adding a row means
// raising the count; inserting one in the middle also shifts every later index.
inline constexpr std::int32_t kDeviceTypeCount = 45;

// Device type indices that code outside a device names directly.
inline constexpr std::int32_t kCapacitorType = 16;
// Must equal the number in the DIO row, as the constants that follow must equal those of their own
// rows; they are written out, not derived from the list.
inline constexpr std::int32_t kDiodeType = 21;
inline constexpr std::int32_t kInductorType = 23;
inline constexpr std::int32_t kCurrentSourceType = 25;
// MUT sits between IND (23) and ISRC (25) in the list, although it is named after both here.
inline constexpr std::int32_t kMutualInductanceType = 24;
inline constexpr std::int32_t kVoltageSourceType = 35;
inline constexpr std::int32_t kTVType = 36;

// Only forward declarations, so a user of the list need not include any device's record
// definitions. The index parameter is unused, but the row macro passes two arguments to whatever
// it is given.
#define TARVEX_DECLARE_DEVICE_RECORDS(index, Stem)                                                           \
    template <class T> class Stem##model;                                                                    \
    template <class T> class Stem##instance;
TARVEX_DEVICE_TYPES(TARVEX_DECLARE_DEVICE_RECORDS)
#undef TARVEX_DECLARE_DEVICE_RECORDS

template <class... Ts> struct mp_list {};

// The comma leads because the rows expand back to back with no separator. The T is not a macro
// parameter; it binds to the template parameter of the alias in which the list is expanded.
#define TARVEX_MODEL_CLASS_OF(index, Stem) , Stem##model<T>
// The 45 model classes of number type T, in type order (the leading int only
// absorbs the first comma of the expansion).
template <class T> using ModelClassesWithLead = mp_list<int TARVEX_DEVICE_TYPES(TARVEX_MODEL_CLASS_OF)>;
#undef TARVEX_MODEL_CLASS_OF

// Removes the first element of a list. There is no definition for an empty list, so popping one
// does not compile.
template <class List> struct mp_pop_front;
template <class H, class... Ts> struct mp_pop_front<mp_list<H, Ts...>> { using type = mp_list<Ts...>; };
// Dropping the leading int makes list positions equal type indices: without this step URC would
// sit at 1 instead of 0.
template <class T> using ModelClasses = typename mp_pop_front<ModelClassesWithLead<T>>::type;

// The partial specialization exists only to unpack the elements, so that sizeof... can count them.
template <class List> struct mp_size;
template <class... Ts> struct mp_size<mp_list<Ts...>> : std::integral_constant<std::size_t, sizeof...(Ts)> {};

template <class List, std::size_t I> struct mp_at;
// Ends the recursion. It also matches the general case below, but is chosen for index 0 because it
// is more specialized.
template <class H, class... Ts> struct mp_at<mp_list<H, Ts...>, 0> { using type = H; };
template <class H, class... Ts, std::size_t I> struct mp_at<mp_list<H, Ts...>, I> {
    using type = typename mp_at<mp_list<Ts...>, I - 1>::type;
};
template <class List, std::size_t I> using mp_at_t = typename mp_at<List, I>::type;

// Position of M in the list; the list's size when M is not in it.
template <class List, class M> struct mp_find;
// Adds 0 at the end of the list, so a class that is never met collects one for each element
// passed, which is the list's size.
template <class M> struct mp_find<mp_list<>, M> : std::integral_constant<std::size_t, 0> {};
// Each head that differs adds 1 and the first match adds 0: for BJTmodel<T> that is 1 + 1 + 0 = 2.
// Both branches of the conditional are instantiated even on a match, so the recursion runs on to
// the empty list each time.
template <class H, class... Ts, class M>
struct mp_find<mp_list<H, Ts...>, M>
    : std::integral_constant<std::size_t, std::is_same_v<H, M> ? 0 : 1 + mp_find<mp_list<Ts...>, M>::value> {
};

// The device type index of a model class Xmodel<T>.
template <class M> struct ModelTypeIndex;
// Takes the class apart into its template and T, so the search uses the list for the same number
// type. A class that is not a template over a single type matches no definition and cannot be used
// here.
template <template <class> class Model, class T>
struct ModelTypeIndex<Model<T>>
    : std::integral_constant<std::int32_t,
                             static_cast<std::int32_t>(mp_find<ModelClasses<T>, Model<T>>::value)> {
    // An unlisted class gets the list's size, 45, from mp_find, which is just out of range.
    // Stopping the build here keeps that number from being used as an index into per-type tables.
    static_assert(ModelTypeIndex::value < kDeviceTypeCount, "not one of the engine's model classes");
};

} // namespace tarvex
