/*
 * Checks the per-type device descriptors for both number types and the functions that dispatch
 * through them. Expected terminals and labels sit in kTypeRows, indexed by device type number,
 * which is also the index into DeviceDescriptorTable. Further tests cover which load slots may be
 * filled, one shared table under concurrent calls, the name and letter of a type, and parameter
 * setting through a model record. The accept and branch test installs a patched table whose
 * recorders append to g_calls, so that list is cleared before each call under test.
 */
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_kind_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_work.h"
#include "tests/support/device_store.h"
#include "tests/support/patched_descriptors.h"
#include "tests/support/run_state.h"

#include <algorithm>
#include <array>
#include <string>
#include <thread>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

// Per device type: terminals, probe labels (a star: label without a slot), leg
// current labels and leg voltage labels, without their "({:s})" tail.
struct TypeRow {
    std::uint32_t terminals;
    const char* probes;
    const char* legCurrents;
    const char* legVoltages;
};

// Order matters: row t is compared with descriptor t of both tables, so a row inserted here shifts
// each later expectation. Row 29 is RES, for example, and the setter test below fetches its
// descriptor as index 29.
const TypeRow kTypeRows[45] = {
    {3, "", "", ""},                                      // URC
    {2, "I", "I", "V"},                                   // ASRC
    {4, "Ic Ib Is Ie", "Ic Ib Is Ie", "Vce Vbe Vse"},     // BJT
    {4, "Ic Ib Is Ie", "Ic Ib Is Ie", "Vce Vbe Vse"},     // VBIC
    {4, "Ic Ib Is Ie", "Ic Ib Is Ie", "Vce Vbe Vse"},     // MEX504
    {4, "Id Ig Ib Is", "Id Ig Ib Is", "Vds Vgs Vbs"},     // B1
    {4, "Id Ig Ib Is", "Id Ig Ib Is", "Vds Vgs Vbs"},     // B2
    {4, "Id Ig Ib Is", "Id Ig Ib Is", "Vds Vgs Vbs"},     // BSIM3
    {4, "Id Ig Ib Is", "Id Ig Ib Is", "Vds Vgs Vbs"},     // BSIM4
    {7, "Id Ig Ib Is", "Id Ig Ib Is", "Vds Vgs Vbs"},     // B3SOI
    {4, "Id Ig Ib Is", "Id Ig Ib Is", "Vds Vgs Vbs"},     // EKV
    {4, "Id Ig Ib Is", "Id Ig Ib Is", "Vds Vgs Vbs"},     // MOS1
    {4, "Id Ig Ib Is", "Id Ig Ib Is", "Vds Vgs Vbs"},     // MOS2
    {4, "Id Ig Ib Is", "Id Ig Ib Is", "Vds Vgs Vbs"},     // MOS3
    {4, "Id Ig Ib Is", "Id Ig Ib Is", "Vds Vgs Vbs"},     // MOS6
    {3, "Id Ig Is", "Id Ig Is", "Vds Vgs"},               // VDMOS1
    {2, "I", "I", "V"},                                   // CAP
    {2, "I", "I", "V"},                                   // NLC
    {2, "I", "I", "V"},                                   // CCCS
    {2, "I", "I", "V"},                                   // CCVS
    {2, "I", "I", "V"},                                   // CSW
    {2, "I", "I", "V"},                                   // DIO
    {2, "I", "I", "V"},                                   // FND
    {2, "I", "I", "V"},                                   // IND
    {0, "", "", ""},                                      // MUT
    {2, "I", "I", "V"},                                   // ISRC
    {3, "Id Ig Is", "Id Ig Is", "Vds Vgs"},               // JFET
    {4, "", "Ia Ib Ic Id", ""},                           // LTRA
    {3, "Id Ig Is", "Id Ig Is", "Vds Vgs"},               // MES
    {2, "I", "I", "V"},                                   // RES
    {4, "I", "I", "V"},                                   // SW
    {4, "I", "I", "V"},                                   // SW2
    {4, "", "Ia Ib Ic Id", "V1 V2"},                      // TRA
    {4, "I", "I", "V"},                                   // VCCS
    {4, "I", "I", "V"},                                   // VCVS
    {2, "I", "I", "V"},                                   // VSRC
    {8, "I8 I7 I6 I2 I1", "I8 I7 I6 I2 I1", "- V7 V6 V2"},  // TV
    {4, "", "Ia Ib Ic Id", "V1 V2"},                      // TXL
    {4, "", "Ia Ib Ic Id", "V1 V2"},                      // CPL
    {32, "", "", ""},                                     // COSIM
    {4, "Id* Ig* Ib* Is*", "Id Ig Ib Is", "Vds Vgs Vbs"}, // HSMHV
    {0, "", "", ""},                                      // Machine
    {3, "Id Ig Is", "Id Ig Is", "Vds Vgs"},               // IGBT
    {5, "Io Ip In", "Io Ip In", "Vpn Von"},               // ODEV
    {2, "I", "I", "V"},                                   // SPECT
};

