// The diagnostic log and the trace of what the game does.
//
// Log lines are printf-style diagnostics. Trace lines, when switched on, are one
// plain-text event per line (scene changes, host calls, sounds, files written,
// log lines), stamped with the engine's clock so runs can be compared.
#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style; one line each, no trailing newline needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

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
