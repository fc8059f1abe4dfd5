// The diagnostic log and the trace of what the game does.
//
// Log lines are printf-style diagnostics. Trace lines, when switched on, are one
// plain-text event per line (scene changes, host calls, sounds, files written,
// log lines), stamped with the engine's clock so runs can be compared.
#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style; one line each, no trailing newline needed. Control characters
// in a line (from a file name, say) are written escaped, as \n or \xNN.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same line only the first time it is logged: a missing file named at every load.
void logOnce(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Every line logs once more (each test starts afresh).
void forgetLoggedOnce();
// A developer's diagnostic (a touch's position, a key's code): it goes where log
// lines go, the log sink and the trace, but never onto the terminal by itself.
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// `text` with control characters escaped, so it prints as one plain line.
std::string printable(const std::string& text);

namespace trace {
void setEnabled(bool on);
bool enabled();
// Receives every trace line (stdout when none is set); tests capture lines with it.
void setSink(std::function<void(const std::string&)> sink);
// Supplies the time stamp; the engine sets it to its virtual clock.
void setClock(std::function<double()> clock);
// One event: `kind` is one word ("scene", "host", "sound", "file", "log", ...).
void emit(const std::string& kind, const std::string& text);
}  // namespace trace

// Where log lines go besides stderr; tests capture them with it.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
