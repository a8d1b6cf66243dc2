// Precompiled header of the engine library and its tests: the standard and fmt
// headers nearly every engine file uses, and the solver state that most of
// them reach. It only saves compile time; every file still includes what it uses.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "engine/core/wide_format.h"

#include "engine/circuit/circuit.h"
#include "engine/netlist/solver_globals.h"