// The terminating zero acts as one more separator, so the last word is stored before the loop
// ends. Runs of spaces add nothing, and an empty text gives an empty list. Each char is widened by
// itself, which is enough for the ASCII labels above.
std::vector<std::wstring> Words(const char* text) {
    std::vector<std::wstring> words;
    std::wstring word;
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*p == '\0') break;
        } else {
            word.push_back(static_cast<wchar_t>(*p));
        }
    }
    return words;
}

// Lets labels be compared by content when either may be null, since building a std::wstring from a
// null pointer is undefined. A missing label becomes a marker text that equals no label expected
// here.
std::wstring Text(const wchar_t* s) {
    return s ? std::wstring(s) : std::wstring(L"(null)");
}

// Which device types' accept and branch operations ran, in order.
std::vector<int> g_calls;
// Type is a template argument because the descriptor slot is filled with a plain function address,
// which cannot carry captured state. Each instantiation knows which type it stands for.
template <class T, int Type> void RecordAccept(CKTcircuit<T>*) {
    g_calls.push_back(Type);
}
// Branch is the fixed answer: 0 lets the lookup go on to the next type, any other value ends it.
template <class T, int Type, std::uint32_t Branch>
std::uint32_t RecordBranch(CKTcircuit<T>*, const wchar_t*, std::size_t) {
    g_calls.push_back(Type);
    return Branch;
}

} // namespace

TEST(DeviceDescriptorTable, BothTablesDescribeEveryType) {
    const auto& t64 = DeviceDescriptorTable<B64>();
    const auto& t80 = DeviceDescriptorTable<B80>();
    ASSERT_EQ(t64.size(), 45u);
    ASSERT_EQ(t80.size(), 45u);
    EXPECT_EQ(t64.capacity(), 45u);
    for (std::size_t t = 0; t < 45; ++t) {
        SCOPED_TRACE(t);
        const DeviceDescriptor<B64>& a = *t64[t];
        const DeviceDescriptor<B80>& b = *t80[t];
        const TypeRow& row = kTypeRows[t];
        EXPECT_EQ(a.terminalCount, row.terminals);
        EXPECT_EQ(b.terminalCount, row.terminals);
        EXPECT_EQ(a.instanceParamCount, b.instanceParamCount);
        EXPECT_EQ(a.modelParamCount, b.modelParamCount);
        // Comparing two booleans checks both directions: no rows means a null pointer, and a null
        // pointer means no rows.
        EXPECT_EQ(a.instanceParamCount == 0, a.instanceParams == nullptr);
        EXPECT_EQ(a.modelParamCount == 0, a.modelParams == nullptr);
        EXPECT_EQ(a.instanceParams, b.instanceParams); // one shared row table
        EXPECT_EQ(a.modelParams, b.modelParams);

        std::vector<std::wstring> probes = Words(row.probes);
        // All five slots are checked, not just the listed ones. For RES only slot 0 is listed, so
        // slots 1 to 4 must have no label and no place.
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(Text(a.probes[k].label), Text(b.probes[k].label));
            EXPECT_EQ(a.probes[k].place == kNoProbePlace, b.probes[k].place == kNoProbePlace);
            if (k < probes.size()) {
                // The star is a mark of the expectation table and is cut off before comparing:
                // "Id*" expects the label "Id({:s})" and no place in the instance record.
                bool slotless = probes[k].back() == L'*';
                std::wstring name = slotless ? probes[k].substr(0, probes[k].size() - 1) : probes[k];
                EXPECT_EQ(Text(a.probes[k].label), name + L"({:s})");
                EXPECT_EQ(a.probes[k].place == kNoProbePlace, slotless);
                if (!slotless) {
                    // The place is a byte offset into the instance record. With + 1 on the right,
                    // the strict comparison still allows a slot that ends exactly at the end of
                    // the record. Each number type is checked against its own slot and record
                    // size.
                    EXPECT_LT(a.probes[k].place + sizeof(ProbeSlot<B64>), a.instanceSize + 1);
                    EXPECT_LT(b.probes[k].place + sizeof(ProbeSlot<B80>), b.instanceSize + 1);
                }
            } else {
                EXPECT_EQ(a.probes[k].label, nullptr);
                EXPECT_EQ(a.probes[k].place, kNoProbePlace);
            }
        }
        std::vector<std::wstring> currents = Words(row.legCurrents);
        // A "-" is kept as a word so that later labels stay on their legs: in "- V7 V6 V2" leg 0
        // has no voltage, leg 1 has V7, and leg 4, past the end, again has none.
        std::vector<std::wstring> voltages = Words(row.legVoltages);
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(Text(a.legs[k].currentLabel), Text(b.legs[k].currentLabel));
            EXPECT_EQ(Text(a.legs[k].voltageLabel), Text(b.legs[k].voltageLabel));
            EXPECT_EQ(Text(a.legs[k].currentLabel),
                      k < currents.size() ? currents[k] + L"({:s})" : L"(null)");
            // "-": the leg has no voltage.
            EXPECT_EQ(Text(a.legs[k].voltageLabel),
                      k < voltages.size() && voltages[k] != L"-" ? voltages[k] + L"({:s})" : L"(null)");
        }
        EXPECT_GT(a.instanceSize, 0u);
        EXPECT_GT(a.modelSize, 0u);
    }
}

