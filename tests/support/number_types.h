// The two number types the engine computes in, as a typed-test list, and the
// empty fixture of a typed test that runs once in each.
#pragma once

#include "engine/core/solver_traits.h"

#include <gtest/gtest.h>

namespace tarvex::test_support {

using NumberTypes = ::testing::Types<solver_traits::Binary64T, solver_traits::Binary80T>;

template <class T> class EachNumberType : public ::testing::Test {};

} // namespace tarvex::test_support
