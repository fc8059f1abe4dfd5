/*
 * Turns script text into a checked list of commands and plays that list on the engine. parseScript
 * matches each line against a table of words and argument shapes and stops at the first bad line;
 * commands read before it stay in the result, so ok() has to be asked first. ScriptPlayer relies
 * on those checks and indexes args without testing their count. Input goes straight to the
 * engine's touch and key calls, while time passes through advance, which steps the main loop.
 */
#include "engine/app/Script.h"

#include <cmath>
#include <sstream>

#include "engine/app/Engine.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
// One row of the command table: the word is followed by `numbers` numeric arguments, then by one
// name if `text` is set. A new command needs a row, a case in ScriptPlayer::play and, if it takes
// time, one in playTime.
struct Shape {
  const char* word;
  ScriptCommand::Kind kind;
  int numbers;
  bool text;
};
constexpr Shape kShapes[] = {
    {"wait", ScriptCommand::Wait, 1, false},     {"tap", ScriptCommand::Tap, 2, false},
    {"down", ScriptCommand::Down, 2, false},     {"move", ScriptCommand::Move, 2, false},
    {"up", ScriptCommand::Up, 2, false},         {"drag", ScriptCommand::Drag, 5, false},
    {"key", ScriptCommand::Key, 0, true},        {"background", ScriptCommand::Background, 0, false},
    {"foreground", ScriptCommand::Foreground, 0, false}, {"shot", ScriptCommand::Shot, 0, true},
};

// No script plays longer than this in all, so a typing slip cannot run forever.
constexpr double kLongestScript = 3600;
// Touches may start off the screen, but not so far that a coordinate stops being a number.
constexpr double kFarthest = 1e6;

// Shot names become file names and trace lines.
bool printableName(const std::string& name) {
  // Read as unsigned: where char is signed, the bytes of a UTF-8 name from 0x80 up would be
  // negative and be refused as control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

// The virtual time a command takes to play (see ScriptPlayer::play).
double playTime(const ScriptCommand& c) {
  // These times must match what play really advances, or the length limit is wrong. A drag of 0.5
  // s counts as 0.5 + 1/60 s, the extra frame being the one after the release.
  constexpr double frame = ScriptPlayer::kFrame;
  switch (c.kind) {
    case ScriptCommand::Wait: return c.args[0];
    case ScriptCommand::Tap: return 2 * frame;
    case ScriptCommand::Drag: return c.args[4] + frame;
    case ScriptCommand::Key: return frame;
    default: return 0;
  }
}

Vec2 toView(double x, double y) {
  RenderView* v = Engine::get().getRenderView();
  Vec2 d{static_cast<float>(x), static_cast<float>(y)};
  // Without a view there is nothing to map through, so the coordinates pass unchanged.
  return v ? v->designToView(d) : d;
}

void send(void (Engine::*phase)(const std::vector<std::pair<int, Vec2>>&), double x, double y) {
  (Engine::get().*phase)({{ScriptPlayer::kFinger, toView(x, y)}});
}
}  // namespace

