// Shared rules for comparing game times.
#pragma once

namespace fw {

// Two times this close count as the same instant. Frame times are sums of float dts (1/60 is not
// exact), so "0.1 s after" must still be met on the sixth frame of 1/60 s.
constexpr double kTimeEpsilonSec = 1e-5;

}  // namespace fw
