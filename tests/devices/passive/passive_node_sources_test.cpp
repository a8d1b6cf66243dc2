// The element named as driving current into a node: an independent current
// source that drives one comes first; one that does not (an r= source, a zero
// current) or one without a name passes the question on, to the VCCS, the
// behavioural current sources and then the CCCS; removed instances are skipped.
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/cccs/cccs_device.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/passive_node_sources.h"
#include "engine/devices/passive/vccs/vccs_device.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using tarvex::test_support::PassiveCircuit;

namespace {

template <class T> using CurrentSourceAt = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(CurrentSourceAt, test_support::NumberTypes);

template <class T> struct NodeSourceCircuit : PassiveCircuit<T> {
    ISRCinstance<T>& Current(const wchar_t* name, const wchar_t* a, const wchar_t* b, double dc) {
        auto& i = static_cast<ISRCinstance<T>&>(*this->Element(25, L"i", name, a, b));
        i.dc = static_cast<typename T::Real>(dc);
        i.dcGiven = true;
        return i;
    }
    CCCSinstance<T>& Cccs(const wchar_t* name, const wchar_t* a, const wchar_t* b) {
        return static_cast<CCCSinstance<T>&>(*this->Element(kCccsType, L"f", name, a, b));
    }
    VCCSinstance<T>& Vccs(const wchar_t* name, const wchar_t* a, const wchar_t* b) {
        return static_cast<VCCSinstance<T>&>(*this->Element(kVccsType, L"g", name, a, b));
    }
    ASRCinstance<T>& Behavioural(const wchar_t* name, const wchar_t* a, const wchar_t* b, std::int32_t kind) {
        auto& source = static_cast<ASRCinstance<T>&>(*this->Element(kBehavioralSourceType, L"b", name, a, b));
        source.kind = kind;
        return source;
    }
    std::wstring At(const wchar_t* node) {
        return CurrentSourceAtNode(this->ckt, static_cast<std::uint32_t>(this->Node(node)));
    }
};

} // namespace

TYPED_TEST(CurrentSourceAt, AsksTheKindsInOrder) {
    NodeSourceCircuit<TypeParam> c;
    c.Cccs(L"f1", L"a", L"0");
    c.Current(L"i1", L"0", L"a", 1e-3); // made after f1, still asked first
    c.Cccs(L"f2", L"b", L"0");
    c.Current(L"i2", L"b", L"0", 1e-3).resistanceGiven = true; // a resistor: drives nothing
    c.Current(L"i3", L"c", L"0", 1e-3).resistanceGiven = true;
    c.Current(L"", L"d", L"0", 1e-3); // drives, but has no name to give
    c.Cccs(L"f4", L"0", L"d");        // second terminal
    c.Current(L"i5", L"e", L"0", 0);  // no current
    c.Cccs(L"f5a", L"e", L"0").owner = kRemovedOwner;
    c.Cccs(L"f5b", L"0", L"e");
    c.Cccs(L"f6", L"g", L"0");
    c.Behavioural(L"b6v", L"g", L"0", kAsrcVoltage); // a voltage source drives no current
    c.Behavioural(L"b6", L"0", L"g", kAsrcCurrent);
    c.Cccs(L"f7", L"h", L"0");
    c.Behavioural(L"b7", L"h", L"0", kAsrcCurrent);
    c.Vccs(L"g7", L"0", L"h"); // made last, asked before the behavioural source and the F

    struct Case {
        const wchar_t* node;
        const wchar_t* name;
    };
    for (const Case& k : {Case{L"a", L"i1"}, Case{L"b", L"f2"}, Case{L"c", L""}, Case{L"d", L"f4"},
                          Case{L"e", L"f5b"}, Case{L"g", L"b6"}, Case{L"h", L"g7"},
                          Case{L"0", L"i1"}})
        EXPECT_EQ(c.At(k.node), k.name) << std::wstring(k.node);
    EXPECT_EQ(CCCSnameAtNode(c.ckt, static_cast<std::uint32_t>(c.Node(L"c"))), L"");
}
