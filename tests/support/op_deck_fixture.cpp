/*
 * Runs a deck with OPan called from a probe callback, which copies the voltage of each voltage
 * node into volts, then calls the optional hook and returns OPan's own code.
 */
#include "tests/support/op_deck_fixture.h"

#include "engine/analysis/operating_point.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "tests/support/analysis_probe.h"

namespace tarvex::test_support {

void KeepNodeVoltages(CKTcircuit<B64>* ckt, std::map<std::wstring, double>& volts) {
    // A node whose number lies past the end of CKTrhsOld is left out, not read.
    for (const CKTnode<B64>& n : ckt->CKTnodes)
        if (n.Kind() == kNodeKindVoltage && n.number < ckt->CKTrhsOld.size())
            volts[n.name] = ckt->CKTrhsOld[n.number];
}

int OpDeckFixture::RunOp(const std::string& text, const std::function<void(CKTcircuit<B64>*)>& after) {
    WithOpAnalysis probe([&](CKTcircuit<B64>* ckt) {
        const std::uint32_t code = OPan(ckt);
        KeepNodeVoltages(ckt, volts);
        if (after) after(ckt);
        return code;
    });
    return RunText(text);
}

} // namespace tarvex::test_support
