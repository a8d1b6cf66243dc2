// Records of the solver worker threads and of the adaptive thread count. Each
// run starts one SolverWorker per hardware thread; worker 0 stands for the
// simulation thread itself. The threads and passes that drive these records
// are built with the parallel load; until then a run uses worker 0 only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvex {

template <class T> struct CKTcircuit;
template <class T> struct MatrixFrame;
template <class T> struct MatrixElement;
template <class T> struct DeviceDescriptor;

// Two additions a device load leaves to the calling thread: *a += va, *b += vb.
struct DeferredStamp {
    double* a;
    double* b;
    double va;
    double vb;
};

template <class T> struct SolverWorker {
    const DeviceDescriptor<T>* descriptors = nullptr;
    CKTcircuit<T>* circuit = nullptr;
    std::uint32_t start = 0;  // first instance-pair index in a strided pass
    std::uint32_t stride = 0; // the pass's thread count
    std::uint32_t index = 0;  // 0 = the calling thread
    std::uint32_t deferredCount = 0;
    std::uint32_t deferredCapacity = 0;
    std::uint32_t deferredLimit = 0; // capacity/2 + capacity/4
    std::vector<DeferredStamp> deferred;
    MatrixFrame<T>* matrix = nullptr;
    MatrixElement<T>** elementSlice = nullptr;
    std::uint32_t elementSliceCount = 0;
    std::thread thread; // empty for worker 0
    std::mutex mutex;
    std::condition_variable wake;
    std::exception_ptr error;
    std::uint8_t go = 0;
    std::uint8_t quit = 0;
    std::uint8_t done = 0;
};

// Adaptive thread count of one kind of parallel pass (clear, load, truncation,
// convergence): measures pass times per thread count and settles on the fastest.
struct SolverThreadTiming {
    std::chrono::steady_clock::time_point startTime{};
    std::vector<float> times; // entry k: seconds with k+1 threads; FLT_MAX = not measured
    float bestTime = 0.0f;
    std::uint32_t bestCount = 0;
    std::uint32_t state = 0; // 0 decided, 1 coarse descent, 2 first up probe, 3 up probes, 4 down probes
    std::uint32_t skipLeft = 20;
    std::uint32_t samples = 0;
    std::uint8_t slowPasses = 0;
    std::uint8_t speedKnown = 0;
    std::uint32_t current = 1;
    std::uint32_t maxThreads = 1;
    std::uint64_t countSum = 0;
    std::uint64_t passes = 0;
};

} // namespace tarvex
