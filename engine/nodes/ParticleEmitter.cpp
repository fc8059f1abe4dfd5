#include "engine/nodes/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <pugixml.hpp>
#include <unordered_map>

#include "engine/app/Engine.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// A plist value, loosely typed: numbers may be written as <real> or <integer>.
struct Value {
  enum Kind { Number, Text, Boolean, Other } kind = Other;
  double number = 0;
  std::string text;
  bool boolean = false;
};

// A plain decimal ("140", "-0.45", "2.5e3") read as strtod reads it, without the C
// library's long double arithmetic, which WebAssembly has only in software: there a
// sparkle's few dozen numbers took longer than a frame. With at most 15 significant
// digits and a power of ten up to 22, one multiplication or division of two exact
// doubles is the correctly rounded result. Anything else is left to strtod.
bool plainDecimal(const char* s, double& out, const char*& end) {
  const char* p = s;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;  // hexadecimal
  uint64_t mantissa = 0;
  int digits = 0, exponent = 0;
  bool any = false;
  auto digit = [&](char c, bool afterPoint) {
    any = true;
    if (mantissa == 0 && c == '0') {
      if (afterPoint) --exponent;
      return;
    }
    mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    ++digits;
    if (afterPoint) --exponent;
  };
  for (; *p >= '0' && *p <= '9'; ++p) digit(*p, false);
  if (*p == '.')
    for (++p; *p >= '0' && *p <= '9'; ++p) digit(*p, true);
  if (!any || digits > 15) return false;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    bool down = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (!(*q >= '0' && *q <= '9')) return false;
    int e = 0;
    for (; *q >= '0' && *q <= '9'; ++q)
      if (e < 1000) e = e * 10 + (*q - '0');
    exponent += down ? -e : e;
    p = q;
  }
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (mantissa != 0 && (exponent < -22 || exponent > 22)) return false;
  double m = static_cast<double>(mantissa);
  double v = mantissa == 0 ? 0.0 : exponent < 0 ? m / kTens[-exponent] : m * kTens[exponent];
  out = negative ? -v : v;
  end = p;
  return true;
}

