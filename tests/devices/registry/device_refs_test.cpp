/*
 * Follows device calls such as ic(q1) from expression text to a value read out of the device
 * store. Resolving rewrites a term in place, turning its text into a slot index plus instance
 * handle, and flags the matching probe on the instance as requested. Reads then go through the
 * handle, and detaching an instance resets the references that point at it. The fixture supplies
 * one bipolar transistor, one resistor and one device whose labels have no slot, and the typed
 * tests repeat for each number type.
 */
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/bjt/bjt_records.h"
#include "engine/devices/passive/res/res_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/special/tv/tv_device_refs.h"
#include "tests/support/device_store.h"
#include "tests/support/error_text.h"

#include <string>
#include <variant>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// A term list under construction: kinds and values side by side.
template <class T> struct Terms {
    // kinds[i] tells how values[i] is to be read, so both vectors must grow together.
    std::vector<std::int32_t> kinds;
    std::vector<ParamVariant<T>> values;

    void Call(const wchar_t* text) {
        kinds.push_back(kTermDeviceCall);
        values.emplace_back(std::wstring(text));
    }
    void Node(std::uint32_t n) {
        kinds.push_back(kTermNodeVoltage);
        values.emplace_back(n);
    }
    // Valid only once term i is bound; std::get throws while the value still holds text or a node
    // number.
    const DeviceQuantityRef& Ref(std::size_t i) const { return std::get<DeviceQuantityRef>(values[i]); }
};

} // namespace

TEST(DeviceRefs, ExprCallArgsTable) {
    // The argument runs from the opening parenthesis to the first closing one, so a(b)c) gives b.
    // A missing closing parenthesis takes the rest of the text, and no opening one gives an empty
    // result.
    struct Case {
        const wchar_t* text;
        const wchar_t* args;
    } cases[] = {{L"i(vin)", L"vin"}, {L"ic(q1)", L"q1"}, {L"i(vin", L"vin"}, {L"ivin", L""},
                 {L"", L""},          {L"a(b)c)", L"b"},  {L"i()", L""}};
    for (const Case& c : cases)
        EXPECT_EQ(ExprCallArgs(c.text), std::wstring_view(c.args)) << c.text;
}

template <class T> class DeviceReferences : public ::testing::Test {
protected:
    DeviceReferences() {
        q1 = AddNamedInstance(store, store.AddModel(2), L"q1");
        r1 = AddNamedInstance(store, store.AddModel(29), L"r1");
        m1 = AddNamedInstance(store, store.AddModel(40), L"m1");
    }
    // The owner's name only shows up in error messages here. The predicate marks rshort as a
    // dropped device, which lets a call to it resolve although the store holds no such instance.
    void Resolve(Terms<T>& terms, const wchar_t* owner = L"b1") {
        DevRefResolveTerms<T>(terms.kinds, terms.values, owner, store, nullptr,
                              [](std::wstring_view name) { return name == L"rshort"; });
    }
    // Looks the record up on each call because growing the store can move it; don't keep the
    // reference across AddInstance. The cast relies on q1 having been made from a type 2 model.
    BJTinstance<T>& Q1() { return *static_cast<BJTinstance<T>*>(store.InstanceAt(q1)); }

    DeviceTable<T> store;
    InstanceHandle q1, r1, m1;
};
TYPED_TEST_SUITE(DeviceReferences, NumberTypes);

TYPED_TEST(DeviceReferences, QuantityTermsBindToProbeEntries) {
    Terms<TypeParam> terms;
    terms.Node(3);
    terms.Call(L"ic(q1)");
    terms.Call(L"ib(q1)");
    terms.Call(L"i(r1)");
    this->Resolve(terms);
    EXPECT_EQ(terms.kinds, (std::vector<std::int32_t>{kTermNodeVoltage, kTermDeviceQuantity,
                                                      kTermDeviceQuantity, kTermDeviceQuantity}));
    // The first member is the position of the label among the quantities of that device type: ic
    // is 0 and ib is 1 on the transistor, while i is 0 on the resistor.
    EXPECT_EQ(terms.Ref(1), (DeviceQuantityRef{0, this->q1}));
    EXPECT_EQ(terms.Ref(2), (DeviceQuantityRef{1, this->q1}));
    EXPECT_EQ(terms.Ref(3), (DeviceQuantityRef{0, this->r1}));
    EXPECT_TRUE(this->Q1().probes[0].requested);
    EXPECT_TRUE(this->Q1().probes[1].requested);
    EXPECT_FALSE(this->Q1().probes[2].requested);

    // A bound quantity reads the value its slot holds, through the handle.
    this->Q1().probes[1].value = 2.5e-6;
    EXPECT_EQ(DevQuantityValueIn<TypeParam>(terms.values[2], this->store), typename TypeParam::Real(2.5e-6));
    // These go into q1's own model, so it is the storage holding q1 that has to grow.
    for (int k = 0; k < 60; ++k)
        this->store.AddInstance(MakeModelHandle(2, 0)); // moves q1
    EXPECT_EQ(DevQuantityValueIn<TypeParam>(terms.values[2], this->store), typename TypeParam::Real(2.5e-6));
}

