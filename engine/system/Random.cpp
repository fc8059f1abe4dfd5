#include "engine/system/Random.h"

#include <random>
#include <utility>

namespace engine {

namespace {
std::mt19937& generator() {
  static std::mt19937 g{std::random_device{}()};
  return g;
}
}  // namespace

void seedRandom(uint32_t seed) {
  generator().seed(seed);
}

// Not std::uniform_int_distribution: each standard library maps the generator's
// numbers its own way, and a seed must give the same game on the desktop and in
// a browser. Rejecting the few values past the last whole range keeps it uniform.
int randomInt(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  const uint32_t range = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
  if (range == 0) return static_cast<int>(generator()());  // the whole 32-bit range
  const uint32_t skip = (0u - range) % range;              // 2^32 mod range
  uint32_t r;
  do r = generator()();
  while (r < skip);
  return static_cast<int>(static_cast<uint32_t>(lo) + r % range);
}

}  // namespace engine