Value readValue(const pugi::xml_node& node) {
  Value v;
  std::string name = node.name();
  if (name == "real" || name == "integer") {
    const char* s = node.child_value();
    const char* end = nullptr;
    double d = 0;
    if (!plainDecimal(s, d, end)) {
      char* e = nullptr;
      d = std::strtod(s, &e);
      end = e;
    }
    if (end != s) {  // "nan" and "inf" too: the key's reader refuses them and says so
      v.kind = Value::Number;
      v.number = d;
    }
  } else if (name == "string") {
    v.kind = Value::Text;
    v.text = node.child_value();
  } else if (name == "true" || name == "false") {
    v.kind = Value::Boolean;
    v.boolean = name == "true";
  }
  return v;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBBAA" (or "#RRGGBB", opaque); false leaves `out` as it was.
bool parseColor(const std::string& s, EmitterColor& out) {
  if ((s.size() != 9 && s.size() != 7) || s[0] != '#') return false;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

bool EmitterConfig::load(const std::string& fullPath, EmitterConfig& out) {
  if (fullPath.empty()) return false;  // Files has already said why
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_file(fullPath.c_str());
  if (!parsed) {
    if (parsed.status == pugi::status_file_not_found)
      logOnce("cannot read the particle file %s: %s", fullPath.c_str(), parsed.description());
    else
      log("cannot read the particle file %s: %s", fullPath.c_str(), parsed.description());
    return false;
  }
  return read(doc, fullPath, out);
}

bool EmitterConfig::parse(const char* data, size_t size, const std::string& name, EmitterConfig& out) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(data, size);
  if (!parsed) {
    log("cannot read the particle file %s: %s", name.c_str(), parsed.description());
    return false;
  }
  return read(doc, name, out);
}

bool EmitterConfig::read(const pugi::xml_document& doc, const std::string& fullPath, EmitterConfig& out) {
  pugi::xml_node root = doc.document_element();
  pugi::xml_node dict = std::strcmp(root.name(), "plist") == 0 ? root.first_child() : pugi::xml_node();
  while (dict && dict.type() != pugi::node_element) dict = dict.next_sibling();
  if (!dict || std::strcmp(dict.name(), "dict") != 0) {
    log("cannot read the particle file %s: not a property list with a dictionary", fullPath.c_str());
    return false;
  }

  EmitterConfig c;
  // Keys whose numbers were out of range (clamped) or not numbers at all (refused).
  std::string outOfRange;
  auto inRange = [&outOfRange](const char* key, double v, double lowest, double highest, double& kept) {
    if (!std::isfinite(v)) {
      outOfRange += std::string(outOfRange.empty() ? "" : ", ") + key;
      return false;
    }
    kept = std::clamp(v, lowest, highest);
    if (kept != v) outOfRange += std::string(outOfRange.empty() ? "" : ", ") + key;
    return true;
  };
  // Every number has a range (assets/README.md lists them): past it, a sparkle could
  // only overflow into NaN geometry or take the frame's whole time.
  auto number = [&inRange](const char* key, float& field, double lowest, double highest) {
    return [&inRange, key, &field, lowest, highest](const Value& v) {
      double d = 0;
      if (v.kind == Value::Number && inRange(key, v.number, lowest, highest, d)) field = static_cast<float>(d);
    };
  };
  constexpr double kUnits = 1e4, kDegrees = 36000, kSeconds = 60, kSize = 1024;
  auto color = [](EmitterColor& field) {
    return [&field](const Value& v) {
      if (v.kind == Value::Text) parseColor(v.text, field);
    };
  };
  const std::unordered_map<std::string, std::function<void(const Value&)>> keys = {
      {"texture",
       [&](const Value& v) {
         if (v.kind == Value::Text) c.texture = v.text;
       }},
      {"mode",
       [&](const Value& v) {
         if (v.kind == Value::Text) c.burst = v.text != "continuous";
       }},
      {"count",
       [&](const Value& v) {
         double d = 0;
         if (v.kind == Value::Number && inRange("count", v.number, 0, kMaxParticles, d)) c.count = static_cast<int>(d);
       }},
      {"additive",
       [&](const Value& v) {
         if (v.kind == Value::Boolean) c.additive = v.boolean;
       }},
      {"rate", number("rate", c.rate, 0, 1e4)},
      {"duration", number("duration", c.duration, -1, 3600)},
      {"life", number("life", c.life, 0, kSeconds)},
      {"lifeVar", number("lifeVar", c.lifeVar, -kSeconds, kSeconds)},
      {"direction", number("direction", c.direction, -kDegrees, kDegrees)},
      {"directionVar", number("directionVar", c.directionVar, -kDegrees, kDegrees)},
      {"speed", number("speed", c.speed, -kUnits, kUnits)},
      {"speedVar", number("speedVar", c.speedVar, -kUnits, kUnits)},
      {"gravityX", number("gravityX", c.gravityX, -10 * kUnits, 10 * kUnits)},
      {"gravityY", number("gravityY", c.gravityY, -10 * kUnits, 10 * kUnits)},
      {"spreadX", number("spreadX", c.spreadX, -kUnits, kUnits)},
      {"spreadY", number("spreadY", c.spreadY, -kUnits, kUnits)},
      {"sizeStart", number("sizeStart", c.sizeStart, 0, kSize)},
      {"sizeStartVar", number("sizeStartVar", c.sizeStartVar, -kSize, kSize)},
      {"sizeEnd", number("sizeEnd", c.sizeEnd, 0, kSize)},
      {"sizeEndVar", number("sizeEndVar", c.sizeEndVar, -kSize, kSize)},
      {"spinStart", number("spinStart", c.spinStart, -kDegrees, kDegrees)},
      {"spinStartVar", number("spinStartVar", c.spinStartVar, -kDegrees, kDegrees)},
      {"spinEnd", number("spinEnd", c.spinEnd, -kDegrees, kDegrees)},
      {"spinEndVar", number("spinEndVar", c.spinEndVar, -kDegrees, kDegrees)},
      {"colorStart", color(c.colorStart)},
      {"colorStartVar", color(c.colorStartVar)},
      {"colorEnd", color(c.colorEnd)},
      {"colorEndVar", color(c.colorEndVar)},
  };

  // A dictionary is a run of <key> elements, each followed by its value.
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    pugi::xml_node value = key.next_sibling();
    if (!value || std::strcmp(value.name(), "key") == 0) continue;
    auto it = keys.find(key.child_value());
    if (it != keys.end()) it->second(readValue(value));
  }
  if (!outOfRange.empty())
    log("the particle file %s has numbers out of range (kept within range): %s", fullPath.c_str(), outOfRange.c_str());
  out = c;
  return true;
}

