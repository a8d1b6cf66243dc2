// One copy of a pass's resolved .param table per pass, with the temperature as
// one more parameter, so that a measurement can name it like any other.
#include "engine/control/meas_param_tables.h"

#include "engine/netlist/solver_globals.h"

namespace tarvex {

void ParamTableWithTemp(const std::vector<ParamTableElement>& table, SolverGlobalsCommon& common,
                        double temp) {
    std::vector<ParamTableElement>& copy = common.measParamTables.emplace_back();
    copy.reserve(table.size() + 1);
    copy.assign(table.begin(), table.end());
    ParamTableElement& entry = copy.emplace_back();
    entry.name = L"temp";
    entry.value = temp;
}

} // namespace tarvex
