// Creation and destruction of a matrix frame and its element pools. Records are
// handed out from pooled blocks (128 x AllocatedSize at first, then 1,024 per
// block) and never freed singly, so device code can keep element addresses for the
// frame's life; the fill-in blocks (the first of 64 x AllocatedSize records, each later
// one as large as all before it together) are described by a chain of list nodes.
#include "engine/sparse/sparse_matrix.h"

#include "engine/core/sized_alloc.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"

#include <algorithm>
#include <atomic>

namespace tarvex {

namespace {

constexpr std::int32_t kMinimumAllocatedSize = 128;
constexpr std::int32_t kElementsPerSize = 128;
constexpr std::int32_t kFillinsPerSize = 64;
constexpr std::int32_t kElementsPerLaterBlock = 1024;
constexpr std::int64_t kLargestFillinBlock = std::int64_t(1) << 24;

std::atomic<std::uint64_t> g_nextFrameSerial{1};

template <class T> MatrixElement<T>* NewBlock(MatrixFrame<T>& frame, std::int64_t records) {
    std::size_t bytes = static_cast<std::size_t>(records) * sizeof(MatrixElement<T>);
    void* block = ReachAlloc(bytes);
    frame.AllocationList.push_back({block, bytes});
    return static_cast<MatrixElement<T>*>(block);
}

} // namespace

template <class T> MatrixFrame<T>* spCreate(SparseState<T>&, std::int32_t size, std::int32_t complex) {
    if (size < 0) RaiseInternalError(145);
    auto* frame = new MatrixFrame<T>();
    frame->Serial = g_nextFrameSerial.fetch_add(1);
    std::int32_t allocated = std::max(size, kMinimumAllocatedSize);
    frame->AllocatedSize = frame->AllocatedExtSize = allocated;
    frame->Size = frame->ExtSize = size;
    frame->Complex = frame->PreviousMatrixWasComplex = complex;
    frame->NeedsOrdering = 1;
    frame->RelThreshold = 0.001;
    frame->AbsThreshold = 0.0;

    std::size_t slots = static_cast<std::size_t>(allocated) + 1;
    frame->Diag.assign(slots, nullptr);
    frame->FirstInCol.assign(slots, nullptr);
    frame->FirstInRow.assign(slots, nullptr);
    frame->ColFinger.assign(slots, nullptr);
    frame->RowFinger.assign(slots, nullptr);
    frame->IntToExtColMap.resize(slots);
    frame->IntToExtRowMap.resize(slots);
    for (std::size_t i = 0; i < slots; ++i)
        frame->IntToExtColMap[i] = frame->IntToExtRowMap[i] = static_cast<std::int32_t>(i);
    frame->ExtToIntColMap.assign(slots, -1);
    frame->ExtToIntRowMap.assign(slots, -1);
    frame->ExtToIntColMap[0] = frame->ExtToIntRowMap[0] = 0;

    std::int64_t elementCount = std::int64_t(kElementsPerSize) * allocated;
    frame->NextAvailElement = NewBlock(*frame, elementCount);
    frame->ElementsRemaining = static_cast<std::int32_t>(elementCount);

    std::int64_t fillinCount = std::int64_t(kFillinsPerSize) * allocated;
    frame->NextAvailFillin = NewBlock(*frame, fillinCount);
    frame->FillinsRemaining = static_cast<std::int32_t>(fillinCount);
    auto* node = new FillinListNode<T>{frame->NextAvailFillin, frame->FillinsRemaining, nullptr};
    frame->FillinNodes.push_back(node);
    frame->FirstFillinListNode = frame->LastFillinListNode = node;
    return frame;
}

template <class T> void spDestroy(MatrixFrame<T>* frame) {
    if (!frame) return;
    SizedFree(frame->SortedElements);
    frame->SortedElements = nullptr;
    frame->SortedElementCount = 0;
    for (FillinListNode<T>* node : frame->FillinNodes) delete node;
    for (const ElementBlock& block : frame->AllocationList) ReachFree(block.Records, block.Bytes);
    delete frame;
}

template <class T> MatrixElement<T>* GetElementRecord(MatrixFrame<T>& frame) {
    frame.SortedElementCount = 0;
    if (frame.ElementsRemaining == 0) {
        frame.NextAvailElement = NewBlock(frame, kElementsPerLaterBlock);
        frame.ElementsRemaining = kElementsPerLaterBlock;
    }
    --frame.ElementsRemaining;
    return frame.NextAvailElement++;
}

// A used-up fill-in block is followed by the next one of the list (kept from before
// the last spStripFills) or by a new block as large as all earlier ones together, so
// that every fill-in lies in a fill-in block: spStripFills then removes all of them
// and Fillins stays the number of entries that elimination created.
template <class T> MatrixElement<T>* GetFillinRecord(MatrixFrame<T>& frame) {
    frame.SortedElementCount = 0;
    if (frame.FillinsRemaining == 0) {
        FillinListNode<T>* node = frame.LastFillinListNode->Next;
        if (!node) {
            std::int64_t records = 0;
            for (const FillinListNode<T>* n : frame.FillinNodes) records += n->NumberOfFillinsInList;
            records = std::clamp<std::int64_t>(records, kElementsPerLaterBlock, kLargestFillinBlock);
            node = new FillinListNode<T>{NewBlock(frame, records), static_cast<std::int32_t>(records), nullptr};
            frame.FillinNodes.push_back(node);
            frame.LastFillinListNode->Next = node;
        }
        frame.LastFillinListNode = node;
        frame.NextAvailFillin = node->FillinList;
        frame.FillinsRemaining = node->NumberOfFillinsInList;
    }
    --frame.FillinsRemaining;
    return frame.NextAvailFillin++;
}

template <class T> void GetFillinRecords(MatrixFrame<T>& frame, std::size_t count, MatrixElement<T>** out) {
    while (count > 0) {
        // The first of a run comes as a single record does, opening a block when one
        // is used up; the rest of the run is taken from that block at once.
        *out++ = GetFillinRecord(frame);
        --count;
        const std::size_t run = std::min<std::size_t>(count, static_cast<std::size_t>(frame.FillinsRemaining));
        for (std::size_t k = 0; k < run; ++k) out[k] = frame.NextAvailFillin + k;
        frame.NextAvailFillin += run;
        frame.FillinsRemaining -= static_cast<std::int32_t>(run);
        out += run;
        count -= run;
    }
}

template <class T> void spSingularLocation(const MatrixFrame<T>& frame, std::int32_t* row, std::int32_t* col) {
    bool singular = frame.Error == 8;
    *row = singular ? frame.SingularRow : 0;
    *col = singular ? frame.SingularCol : 0;
}

#define TARVEX_SPARSE_FRAME(T)                                                                               \
    template MatrixFrame<T>* spCreate(SparseState<T>&, std::int32_t, std::int32_t);                        \
    template void spDestroy(MatrixFrame<T>*);                                                                \
    template MatrixElement<T>* GetElementRecord(MatrixFrame<T>&);                                            \
    template MatrixElement<T>* GetFillinRecord(MatrixFrame<T>&);                                             \
    template void GetFillinRecords(MatrixFrame<T>&, std::size_t, MatrixElement<T>**);                        \
    template void spSingularLocation(const MatrixFrame<T>&, std::int32_t*, std::int32_t*);
TARVEX_SPARSE_FRAME(solver_traits::Binary64T)
TARVEX_SPARSE_FRAME(solver_traits::Binary80T)

} // namespace tarvex