// --- the emitter ---------------------------------------------------------------------

ParticleEmitter* ParticleEmitter::create(const std::string& plistFile) {
  ParticleEmitter* e = createNode<ParticleEmitter>();
  if (!e) return nullptr;
  EmitterConfig config;
  if (EmitterConfig::load(Files::get().fullPathForFilename(plistFile), config)) e->setUp(config);
  return e;
}

ParticleEmitter* ParticleEmitter::createWithConfig(const EmitterConfig& config) {
  ParticleEmitter* e = createNode<ParticleEmitter>();
  if (e) e->setUp(config);
  return e;
}

void ParticleEmitter::warmUp() {
  static constexpr char kList[] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
      "<key>texture</key><string>-</string><key>count</key><integer>2</integer>"
      "<key>life</key><real>1.0</real><key>speed</key><real>4.0</real><key>speedVar</key><real>1.5</real>"
      "<key>sizeStart</key><real>3</real><key>spinEnd</key><real>90</real>"
      "<key>colorStart</key><string>#FFA569FF</string><key>additive</key><false/></dict></plist>";
  EmitterConfig config;
  if (!EmitterConfig::parse(kList, sizeof kList - 1, "warm-up", config)) return;
  ParticleEmitter* e = createNode<ParticleEmitter>();
  if (!e) return;
  // Its own picture, not the cache's: the warm-up leaves nothing behind (all three go with the autorelease pool).
  e->config_ = config;
  e->start(Texture::createWithPixels(2, 2, std::vector<uint32_t>(4, 0xffffffffu)));
  Texture* target = Texture::create(8, 8);
  Compositor compositor(target);
  for (int i = 0; i < 2; ++i) {
    e->tick(1.0f / 60);
    e->draw(compositor, Affine::translation(4, 4));
  }
}

ParticleEmitter::~ParticleEmitter() {
  if (texture_) texture_->release();
}

void ParticleEmitter::setUp(const EmitterConfig& config) {
  config_ = config;
  if (config_.texture.empty()) {
    log("the particle emitter names no texture");
    return;
  }
  // The cache logs a picture it cannot read.
  if (Texture* t = TextureCache::get().addImage(config_.texture)) start(t);
}

void ParticleEmitter::start(Texture* texture) {
  texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  active_ = true;
  // A new emitter throws its burst on its first frame, so one that is stopped
  // straight after creation (to wait for its moment) shows nothing.
  burstPending_ = config_.burst;
  if (isRunning()) {
    clock_ = Engine::get().time();
    schedule(&ParticleEmitter::update, 0);
  }
}

void ParticleEmitter::onEnter() {
  Node::onEnter();
  clock_ = Engine::get().time();
  // Taken out with cleanup, the emitter lost its timer; coming back, it needs it again.
  if (texture_) schedule(&ParticleEmitter::update, 0);
}

void ParticleEmitter::stopSystem() {
  active_ = false;
  burstPending_ = false;
}

void ParticleEmitter::resetSystem() {
  if (!texture_) return;
  particles_.clear();
  elapsed_ = 0;
  owed_ = 0;
  active_ = true;
  burstPending_ = false;
  if (config_.burst) {
    emit(config_.count);
    active_ = false;
  }
}

float ParticleEmitter::vary(float value, float variance) {
  if (variance == 0) return value;
  // 24 random bits: the same numbers from the same seed with any standard library.
  float u = static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
  return value + variance * (2 * u - 1);
}

EmitterColor ParticleEmitter::varyColor(const EmitterColor& c, const EmitterColor& v) {
  return {clamp01(vary(c.r, v.r)), clamp01(vary(c.g, v.g)), clamp01(vary(c.b, v.b)), clamp01(vary(c.a, v.a))};
}

