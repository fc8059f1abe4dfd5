#include "engine/system/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
struct TraceState {
  bool enabled = false;
  std::function<void(const std::string&)> sink;
  std::function<double()> clock;
};
TraceState& traceState() {
  static TraceState s;
  return s;
}
std::function<void(const std::string&)>& logSink() {
  static std::function<void(const std::string&)> s;
  return s;
}
}  // namespace

void setLogSink(std::function<void(const std::string&)> sink) { logSink() = std::move(sink); }

void log(const char* format, ...) {
  char buf[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  std::string line(buf);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  if (logSink())
    logSink()(line);
  else if (!trace::enabled())
    std::fprintf(stderr, "glacette: %s\n", line.c_str());
  trace::emit("log", line);
}

namespace trace {
void setEnabled(bool on) { traceState().enabled = on; }
bool enabled() { return traceState().enabled; }
void setSink(std::function<void(const std::string&)> sink) { traceState().sink = std::move(sink); }
void setClock(std::function<double()> clock) { traceState().clock = std::move(clock); }

void emit(const std::string& kind, const std::string& text) {
  TraceState& s = traceState();
  if (!s.enabled) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.3f", s.clock ? s.clock() : 0.0);
  std::string line = std::string(stamp) + " " + kind + " " + text;
  if (s.sink)
    s.sink(line);
  else {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}
}  // namespace trace

}  // namespace engine
