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

void seedRandom(uint32_t seed) { generator().seed(seed); }

int randomInt(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  std::uniform_int_distribution<int> dist(lo, hi);
  return dist(generator());
}

}  // namespace engine
