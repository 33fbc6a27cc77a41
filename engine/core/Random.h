// The one process-wide random source. Every random choice of the game goes through it, so a seed
// makes a whole run reproducible.
#pragma once

#include <cstdint>

namespace fw {

// Uniform unsigned 32-bit number from the process-wide generator.
uint32_t random32();

// Restarts the generator from `seed` (the launcher's --seed, tests).
void seedRandom(uint32_t seed);

// Uniform float in [0, 1), drawn from random32().
float randomUnit();

}  // namespace fw
