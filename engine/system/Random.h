#pragma once

#include <cstdint>

namespace engine {

// A uniform whole number in [lo, hi], both included. Deterministic after seedRandom.
int randomInt(int lo, int hi);
void seedRandom(uint32_t seed);

}  // namespace engine
