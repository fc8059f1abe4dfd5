#include "engine/app/FrameTimes.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "engine/system/Log.h"

namespace engine::frametimes {

namespace {

using Clock = std::chrono::steady_clock;
// Set while the program's statics are made, before main: the nearest the program
// itself can see to its start (the dynamic loader's work comes before).
const Clock::time_point kStart = Clock::now();

struct State {
  FILE* file = nullptr;
  double begin = -1;  // ms since start; < 0: begins where the last frame ended
  double lastEnd = 0;
  double update = -1, draw = -1, present = -1;
  bool presentedOnce = false;
  double pace = 0;
  std::map<std::string, std::pair<int, double>> work;  // what -> count, ms
};

State& state() {
  static State s;
  return s;
}

}  // namespace

double nowMs() {
  return std::chrono::duration<double, std::milli>(Clock::now() - kStart).count();
}
double sinceStart() {
  return nowMs();
}

void setPaced(double seconds) {
  state().pace = seconds;
}

bool open(const std::string& path) {
  close();
  State& s = state();
  const double pace = s.pace;
  s = State{};
  s.pace = pace;
  s.file = std::fopen(path.c_str(), "w");
  // A line at a time: a reader of the file while the game runs (the page's benchmark) sees every frame so far.
  if (s.file) std::setvbuf(s.file, nullptr, _IOLBF, 0);
  if (!s.file) {
    log("cannot write the frame times to %s", path.c_str());
    return false;
  }
  std::fputs("frame,time,scene,update_ms,draw_ms,present_ms,first_present_ms,work\n", s.file);
  s.lastEnd = nowMs();
  return true;
}

void close() {
  State& s = state();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

bool enabled() {
  return state().file != nullptr;
}

void beginFrame() {
  State& s = state();
  if (s.file) s.begin = nowMs();
}

void updateDone() {
  State& s = state();
  if (s.file) s.update = nowMs();
}

void drawDone() {
  State& s = state();
  if (s.file) s.draw = nowMs();
}

void presented() {
  State& s = state();
  if (s.file) s.present = nowMs();
}

void note(const std::string& what, double ms) {
  State& s = state();
  if (!s.file) return;
  auto& w = s.work[what];
  ++w.first;
  w.second += ms;
}

void endFrame(unsigned long frame, double virtualTime, const std::string& scene) {
  State& s = state();
  if (!s.file) return;
  const double begin = s.begin >= 0 ? s.begin : s.lastEnd;
  const double update = s.update >= 0 ? s.update : begin;
  const double draw = s.draw >= 0 ? s.draw : update;
  const double present = s.present >= 0 ? s.present : draw;
  std::string first;
  if (s.present >= 0 && !s.presentedOnce) {
    s.presentedOnce = true;
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", present);
    first = b;
  }
  std::string work;
  for (auto& [what, cm] : s.work) {
    char b[96];
    std::snprintf(b, sizeof b, "%s%s %d %.2f", work.empty() ? "" : ";", what.c_str(), cm.first, cm.second);
    work += b;
  }
  std::fprintf(s.file, "%lu,%.4f,%s,%.3f,%.3f,%.3f,%s,%s\n", frame, virtualTime, scene.c_str(), update - begin,
               draw - update, present - draw, first.c_str(), work.c_str());
  if (s.pace > 0) {
    const double until = begin + s.pace * 1000;
    const double left = until - nowMs();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
  }
  s.lastEnd = nowMs();
  s.begin = s.update = s.draw = s.present = -1;
  s.work.clear();
}

}  // namespace engine::frametimes
