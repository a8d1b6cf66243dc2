#include "tests/support/build_facts.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace tarvex::test_support {

namespace {

// The cores of this process's affinity (at least one).
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(CPU_COUNT(&set), 1);
}

// The threads ready to run on the machine from /proc/loadavg ("0.52 0.61 0.70 3/412
// 9876"): the larger of the one-minute average and the count now, which includes the
// caller; 1 when the file cannot be read. The numbers are read without the C locale,
// which a test application may have set to the user's.
double ReadyThreads() {
    char text[128] = {};
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (!file) return 1;
    const std::size_t size = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    const char* end = text + size;
    double averaged = 0;
    std::from_chars(text, end, averaged);
    long now = 0;
    if (const char* slash = std::strchr(text, '/')) {
        const char* first = slash;
        while (first > text && first[-1] >= '0' && first[-1] <= '9')
            --first;
        std::from_chars(first, slash, now);
    }
    return std::max({averaged, static_cast<double>(now), 1.0});
}

} // namespace

double TimeLimitScale() {
    const double shared = std::max(ReadyThreads() / UsableCores(), 1.0);
    return (UnderAddressSanitizer() ? 10.0 : 1.0) * shared;
}

} // namespace tarvex::test_support