// Which load slot a type may carry is decided by the two load lists: a serial
// type has serialLoad and no load, a parallel type no serialLoad.
TEST(DeviceDescriptorTable, LoadSlotsFollowTheLoadLists) {
    const auto& table = DeviceDescriptorTable<B64>();
    for (std::int32_t t = 0; t < 45; ++t) {
        bool serial = std::find(SerialLoadTypes.begin(), SerialLoadTypes.end(), t) != SerialLoadTypes.end();
        bool parallel =
            std::find(ParallelLoadTypes.begin(), ParallelLoadTypes.end(), t) != ParallelLoadTypes.end();
        EXPECT_FALSE(serial && parallel) << t;
        // Only absence is checked: a type in neither list must have both slots null, while a
        // listed type with an empty slot does not fail here.
        if (!serial) {
            EXPECT_EQ(table[t]->serialLoad, nullptr) << t;
        }
        if (!parallel) {
            EXPECT_EQ(table[t]->load, nullptr) << t;
        }
        EXPECT_EQ(table[t]->setInstanceParam == nullptr,
                  DeviceDescriptorTable<B80>()[t]->setInstanceParam == nullptr);
    }
}

TEST(DeviceDescriptorTable, ConcurrentFirstCallsShareOneTable) {
    // Each thread writes its own element and both are joined before the reads, so the array needs
    // no lock. Addresses are compared because equal contents would not prove that there is one
    // table.
    const void* seen[2] = {};
    std::thread a([&] { seen[0] = &DeviceDescriptorTable<B80>(); });
    std::thread b([&] { seen[1] = &DeviceDescriptorTable<B80>(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &DeviceDescriptorTable<B80>());
}

// A type without a model-parameter setter answers 5 without touching the circuit.
TEST(DeviceDescriptorTable, ModelParameterWithoutSetterGivesFive) {
    constexpr std::uint32_t kAnyModelParamId = 101; // a model id of some device type
    DeviceTable<B64> store;
    for (std::int32_t t : {1, 17, 23, 35, 43, 44}) {
        ModelHandle h = store.AddModel(t);
        ParamVariant<B64> value = 1.5;
        if (DeviceDescriptorTable<B64>()[t]->setModelParam == nullptr) {
            EXPECT_EQ(DEVcallTypeOp6<B64>(nullptr, store.ModelAt(h), kAnyModelParamId, &value), 5u) << t;
        }
    }
}

// Types 45 and 0xFFFFFFFF lie past the last type and give an empty name and letter 0. The letter
// alone does not tell an unknown type, because type 41 has a name and also letter 0.
TEST(DeviceKindTable, EveryTypeHasItsOwnRow) {
    struct KindCase {
        std::uint32_t type;
        const wchar_t* name;
        std::uint32_t letter;
    } cases[] = {
        {0, L"URC", L'U'},
        {2, L"BJT", L'Q'},
        {22, L"Fowler-Nordheim Diode", L'D'},
        {24, L"mutual", L'K'},
        {36, L"Corvane Proprietary SPICE devices", L'A'},
        {39, L"COSIM", 0xC5},
        {40, L"HiSIMHV", L'M'},
        {41, L"Machine", 0},
        {42, L"IGBT", L'Z'},
        {43, L"ODEV", 0xD6},
        {44, L"Spect", L'@'},
        {45, L"", 0},
        {0xFFFFFFFFu, L"", 0},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(std::wstring(DEVtypeName(c.type)), c.name) << c.type;
        EXPECT_EQ(DEVtypeLetter(c.type), c.letter) << c.type;
    }
    // u starts after t, so each of the 990 pairs is compared once. No name may be empty, as the
    // empty name is the answer for a number out of range.
    for (std::uint32_t t = 0; t < 45; ++t) {
        for (std::uint32_t u = t + 1; u < 45; ++u)
            EXPECT_NE(std::wstring(DEVtypeName(t)), DEVtypeName(u));
        EXPECT_NE(std::wstring(DEVtypeName(t)), L"");
    }
}

// The accept pass asks every type, models or not; the branch lookup asks only
// the types that have a model, in type order, and the first nonzero answer wins.
TEST(DeviceDescriptorTable, AcceptAsksEveryTypeAndBranchLookupOnlyTypesWithModels) {
    TestState<B64> state;
    CKTcircuit<B64>* ckt = state.OpenParse();
    DeviceTable<B64>& store = CircuitDevices(ckt);
    // Types 0, 23 and 44 get no model, so their accept calls below show that models do not matter
    // to that pass.
    AddNamedModel(store, 19, L"h");
    AddNamedModel(store, 34, L"e");
    AddNamedModel(store, 35, L"v");
    PatchedDescriptorTable<B64> table;
    // Both operations are cleared for every type first, so that only the recorders set below can
    // answer.
    for (std::size_t t = 0; t < table.size(); ++t) {
        table[t].accept = nullptr;
        table[t].findBranch = nullptr;
    }
    table[0].accept = &RecordAccept<B64, 0>;
    table[23].accept = &RecordAccept<B64, 23>;
    table[44].accept = &RecordAccept<B64, 44>;
    table[19].findBranch = &RecordBranch<B64, 19, 0>;
    table[23].findBranch = &RecordBranch<B64, 23, 5>; // no inductor model: never asked
    table[34].findBranch = &RecordBranch<B64, 34, 7>;
    table[35].findBranch = &RecordBranch<B64, 35, 9>; // after the first answer: never asked
    table.Install();

    g_calls.clear();
    CKTaccept(ckt);
    EXPECT_EQ(g_calls, (std::vector<int>{0, 23, 44}));
    g_calls.clear();
    // Type 19 answers 0 and the search goes on; type 34 answers 7 and ends it. Type 23 is passed
    // over for want of a model, although its recorder would have answered 5.
    EXPECT_EQ(CKTfndBranch(ckt, L"x1"), 7);
    EXPECT_EQ(g_calls, (std::vector<int>{19, 34}));
}

// The model-parameter dispatch takes the type from the model record and hands
// back the setter's own code: 0 for a row of the type's table, 5 for an id the
// setter does not handle.
TEST(DeviceDescriptorTable, ModelParameterReachesTheSetterOfTheModelsType) {
    TestState<B64> state;
    CKTcircuit<B64>* ckt = state.OpenParse();
    DeviceTable<B64>& store = CircuitDevices(ckt);
    const DeviceDescriptor<B64>& res = *DeviceDescriptorTable<B64>()[29];
    ASSERT_NE(res.setModelParam, nullptr);
    // unused ends one above the largest id, so no row can hold it: ids 4, 9, 6 would give 5, then
    // 10, then 10.
    std::uint32_t rsh = 0;
    std::uint32_t unused = 0;
    for (std::uint64_t k = 0; k < res.modelParamCount; ++k) {
        if (std::wstring(res.modelParams[k].name) == L"rsh") rsh = res.modelParams[k].id;
        unused = std::max(unused, res.modelParams[k].id + 1);
    }
    // The dispatch below is given no type number, so only the type 29 kept in this record can lead
    // it to the setter.
    GENmodel* model = store.ModelAt(AddNamedModel(store, 29, L"rm"));
    ParamVariant<B64> value = 2.5;
    EXPECT_EQ(DEVcallTypeOp6<B64>(ckt, model, rsh, &value), 0u);
    // Set again so that both calls start from the same value, whatever the first one did through
    // the pointer.
    value = 2.5;
    EXPECT_EQ(DEVcallTypeOp6<B64>(ckt, model, unused, &value), 5u);
}
