// Per-frame timings for finding hitches: one CSV line per frame with what the
// frame cost (update, draw, present) and what heavy work it did (decoding
// pictures, building a screen, capturing a picture, a transition).
// tools/frame_report.py summarises the file.
#pragma once

#include <string>

namespace engine {

namespace frametimes {

// Starts writing to `path` (replacing it); false (and one log line) when it cannot be opened.
bool open(const std::string& path);
void close();
bool enabled();

// Runs frames no faster than one per `seconds` (0: as fast as they come), as a
// window does, so a headless run's frames leave the time a player's would.
void setPaced(double seconds);

// Milliseconds since the program started, on the monotonic clock.
double sinceStart();

// The platform's frame starts now (after any sleep); without a call the frame
// starts where the previous one ended.
void beginFrame();
// The engine marks the end of its update and of its drawing.
void updateDone();
void drawDone();
// The platform has shown the frame; headless runs show nothing.
void presented();
// Ends the frame and writes its line.
void endFrame(unsigned long frame, double virtualTime, const std::string& scene);

// Heavy work done on the frame's thread, for the report: "decode", "build", "capture", "transition".
void note(const std::string& what, double ms = 0);

// A monotonic clock in milliseconds, for timing work to note.
double nowMs();

}  // namespace frametimes

}  // namespace engine
