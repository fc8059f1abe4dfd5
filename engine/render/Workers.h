// A few worker threads for work that splits into independent pieces (bands of
// a picture). Pieces must touch disjoint memory; the caller waits for all.
#pragma once

#include <functional>

namespace engine {

// Runs fn(0) .. fn(count - 1), spread over the workers and the calling thread.
void parallelFor(int count, const std::function<void(int)>& fn);
// How many pieces are worth making: the number of threads that can run at once (at most 8).
int workerCount();

}  // namespace engine
