// The shape of the IGBT's evaluated network: each current element flows from one
// node to another (or is injected into one node) and depends on a few of the
// controlling values; each auxiliary node takes the value its element injects.
// From these shapes follow the places of the partial derivatives in the
// instance and the matrix elements they are stamped into, so that the load, the
// AC load and the set-up always agree.
#pragma once

#include "engine/devices/bipolar/igbt/igbt_records.h"

#include <array>
#include <cstdint>

namespace tarvex {

inline constexpr std::int8_t kIgbtNoNode = -1;

struct IgbtElementShape {
    std::int8_t from; // node slot, or kIgbtNoNode for an injected value
    std::int8_t to;
    std::uint8_t first; // position of the first partial derivative
    std::uint8_t count;
    std::array<std::uint8_t, 9> controls;
};

// Current elements A-G, then the auxiliary nodes wbcj_s, vebq, vebd and crb.
enum IgbtElement : unsigned {
    kIgbtElemA = 0,
    kIgbtElemB,
    kIgbtElemC,
    kIgbtElemD,
    kIgbtElemE,
    kIgbtElemF,
    kIgbtElemG,
    kIgbtElemWbcj,
    kIgbtElemVebq,
    kIgbtElemVebd,
    kIgbtElemCrb,
    kIgbtElementCount,
};

inline constexpr std::array<IgbtElementShape, kIgbtElementCount> kIgbtElements{{
    {kIgbtNodeEe, kIgbtNodeC, 0, 3, {kIgbtVcrb, kIgbtVee, kIgbtVC}},
    {kIgbtNoNode, kIgbtNodeQs, 3, 4, {kIgbtVcrb, kIgbtVee, kIgbtVbb, kIgbtVvebq}},
    {kIgbtNodeEe, kIgbtNodeBb, 7, 6, {kIgbtVcrb, kIgbtVee, kIgbtVbb, kIgbtVvebq, kIgbtVqs, kIgbtVwbcj}},
    {kIgbtNodeEe, kIgbtNodeE, 13, 5, {kIgbtVcrb, kIgbtVC, kIgbtVee, kIgbtVqs, kIgbtVwbcj}},
    {kIgbtNodeEe, kIgbtNodeE, 18, 3, {kIgbtVdvbcdt, kIgbtVqs, kIgbtVwbcj}},
    {kIgbtNodeBb, kIgbtNodeE, 21, 9,
     {kIgbtVbb, kIgbtVE, kIgbtVG, kIgbtVcrb, kIgbtVC, kIgbtVee, kIgbtVqs, kIgbtVwbcj, kIgbtVdvbcdt}},
    {kIgbtNodeE, kIgbtNodeBb, 30, 2, {kIgbtVE, kIgbtVbb}},
    {kIgbtNoNode, kIgbtNodeWbcj, 32, 2, {kIgbtVbb, kIgbtVE}},
    {kIgbtNoNode, kIgbtNodeVebq, 34, 4, {kIgbtVvebd, kIgbtVC, kIgbtVbb, kIgbtVqs}},
    {kIgbtNoNode, kIgbtNodeVebd, 38, 2, {kIgbtVqs, kIgbtVwbcj}},
    {kIgbtNoNode, kIgbtNodeCrb, 40, 2, {kIgbtVqs, kIgbtVwbcj}},
}};

// The node slot that carries each controlling value.
inline constexpr std::array<std::uint8_t, kIgbtControlCount> kIgbtControlNode{
    kIgbtNodeCrb, kIgbtNodeEe, kIgbtNodeBb, kIgbtNodeVebq, kIgbtNodeVebd, kIgbtNodeE,
    kIgbtNodeQs,  kIgbtNodeC,  kIgbtNodeG,  kIgbtNodeWbcj, kIgbtNodeDvbcdt};

// One matrix addition of a partial derivative: row and column node slots, the
// partial's position, and its sign (+ in the row the current leaves from).
struct IgbtJacobianStamp {
    std::uint8_t row;
    std::uint8_t column;
    std::uint8_t partial;
    std::int8_t sign;
};

constexpr std::array<IgbtJacobianStamp, kIgbtJacobianStampCount> MakeIgbtJacobianStamps() {
    std::array<IgbtJacobianStamp, kIgbtJacobianStampCount> out{};
    unsigned n = 0;
    for (const IgbtElementShape& e : kIgbtElements) {
        for (unsigned k = 0; k < e.count; ++k) {
            const auto column = kIgbtControlNode[e.controls[k]];
            const auto partial = static_cast<std::uint8_t>(e.first + k);
            if (e.from != kIgbtNoNode) out[n++] = {static_cast<std::uint8_t>(e.from), column, partial, 1};
            out[n++] = {static_cast<std::uint8_t>(e.to), column, partial, -1};
        }
    }
    return out;
}

inline constexpr std::array<IgbtJacobianStamp, kIgbtJacobianStampCount> kIgbtJacobianStamps =
    MakeIgbtJacobianStamps();

constexpr bool IgbtShapesFit() {
    unsigned partials = 0, stamps = 0;
    for (const IgbtElementShape& e : kIgbtElements) {
        if (e.first != partials) return false;
        partials += e.count;
        stamps += e.count * (e.from != kIgbtNoNode ? 2u : 1u);
    }
    return partials == kIgbtPartialCount && stamps == kIgbtJacobianStampCount;
}
static_assert(IgbtShapesFit());

} // namespace tarvex
