/*
 * Formats diagnostics into single escaped lines, sends them to a sink or stderr, and keeps a trace
 * of stamped events. log, logOnce and debugLog share one path: format makes the line, write picks
 * its destination, then trace::emit records it if tracing is on. One recursive lock covers
 * replacing and calling the sinks and the clock; the memory of lines logged once has a lock of its
 * own.
 */
#include "engine/system/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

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
// Lines come from the decode-ahead and writing threads too: one line at a time
// reaches a sink or the terminal. Recursive, because a log line is also traced.
std::recursive_mutex& outputLock() {
  static std::recursive_mutex m;
  return m;
}
}  // namespace

void setLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::recursive_mutex> hold(outputLock());
  logSink() = std::move(sink);
}

std::string printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because where char is signed the bytes of UTF-8 letters would be negative, fall
    // below 0x20 and be escaped.
    auto c = static_cast<unsigned char>(text[i]);
    // C1 controls (U+0080 to U+009F) steer terminals as much as the C0 ones do.
    bool c1 = c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
              static_cast<unsigned char>(text[i + 1]) <= 0x9f;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f || c1) {
      char hex[8];
      // A C1 control takes two bytes, so ++i steps onto the second: c2 9b comes out as \x9b.
      std::snprintf(hex, sizeof hex, "\\x%02x", c1 ? static_cast<unsigned char>(text[++i]) : c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {
std::string format(const char* pattern, va_list args) {
  // Longer lines are cut to 2047 bytes.
  char buf[2048];
  std::vsnprintf(buf, sizeof buf, pattern, args);
  std::string line(buf);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  // Escaping comes after the trailing newlines are dropped, or they would show up as \n.
  return printable(line);
}

void write(const std::string& line, bool onTerminal) {
  std::lock_guard<std::recursive_mutex> hold(outputLock());
  // A sink replaces the terminal. Without one, tracing also keeps the line off stderr, as emit
  // below carries it.
  if (logSink())
    logSink()(line);
  else if (onTerminal && !trace::enabled())
    std::fprintf(stderr, "glacette: %s\n", line.c_str());
  trace::emit("log", line);
}
}  // namespace

void log(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  std::string line = format(pattern, args);
  va_end(args);
  write(line, true);
}

namespace {
// Pictures may be read ahead on worker threads, so the memory of lines logged once is shared.
struct LoggedOnce {
  std::mutex mutex;
  std::set<std::string> lines;
};
LoggedOnce& loggedOnce() {
  static LoggedOnce once;
  return once;
}
}  // namespace

void forgetLoggedOnce() {
  std::lock_guard<std::mutex> lock(loggedOnce().mutex);
  loggedOnce().lines.clear();
}

void logOnce(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  // The finished text is the key, so one pattern still logs once for each different file name.
  std::string line = format(pattern, args);
  va_end(args);
  bool first;
  {
    std::lock_guard<std::mutex> lock(loggedOnce().mutex);
    first = loggedOnce().lines.insert(line).second;
  }
  // Written after the lock is released: this mutex is not recursive, and a sink that calls logOnce
  // would block on it.
  if (first) write(line, true);
}

void debugLog(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  std::string line = format(pattern, args);
  va_end(args);
  write(line, false);
}

namespace trace {
void setEnabled(bool on) { traceState().enabled = on; }
bool enabled() { return traceState().enabled; }
void setSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::recursive_mutex> hold(outputLock());
  traceState().sink = std::move(sink);
}
void setClock(std::function<double()> clock) {
  std::lock_guard<std::recursive_mutex> hold(outputLock());
  traceState().clock = std::move(clock);
}

void emit(const std::string& kind, const std::string& text) {
  TraceState& s = traceState();
  if (!s.enabled) return;
  std::lock_guard<std::recursive_mutex> hold(outputLock());
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.3f", s.clock ? s.clock() : 0.0);
  // With the clock at 1.5, the line "ready" of kind "log" becomes "1.500 log ready"; without a
  // clock the stamp is 0.000.
  std::string line = std::string(stamp) + " " + printable(kind) + " " + printable(text);
  if (s.sink)
    s.sink(line);
  else {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, so a crash loses no line already traced.
    std::fflush(stdout);
  }
}
}  // namespace trace

}  // namespace engine
