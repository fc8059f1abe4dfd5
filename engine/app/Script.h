// Scripts of timed input for headless runs and end-to-end tests, one command a line:
//   wait S | tap X Y | down X Y | move X Y | up X Y | drag X1 Y1 X2 Y2 S
//   key back | background | foreground | shot NAME
// Coordinates are design units; '#' starts a comment. Time runs on a virtual
// clock in frames of 1/60 s, so a script plays the same way on every machine.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct ScriptCommand {
  enum Kind { Wait, Tap, Down, Move, Up, Drag, Key, Background, Foreground, Shot } kind;
  std::vector<double> args;
  std::string text;  // key name or shot name
  int line = 0;
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // "line N: ..." when the script is malformed
  bool ok() const { return error.empty(); }
};

ScriptParse parseScript(const std::string& source);

class ScriptPlayer {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // Runs the engine for `seconds` of virtual time in whole frames (the last one shortened to land exactly).
  static void advance(double seconds);
  // Plays every command; `shot` receives screenshot names. Stops early when the game ends.
  static void play(const std::vector<ScriptCommand>& commands, const std::function<void(const std::string&)>& shot);
  // The finger used by taps and drags in scripts.
  static constexpr int kFinger = 1;
};

}  // namespace engine