TYPED_TEST(DeviceReferences, UnknownNamesAndCurrents) {
    Terms<TypeParam> unknown;
    unknown.Call(L"ic(q1)");
    unknown.Call(L"i(r9)");
    // Terms are handled in order with no rollback: ic(q1) is bound before i(r9) raises. The
    // message quotes the whole call, not just the device name.
    EXPECT_EQ(RaisedBy([&] { this->Resolve(unknown, L"L1"); }), L"L1 calls unknown device named i(r9)");
    EXPECT_EQ(unknown.kinds[0], kTermDeviceQuantity); // terms bound so far stay bound
    EXPECT_EQ(unknown.kinds[1], kTermDeviceCall);

    struct Case {
        const wchar_t* term;
    } cases[] = {{L"ix(q1)"}, {L"IC(q1)"}, {L"i(q1)"}, {L"icc(q1)"}};
    // q1 exists, so it is the label that fails: matching is case-sensitive, covers the whole
    // label, and uses the labels of the device's own type, which is why i works for r1 but not for
    // q1.
    for (const Case& c : cases) {
        Terms<TypeParam> terms;
        terms.Call(c.term);
        EXPECT_EQ(RaisedBy([&] { this->Resolve(terms, L"e1"); }),
                  L"e1: Unknown device current, " + std::wstring(c.term) + L", called");
    }
}

// Labels without a slot (HiSIM-HV) match by text, but nothing could be read or
// flagged: such a reference is refused as not available and nothing is written.
TYPED_TEST(DeviceReferences, SlotlessLabelIsRefused) {
    EXPECT_EQ(DevQuantityIndex<TypeParam>(40, L"ig(m1)", L"b1"), 1);
    const auto* record = reinterpret_cast<const unsigned char*>(this->store.InstanceAt(this->m1));
    // A byte copy of the whole record, sized by its descriptor, so that a write to any field would
    // show in the comparison at the end.
    const std::vector<unsigned char> before(record,
                                            record + DeviceDescriptorTable<TypeParam>()[40]->instanceSize);
    for (const wchar_t* term : {L"ig(m1)", L"id(m1)"}) {
        Terms<TypeParam> terms;
        terms.Call(term);
        EXPECT_EQ(RaisedBy([&] { this->Resolve(terms); }),
                  L"b1: " + std::wstring(term) + L": device current not available");
        EXPECT_EQ(terms.kinds[0], kTermDeviceCall);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), record));
}

TYPED_TEST(DeviceReferences, DroppedDevicesReadZero) {
    Terms<TypeParam> terms;
    terms.Call(L"i(rshort)");
    this->Resolve(terms);
    EXPECT_EQ(terms.kinds[0], kTermDeviceQuantity);
    // The default reference names no instance, and reading it gives 0 instead of raising.
    EXPECT_EQ(terms.Ref(0), DeviceQuantityRef{});
    EXPECT_EQ(DevQuantityValueIn<TypeParam>(terms.values[0], this->store), 0);
}

TYPED_TEST(DeviceReferences, DetachUnbindsOnlyTheRemovedInstance) {
    Terms<TypeParam> terms;
    terms.Call(L"ic(q1)");
    terms.Call(L"i(r1)");
    this->Resolve(terms);
    // A nonzero slot value proves that the later 0 comes from the cleared reference and not from
    // an empty slot; q1 itself is still in the store.
    this->Q1().probes[0].value = 1;
    DevRefDetachTerms<TypeParam>(terms.kinds, terms.values, this->q1);
    EXPECT_EQ(terms.kinds[0], kTermDeviceQuantity);
    EXPECT_EQ(terms.Ref(0), DeviceQuantityRef{});
    EXPECT_EQ(DevQuantityValueIn<TypeParam>(terms.values[0], this->store), 0);
    EXPECT_EQ(terms.Ref(1), (DeviceQuantityRef{0, this->r1}));
}

TYPED_TEST(DeviceReferences, NodeUseLooksAtNodeTermsOnly) {
    Terms<TypeParam> terms;
    terms.Node(4);
    terms.kinds.push_back(kTermDeviceCall);
    terms.values.emplace_back(std::int64_t{7}); // a term bound to branch 7
    EXPECT_TRUE(DevRefTermsUseNode<TypeParam>(terms.kinds, terms.values, 4));
    // The value 7 is present, but under a device call kind, so it must not be taken for node 7.
    EXPECT_FALSE(DevRefTermsUseNode<TypeParam>(terms.kinds, terms.values, 7));
    // A null expression uses no node.
    EXPECT_FALSE(DevRefUsesNode<TypeParam>(nullptr, 4));
}

TYPED_TEST(DeviceReferences, MalformedTermsThrow) {
    Terms<TypeParam> terms;
    terms.kinds.push_back(kTermDeviceCall);
    // An unresolved call must hold text; an integer in its place makes the variant access throw.
    terms.values.emplace_back(std::int64_t{1});
    EXPECT_THROW(this->Resolve(terms), std::bad_variant_access);
    EXPECT_THROW(DevQuantityValueIn<TypeParam>(ParamVariant<TypeParam>(std::wstring(L"x")), this->store),
                 std::bad_variant_access);
}

TYPED_TEST(DeviceReferences, TVSweepsWithoutExpressions) {
    // The answer is 1 with no instance of the type and stays 1 once one without an expression
    // exists.
    EXPECT_EQ(TVDevRefUsesNodeIn<TypeParam>(this->store, 3), 1u);
    AddNamedInstance(this->store, this->store.AddModel(kTVType), L"a1");
    EXPECT_EQ(TVDevRefUsesNodeIn<TypeParam>(this->store, 3), 1u);
    TVDevRefDetachIn<TypeParam>(this->store, this->q1);
}
