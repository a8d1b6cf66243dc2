// The option defaults that the closed forms of the run tests include.
#pragma once

namespace tarvex::test_support {

// The default minimum conductance (.options gmin).
inline constexpr double kGmin = 1e-12;

} // namespace tarvex::test_support
