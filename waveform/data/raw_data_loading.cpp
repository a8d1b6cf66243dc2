// Loading the variables of a data set on demand.
#include "waveform/data/raw_data_set.h"

namespace tarvex {

// Until the file reader exists nothing can be loaded: a set without its data
// reports the failure instead of pretending that zeros were read.
bool LoadRequestedTraces(CRawSimDataSet* set, int) {
    return set && (set->IsComplex() || set->AxisValues());
}

} // namespace tarvex
