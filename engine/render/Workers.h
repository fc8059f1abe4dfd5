// A few worker threads for work that splits into independent pieces (bands of
// a picture). Pieces must touch disjoint memory; the caller waits for all.
#pragma once

#include <functional>

namespace engine {

// Runs fn(0) .. fn(count - 1), spread over the workers and the calling thread.
void parallelFor(int count, const std::function<void(int)>& fn);
// How many pieces are worth making: the number of threads that can run at once (at most 8).
int workerCount();

// Work that runs beside the frames (decoding pictures ahead, writing files), on
// threads that yield to the frame's thread. Tasks start in the order given.
void runInBackground(std::function<void()> task);
// How many threads run background tasks; 0 where there are none (a web page):
// the tasks then wait for runBackgroundSlice, and callers that need a result
// at once do the work themselves.
int backgroundThreads();
// Tests use 0 to play the one-thread platforms; a negative count restores the default.
void setBackgroundThreads(int count);
// Runs queued background tasks on the calling thread until `budgetMs` has
// passed (at least one, if any waits); true while tasks remain.
bool runBackgroundSlice(double budgetMs);
// Waits until every background task given so far has finished (tests, shutdown).
void finishBackgroundTasks();

}  // namespace engine