ScriptParse parseScript(const std::string& source) {
  ScriptParse out;
  std::istringstream in(source);
  std::string raw;
  int lineNo = 0;
  double total = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Cut before the words are read, so a line with just a comment counts as blank and a shot name
    // cannot contain '#'.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::string word;
    if (!(words >> word)) continue;
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
      if (word == s.word) shape = &s;
    if (!shape) {
      out.error = "line " + std::to_string(lineNo) + ": unknown command '" + word + "'";
      return out;
    }
    ScriptCommand cmd{shape->kind, {}, "", lineNo};
    for (int i = 0; i < shape->numbers; ++i) {
      double v;
      if (!(words >> v) || !std::isfinite(v)) {
        out.error = "line " + std::to_string(lineNo) + ": '" + word + "' needs " + std::to_string(shape->numbers) +
                    " number(s)";
        return out;
      }
      cmd.args.push_back(v);
    }
    if (shape->text && !(words >> cmd.text)) {
      out.error = "line " + std::to_string(lineNo) + ": '" + word + "' needs a name";
      return out;
    }
    // play sends Back for every key command without looking at the text, so another key must be
    // stopped here.
    if (cmd.kind == ScriptCommand::Key && cmd.text != "back") {
      out.error = "line " + std::to_string(lineNo) + ": unknown key '" + cmd.text + "'";
      return out;
    }
    if ((cmd.kind == ScriptCommand::Wait && cmd.args[0] < 0) || (cmd.kind == ScriptCommand::Drag && cmd.args[4] < 0)) {
      out.error = "line " + std::to_string(lineNo) + ": negative time";
      return out;
    }
    std::string extra;
    if (words >> extra) {
      out.error = "line " + std::to_string(lineNo) + ": unexpected '" + extra + "'";
      return out;
    }
    // Every number but a time is a coordinate.
    size_t coordinates = cmd.kind == ScriptCommand::Wait ? 0 : cmd.kind == ScriptCommand::Drag ? 4 : cmd.args.size();
    // A drag's fifth number is its duration, which the total below limits instead.
    for (size_t i = 0; i < coordinates; ++i)
      if (std::fabs(cmd.args[i]) > kFarthest) {
        std::ostringstream number;
        number << cmd.args[i];
        out.error = "line " + std::to_string(lineNo) + ": " + number.str() + " lies far outside the screen";
        return out;
      }
    if (cmd.kind == ScriptCommand::Shot && !printableName(cmd.text)) {
      out.error = "line " + std::to_string(lineNo) + ": a shot name is printable, without control characters";
      return out;
    }
    total += playTime(cmd);
    // The sum covers the whole script, so many short waits are caught too: nine waits of 400 s
    // make exactly 3600 and pass, a tenth is refused.
    if (total > kLongestScript) {
      out.error = "line " + std::to_string(lineNo) + ": the script would run past one hour";
      return out;
    }
    out.commands.push_back(std::move(cmd));
  }
  return out;
}

void ScriptPlayer::advance(double seconds) {
  Engine& e = Engine::get();
  double left = seconds;
  // The tolerance absorbs the rounding error of repeated subtraction, which could otherwise add a
  // frame of almost no length. advance(0.04) plays two frames of 1/60 s and a last one of about
  // 0.0067 s.
  while (left > 1e-9 && !e.hasEnded()) {
    double dt = left < kFrame + 1e-9 ? left : kFrame;
    e.mainLoop(dt);
    left -= dt;
  }
}

void ScriptPlayer::play(const std::vector<ScriptCommand>& commands,
                        const std::function<void(const std::string&)>& shot) {
  Engine& e = Engine::get();
  for (const ScriptCommand& c : commands) {
    if (e.hasEnded()) return;
    const auto& a = c.args;
    switch (c.kind) {
      case ScriptCommand::Wait:
        advance(a[0]);
        break;
      case ScriptCommand::Tap:
        send(&Engine::touchesBegan, a[0], a[1]);
        // The frame between press and release gives timers and actions a chance to run while the
        // finger is down.
        advance(kFrame);
        send(&Engine::touchesEnded, a[0], a[1]);
        advance(kFrame);
        break;
      case ScriptCommand::Down:
        send(&Engine::touchesBegan, a[0], a[1]);
        break;
      case ScriptCommand::Move:
        send(&Engine::touchesMoved, a[0], a[1]);
        break;
      case ScriptCommand::Up:
        send(&Engine::touchesEnded, a[0], a[1]);
        break;
      case ScriptCommand::Drag: {
        send(&Engine::touchesBegan, a[0], a[1]);
        // At least one step, so a drag of 0 s still sends its move and nothing divides by zero. A
        // drag of 0.1 s from x 0 to x 60 takes 6 steps, with moves at 10, 20 and so on to 60; the
        // last lands where the finger is then lifted.
        int steps = std::max(1, static_cast<int>(std::lround(a[4] / kFrame)));
        for (int i = 1; i <= steps; ++i) {
          advance(a[4] / steps);
          double t = static_cast<double>(i) / steps;
          send(&Engine::touchesMoved, a[0] + (a[2] - a[0]) * t, a[1] + (a[3] - a[1]) * t);
        }
        send(&Engine::touchesEnded, a[2], a[3]);
        advance(kFrame);
        break;
      }
      case ScriptCommand::Key:
        e.keyPressed(KeyCode::Back);
        e.keyReleased(KeyCode::Back);
        advance(kFrame);
        break;
      case ScriptCommand::Background:
        e.enterBackground();
        break;
      case ScriptCommand::Foreground:
        e.enterForeground();
        break;
      case ScriptCommand::Shot:
        // A shot runs no frame of its own, so a script needs a wait before it if a down, move or
        // up should first be followed by one.
        if (shot) shot(c.text);
        break;
    }
  }
}

}  // namespace engine