void ParticleEmitter::emit(int n) {
  const EmitterConfig& c = config_;
  n = std::min(n, c.count - static_cast<int>(particles_.size()));
  for (int i = 0; i < n; ++i) {
    Particle p;
    p.age = 0;
    p.life = vary(c.life, c.lifeVar);
    p.pos = {vary(0, c.spreadX), vary(0, c.spreadY)};
    float dir = vary(c.direction, c.directionVar) * kDegToRad;
    float speed = vary(c.speed, c.speedVar);
    p.vel = {speed * std::cos(dir), speed * std::sin(dir)};
    p.sizeFrom = std::max(0.0f, vary(c.sizeStart, c.sizeStartVar));
    p.sizeTo = std::max(0.0f, vary(c.sizeEnd, c.sizeEndVar));
    p.spinFrom = vary(c.spinStart, c.spinStartVar);
    p.spinTo = vary(c.spinEnd, c.spinEndVar);
    p.colorFrom = varyColor(c.colorStart, c.colorStartVar);
    p.colorTo = varyColor(c.colorEnd, c.colorEndVar);
    // The draws above happen either way, so a file's particles do not shift when one is stillborn.
    if (p.life > 0) particles_.push_back(p);
  }
}

void ParticleEmitter::update(float) {
  // The engine's clock stands still while the loop is stopped, so the sparkle
  // freezes with it; time spent out of the scene is skipped on entering.
  double now = Engine::get().time();
  tick(static_cast<float>(std::max(0.0, now - clock_)));
  clock_ = now;
}

void ParticleEmitter::tick(float dt) {
  const Vec2 g{config_.gravityX, config_.gravityY};
  std::erase_if(particles_, [&](Particle& p) {
    p.age += dt;
    // A hair of slack: 60 frames of 1/60 s, summed in floats, make one second of life.
    if (p.age + 1e-4f >= p.life) return true;
    p.vel = p.vel + g * dt;
    p.pos = p.pos + p.vel * dt;
    return false;
  });
  // New particles come after the old have moved, so each is drawn first where it is born.
  if (!active_) return;
  if (config_.burst) {
    if (burstPending_) emit(config_.count);
    burstPending_ = false;
    active_ = false;
    return;
  }
  float before = elapsed_;
  elapsed_ += dt;
  float span = dt;
  if (config_.duration >= 0) span = std::max(0.0f, std::min(elapsed_, config_.duration) - before);
  owed_ += config_.rate * span;
  // A hair of slack so that 60 frames of rate/60 make exactly `rate`.
  int due = static_cast<int>(std::floor(owed_ + 1e-4f));
  if (due > 0) {
    owed_ -= static_cast<float>(due);
    emit(due);  // beyond `count` alive, the extra ones are dropped rather than saved up
  }
  if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
}

void ParticleEmitter::draw(Compositor& compositor, const Affine& world) {
  if (!texture_ || particles_.empty() || texture_->width() <= 0) return;
  const double w = texture_->width(), h = texture_->height();
  const float nodeAlpha = getOpacity() / 255.0f;
  const Color3B tint = getColor();
  const BlendMode mode = config_.additive ? BlendMode::Additive : BlendMode::Normal;
  for (const Particle& p : particles_) {
    float t = p.life > 0 ? std::min(p.age / p.life, 1.0f) : 1.0f;
    float alpha = lerp(p.colorFrom.a, p.colorTo.a, t) * nodeAlpha;
    auto opacity = static_cast<uint8_t>(std::lround(clamp01(alpha) * 255));
    float size = lerp(p.sizeFrom, p.sizeTo, t);
    if (opacity == 0 || size <= 0) continue;
    auto channel = [&](float from, float to, uint8_t node) {
      return static_cast<uint8_t>(std::lround(clamp01(lerp(from, to, t)) * node));
    };
    Color3B rgb{channel(p.colorFrom.r, p.colorTo.r, tint.r), channel(p.colorFrom.g, p.colorTo.g, tint.g),
                channel(p.colorFrom.b, p.colorTo.b, tint.b)};
    double rad = lerp(p.spinFrom, p.spinTo, t) * kDegToRad;
    double s = size / w, cs = std::cos(rad) * s, sn = std::sin(rad) * s;
    // Centred on the particle, scaled to its size and turned clockwise in a y-up space.
    Affine local{cs, -sn, sn, cs, 0, 0};
    local.tx = p.pos.x - (local.a * w + local.c * h) * 0.5;
    local.ty = p.pos.y - (local.b * w + local.d * h) * 0.5;
    compositor.drawTexture(*texture_, world * local, opacity, rgb, mode);
  }
}

}  // namespace engine
