// The circuit's node table: one CKTnode per equation, kept in a deque that only
// grows at its end, so records never move and their addresses stay valid for the
// life of the circuit. A record's position is its equation number (position 0 is
// the ground record) until a frame-of-reference change swaps ground's number with
// the chosen node's. Flags: bits 0-2 the kind (3 voltage node, 4 branch current),
// 8 .ic given, 16 .nodeset given, 32 exempt from the floating-node check.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace tarvex {

template <class T> struct MatrixFrame;

inline constexpr std::uint8_t kNodeKindMask = 7;
inline constexpr std::uint8_t kNodeKindVoltage = 3;
inline constexpr std::uint8_t kNodeKindCurrent = 4;
inline constexpr std::uint8_t kNodeIcGiven = 8;
inline constexpr std::uint8_t kNodeNodesetGiven = 16;
inline constexpr std::uint8_t kNodeFloatExempt = 32;
inline constexpr std::uint32_t kNoNodeNumber = 0xFFFFFFFFu;

template <class T> struct CKTnode {
    using Real = typename T::Real;

    std::wstring name;
    std::uint32_t number = 0;
    std::uint32_t uses = 0; // references after the one that made a card node
    Real ic = 0;
    Real nodeset = 0;
    Real* diag = nullptr;
    std::uint8_t flags = 0;

    std::uint8_t Kind() const { return flags & kNodeKindMask; }
};

template <class T> using CKTnodeTable = std::deque<CKTnode<T>>;

// Appends a voltage record named `name` (the ground record first when the table is empty).
// Appends a record numbered by its position; makes the ground record first when
// the table is empty.
template <class T> CKTnode<T>& CKTappendNode(CKTcircuit<T>* ckt);
template <class T> void CKTensureGround(CKTcircuit<T>* ckt);
template <class T> CKTnode<T>* CKTmkNode(CKTcircuit<T>* ckt, std::wstring_view name);
// Names the ground record unless it already has a name; .first tells whether it had one.
template <class T> std::pair<bool, CKTnode<T>*> CKTsetGroundName(CKTcircuit<T>* ckt, std::wstring_view name);

template <class T> CKTnode<T>* CKTnodeByNumber(CKTcircuit<T>* ckt, std::uint32_t number);
template <class T> CKTnode<T>* CKTnodeFromNumber(CKTcircuit<T>* ckt, std::uint32_t number);
// The name of the record with that number; one program-long empty string when there is none.
template <class T> const std::wstring& CKTnodeNameRefByNumber(CKTcircuit<T>* ckt, std::uint32_t number);
template <class T> std::wstring_view CKTnodeNameViewByNumber(CKTcircuit<T>* ckt, std::uint32_t number);
// True when a record with that number exists and is not exempt from the floating-node check.
template <class T> bool CKTnodeIsFloatChecked(CKTcircuit<T>* ckt, std::uint32_t number);
// Number of the first record of that exact name ("gnd" is read as "0"); kNoNodeNumber when none.
template <class T> std::uint32_t CKTnodeNumberByName(CKTcircuit<T>* ckt, std::wstring_view name);


// A voltage record that is not a device-internal node.
// A node name ending in "#collector", "#drain", "#hi3" ... names a device's
// internal node (the gshunt leaves those out).
bool IsDeviceInternalNodeSuffix(const wchar_t* text, std::size_t length);
template <class T> bool CKTnodeTakesGshunt(const CKTnode<T>& node);
// Rebuilds the list of diagonal elements that receive gshunt (only while gshunt > 0).
template <class T> void CKTgshuntSetup(MatrixFrame<T>* matrix, CKTcircuit<T>* ckt);
// Adds gshunt to every element of that list.
template <class T> void CKTgshuntLoad(CKTcircuit<T>* ckt);

} // namespace tarvex
