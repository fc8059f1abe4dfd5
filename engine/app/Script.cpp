#include "engine/app/Script.h"

#include <cmath>
#include <sstream>

#include "engine/app/Engine.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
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

Vec2 toView(double x, double y) {
  RenderView* v = Engine::get().getRenderView();
  Vec2 d{static_cast<float>(x), static_cast<float>(y)};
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
  while (std::getline(in, raw)) {
    ++lineNo;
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
    out.commands.push_back(std::move(cmd));
  }
  return out;
}

void ScriptPlayer::advance(double seconds) {
  Engine& e = Engine::get();
  double left = seconds;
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
        if (shot) shot(c.text);
        break;
    }
  }
}

}  // namespace engine
