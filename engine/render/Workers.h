// A few worker threads for work that splits into independent pieces (bands of
// a picture). Pieces must touch disjoint memory; the caller waits for all.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Runs fn(0) .. fn(count - 1), spread over the workers and the calling thread.
void parallelFor(int count, const std::function<void(int)>& fn);
// How many pieces are worth making: the number of threads that can run at once (at most 8).
int workerCount();

// Work that runs beside the frames (decoding pictures ahead, writing files), on
// threads that yield to the frame's thread. Tasks start in the order given.
void runInBackground(std::function<void()> task);
// The same for work that splits into steps in order (a picture, a few rows at a
// time): `step` is called until it answers false. Where tasks run in slices of the
// frame's thread, a slice may end between two steps, so no one piece holds a frame up.
// `first` puts it before every task waiting (one a screen waits for).
void runInBackgroundInSteps(std::function<bool()> step, bool first = false);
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

// Work the frame should not wait for (writing a picture): `work`, then `done` with
// its answer on the frame's thread. Where frames keep real time, `work` runs in the
// background and `done` comes from finishOffFrameWork at the start of a later
// frame; on a virtual clock both run at once, so a run repeats exactly.
void runOffFrame(std::function<bool()> work, std::function<void(bool)> done);
// The same for work in steps: `step` is called until it answers false, having set its answer.
void runOffFrameInSteps(std::function<bool(bool& answer)> step, std::function<void(bool)> done);
void setOffFrameWorkInBackground(bool on);
// Hands the answers of finished work to their `done`, in the order the work was
// given; with `wait`, after waiting for all of it.
void finishOffFrameWork(bool wait);

// Files being written in the background, by full path: a reader of one waits
// for the write, so it reads the new file and never the one it replaces.
void beginFileWrite(const std::string& path);
void endFileWrite(const std::string& path);
void waitForFileWrite(const std::string& path);
bool fileBeingWritten(const std::string& path);

}  // namespace engine
