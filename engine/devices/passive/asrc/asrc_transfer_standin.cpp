// Stand-ins until the behavioural source's frequency tables and Laplace
// transfer land: a table is left as read and no transfer is prepared.
#include "engine/devices/passive/asrc/asrc_device.h"

namespace tarvex {

template <class T> void ASRCconvertFreqTable(CKTcircuit<T>*, ASRCinstance<T>&) {}
template <class T> void ASRCprepareTransfer(CKTcircuit<T>*, ASRCinstance<T>&) {}

#define TARVEX_ASRC_TRANSFER_STANDIN(T)                                                                      \
    template void ASRCconvertFreqTable<T>(CKTcircuit<T>*, ASRCinstance<T>&);                                 \
    template void ASRCprepareTransfer<T>(CKTcircuit<T>*, ASRCinstance<T>&);
TARVEX_ASRC_TRANSFER_STANDIN(solver_traits::Binary64T)
TARVEX_ASRC_TRANSFER_STANDIN(solver_traits::Binary80T)

} // namespace tarvex
