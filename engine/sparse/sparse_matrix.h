// The sparse matrix of one circuit and the operations on it. Rows and columns are
// known outside by external numbers (equation numbers from 1; 0 is ground) and
// inside by internal numbers 1..Size that pivoting permutes. Every element sits on
// one column list and, once RowsLinked, one row list, both sorted. After a
// factorisation the diagonal holds reciprocal pivots, L lies below it (unscaled)
// and the unit upper factor U, already divided by its row's pivot, to its right.
#pragma once

#include "engine/sparse/reach_region.h"
#include "engine/sparse/sparse_state_fwd.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> struct MatrixElement {
    typename T::Real Real; // device code keeps this field's address
    typename T::Real Imag; // the value right after Real: complex stamps add here
    std::int32_t Row;
    std::int32_t Col; // valid once the row lists exist
    MatrixElement* NextInRow;
    MatrixElement* NextInCol;
};

template <class T> struct FillinListNode {
    MatrixElement<T>* FillinList;
    std::int32_t NumberOfFillinsInList;
    FillinListNode* Next;
};

// One pooled block of element records (inside the reach region when it fits).
struct ElementBlock {
    void* Records;
    std::size_t Bytes;
};

template <class T> struct MatrixFrame {
    using Real = typename T::Real;
    using Element = MatrixElement<T>;

    MatrixFrame() = default;
    MatrixFrame(const MatrixFrame&) = delete;
    MatrixFrame& operator=(const MatrixFrame&) = delete;

    Real AbsThreshold = 0;
    std::int32_t AllocatedSize = 0;
    std::int32_t AllocatedExtSize = 0;
    std::int32_t Complex = 0;
    std::int32_t CurrentSize = 0;
    std::vector<Element*> Diag;
    std::int32_t Elements = 0;
    std::int32_t Error = 0; // 0 success, 8 singular
    std::int32_t ExtSize = 0;
    std::vector<std::int32_t> ExtToIntColMap;
    std::vector<std::int32_t> ExtToIntRowMap;
    std::int32_t Factored = 0;
    std::int32_t Fillins = 0;
    std::vector<Element*> FirstInCol;
    std::vector<Element*> FirstInRow;
    ReachArray<Real> Intermediate; // the real solve's work vector, reached by generated code
    std::vector<std::array<Real, 2>> ComplexIntermediate;
    std::vector<Element*> ScatterPointers;
    std::int32_t InternalVectorsAllocated = 0;
    std::vector<std::int32_t> IntToExtColMap;
    std::vector<std::int32_t> IntToExtRowMap;
    std::vector<std::int32_t> MarkowitzRow;
    std::vector<std::int32_t> MarkowitzCol;
    std::vector<std::int32_t> MarkowitzProd; // Size + 3 slots: step - 1 and Size + 1 are sentinels
    // Per block of kProductBlock positions of MarkowitzProd, a number not above any
    // product in the block (made exact where a search reads a block through), so that
    // the searches pass over the blocks whose products cannot pass their test.
    std::vector<std::int32_t> ProductBlockLow;
    std::int32_t MaxRowCountInLowerTri = 0;
    std::int32_t NeedsOrdering = 0;
    // Set by the Newton iteration while it reorders before every factorisation:
    // each order serves one solve, so no operation lists or code are made for it.
    std::int32_t OrderServesOneSolve = 0;
    std::int32_t NumberOfInterchangesIsOdd = 0;
    std::int32_t CompiledCurrent = 0;
    std::int32_t PivotsOriginalCol = 0;
    std::int32_t PivotsOriginalRow = 0;
    std::int32_t PreviousMatrixWasComplex = 0;
    Real RelThreshold = 0;
    // The nonzero candidates the absolute threshold turned away in the last
    // ordering: with none, any lower threshold would have chosen alike.
    mutable std::int32_t AbsThresholdTurnedAway = 0;
    std::int32_t Reordered = 0;
    std::int32_t RowsLinked = 0;
    std::int32_t SingularCol = 0;
    std::int32_t SingularRow = 0;
    std::int32_t Singletons = 0;
    std::int32_t Size = 0;
    Element TrashCan{};
    std::vector<FillinListNode<T>*> FillinNodes;
    std::vector<ElementBlock> AllocationList;
    Element* NextAvailElement = nullptr;
    std::int32_t ElementsRemaining = 0;
    Element* NextAvailFillin = nullptr;
    std::int32_t FillinsRemaining = 0;
    FillinListNode<T>* FirstFillinListNode = nullptr;
    FillinListNode<T>* LastFillinListNode = nullptr;
    std::int32_t SortedElementCount = 0;
    Element** SortedElements = nullptr; // size-prefixed block, highest address first
    // Per entry of SortedElements, how many records from it on lie next to each other
    // in memory, each one below the one before (at least 1).
    std::vector<std::int32_t> SortedRunLengths;
    std::uint64_t Serial = 0;           // process-unique identity, for the compiled sequences
    // Counts the operations that may change the row lists (their linking, new
    // elements and fill-ins, orderings and exchanges, stripped fill-ins, deleted
    // rows, growth): with Serial it tells a table made from the lists whether it
    // still stands.
    std::uint64_t RowListChanges = 0;
    // While an ordering runs (ActiveStep > 0): per column and per row, the link after
    // the last element outside the active submatrix (row, or column, below ActiveStep),
    // so that walks into the active part and exchanges skip the factored part.
    std::int32_t ActiveStep = 0;
    std::vector<Element**> ActiveColLink;
    std::vector<Element**> ActiveRowLink;
    // Set while an ordering's exchanges have left the factored part behind: the
    // places of the elements there are settled and their lists sorted only when the
    // ordering ends.
    std::uint8_t FactoredPartBehind = 0;
    // Per column and per row, null or an element on that list (the one last reached
    // there), where a walk to a later position may start instead of at the list's
    // head: lookups and exchanges tend to move down a long list step by step.
    std::vector<Element*> ColFinger;
    std::vector<Element*> RowFinger;
};

