// Counts heap allocations around repeated evaluations: once the evaluator's
// buffers have grown, evaluating parameter expressions allocates nothing.
#include "engine/expr/deck_evaluator.h"
#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// The replacement operators below pair malloc with free; GCC cannot see that
// through the inlined library allocators and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of this test program; the other allocation tests of the program read it too.
std::atomic<long> g_allocations{0};

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
// The nothrow forms too (the library's temporary buffers use them), so that
// every allocation is paired with the free below.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
    return operator new(n, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace tarvex;

TEST(DeckEvaluatorAllocations, SteadyStateEvaluationAllocatesNothing) {
    SolverGlobalsCommon g;
    std::vector<ParamTableElement> params(3);
    params[0].name = L"rload";
    params[0].value = 4.7e3;
    params[1].name = L"cload";
    params[1].value = 1e-9;
    params[2].name = L"sq";
    params[2].isFunction = 1;
    params[2].arguments = {L"x"};
    params[2].expression = L"x*x";
    DeckEvaluator ev;
    MakeDeckEvaluator(ev, g, params, true, 27);
    const std::wstring texts[] = {L"{1/(2*pi*sqrt(rload*cload))}", L"table(0.5, 0,1, 1,3) + max(rload, 1k)",
                                  L"{sq(rload)*cload + sq(2)}"};
    for (const std::wstring& t : texts)
        ASSERT_TRUE(EvaluateDeckExpression(ev, t.data(), t.size()).empty());
    const long before = g_allocations.load();
    for (int i = 0; i < 100; ++i)
        for (const std::wstring& t : texts)
            EvaluateDeckExpression(ev, t.data(), t.size());
    EXPECT_EQ(g_allocations.load() - before, 0);
}