// Frame (creation, pools, singular location).
template <class T> MatrixFrame<T>* spCreate(SparseState<T>& g, std::int32_t size, std::int32_t complex);
template <class T> void spDestroy(MatrixFrame<T>* frame);
template <class T> MatrixElement<T>* GetElementRecord(MatrixFrame<T>& frame);
template <class T> MatrixElement<T>* GetFillinRecord(MatrixFrame<T>& frame);
// `count` fill-in records into `out`, the ones as many calls of GetFillinRecord take.
template <class T> void GetFillinRecords(MatrixFrame<T>& frame, std::size_t count, MatrixElement<T>** out);
template <class T> void spSingularLocation(const MatrixFrame<T>& frame, std::int32_t* row, std::int32_t* col);

// Building.
template <class T> typename T::Real* spGetElement(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col);
template <class T>
MatrixElement<T>* spcFindElementInCol(MatrixFrame<T>& frame, MatrixElement<T>** link, std::int32_t row,
                                      std::int32_t col, bool create);
template <class T>
MatrixElement<T>* spcCreateElement(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col,
                                   MatrixElement<T>** link, bool fillin);
template <class T> void spcLinkRows(MatrixFrame<T>& frame);
template <class T> void EnlargeMatrix(MatrixFrame<T>& frame, std::int32_t newSize);
template <class T> MatrixElement<T>* spFindElement(const MatrixFrame<T>& frame, std::int32_t row, std::int32_t col);
// Whether some element was placed in the row or column of the external number
// (an equation that no device stamps has no row of the matrix; ground has none).
template <class T> bool spHasRow(const MatrixFrame<T>& frame, std::int32_t external) {
    const auto at = static_cast<std::size_t>(external);
    return external > 0 && at < frame.ExtToIntRowMap.size() && frame.ExtToIntRowMap[at] != -1;
}
template <class T> void spAddToDiagonal(MatrixFrame<T>& frame, typename T::Real g);
template <class T> void spStripFills(MatrixFrame<T>& frame);

// Ordering and factorisation.
template <class T>
int spOrderAndFactor(MatrixFrame<T>* frame, typename T::Real* rhs, std::int32_t diagPivoting,
                     typename T::Real relThreshold, typename T::Real absThreshold);
template <class T> int spFactor(SparseState<T>& g, MatrixFrame<T>* frame);
// A real matrix factored in the order in place, for a caller that knows that
// spOrderAndFactor under these thresholds would come back to that order: the
// values are those of its elimination, and the frame is left as it leaves it.
template <class T>
int spFactorAsOrdered(MatrixFrame<T>* frame, typename T::Real relThreshold, typename T::Real absThreshold);
// spFactor of a complex matrix together with the forward substitution of (re, im)
// (vectors by external number); spSolveComplexBackward then completes the solve.
template <class T>
int spFactorForwardComplex(SparseState<T>& g, MatrixFrame<T>* frame, const typename T::Real* re,
                           const typename T::Real* im);
// spFactor together with the forward substitution of rhs (by external number) where
// the methods in force allow it (`forwardDone` tells); spSolveBackward then
// completes the solve, else spSolve solves as usual.
template <class T>
int spFactorForwardReal(SparseState<T>& g, MatrixFrame<T>* frame, const typename T::Real* rhs, bool& forwardDone);
template <class T> void CreateInternalVectors(MatrixFrame<T>& frame);
template <class T> void ExchangeRows(MatrixFrame<T>& frame, std::int32_t a, std::int32_t b);
template <class T> void ExchangeColumns(MatrixFrame<T>& frame, std::int32_t a, std::int32_t b);
template <class T> void EliminateReal(MatrixFrame<T>& frame, MatrixElement<T>* pivot);
template <class T> void EliminateComplex(MatrixFrame<T>& frame, MatrixElement<T>* pivot);
template <class T>
MatrixElement<T>* InsertMatrixElement(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col);
template <class T>
typename T::Real LargestInColumnExcluding(const MatrixFrame<T>& frame, const MatrixElement<T>* element,
                                          std::int32_t step);

// Substitution (vectors indexed by external number).
template <class T> void spSolve(SparseState<T>& g, MatrixFrame<T>* frame, typename T::Real* rhs);
template <class T> void spSolveBackward(SparseState<T>& g, MatrixFrame<T>* frame, typename T::Real* rhs);
template <class T> void spSolveComplex(MatrixFrame<T>* frame, typename T::Real* re, typename T::Real* im);
template <class T> void spSolveComplexBackward(MatrixFrame<T>* frame, typename T::Real* re, typename T::Real* im);
template <class T> void spSolveTransposed(MatrixFrame<T>* frame, typename T::Real* re, typename T::Real* im);

// MNA preordering and deletion.
template <class T> void spMNA_Preorder(MatrixFrame<T>* frame);
template <class T>
int CountSymmetricTwins(MatrixFrame<T>& frame, std::int32_t col, MatrixElement<T>** twin1,
                        MatrixElement<T>** twin2);
template <class T> void SwapTwinColumns(MatrixFrame<T>& frame, MatrixElement<T>* twin1, MatrixElement<T>* twin2);
template <class T> void spDeleteRowAndCol(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col);


} // namespace tarvex
