// Sparkle: a node that throws small copies of one picture, each moving, growing
// or shrinking, turning and changing colour over its short life. Emitters are
// described by a property-list file in our own keys (see below), so the look of
// a sparkle is changed by editing the file, not the game.
//
// The file is an XML property list whose top dictionary holds:
//   texture       string  PNG asset drawn for each particle
//   mode          string  "burst": `count` particles at once, then no more;
//                         "continuous": `rate` a second for `duration` s (-1: forever)
//   count         integer burst size, and the most particles alive at once
//   rate, duration real
//   life, lifeVar real    seconds
//   direction, directionVar  degrees, 0 = right, 90 = up, counter-clockwise
//   speed, speedVar, gravityX, gravityY   units a second (a second squared)
//   spreadX, spreadY      +/- offset of the birth place
//   sizeStart, sizeStartVar, sizeEnd, sizeEndVar   diameter in units
//   spinStart, spinStartVar, spinEnd, spinEndVar   degrees, positive clockwise
//   colorStart, colorStartVar, colorEnd, colorEndVar   "#RRGGBBAA", straight alpha
//   additive      true/false
// Every "Var" key is a variance v: the value is drawn uniformly in
// [value - v, value + v]. Unknown keys are ignored and missing ones take the
// defaults of EmitterConfig. A file that cannot be read gives an empty emitter:
// it draws nothing and never emits.
//
// Particles live in the emitter's own space: they move, turn and scale with the
// node. A sparkle is short, and the game shrinks a whole burst by scaling its
// emitter, which only works when positions, speeds and sizes all scale together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Compositor.h"

namespace pugi {
class xml_document;
}

namespace engine {

struct EmitterColor {
  float r = 1, g = 1, b = 1, a = 1;  // straight alpha, 0..1
};

struct EmitterConfig {
  std::string texture;
  bool burst = true;
  int count = 32;
  float rate = 10, duration = -1;
  float life = 1, lifeVar = 0;
  float direction = 90, directionVar = 0;
  float speed = 100, speedVar = 0;
  float gravityX = 0, gravityY = 0;
  float spreadX = 0, spreadY = 0;
  float sizeStart = 32, sizeStartVar = 0, sizeEnd = 32, sizeEndVar = 0;
  float spinStart = 0, spinStartVar = 0, spinEnd = 0, spinEndVar = 0;
  EmitterColor colorStart, colorStartVar{0, 0, 0, 0}, colorEnd{1, 1, 1, 0}, colorEndVar{0, 0, 0, 0};
  bool additive = false;

  // Reads a property-list file (full path). False, with one log line, when the
  // file is missing or is not a property list with a top dictionary. A number
  // out of its key's range (assets/README.md) is brought within it, one that is
  // not finite is ignored, and either costs one log line for the file.
  static bool load(const std::string& fullPath, EmitterConfig& out);
  // The same from bytes in memory; `name` names them in log lines.
  static bool parse(const char* data, size_t size, const std::string& name, EmitterConfig& out);

 private:
  static bool read(const pugi::xml_document& doc, const std::string& name, EmitterConfig& out);
};

// The most particles an emitter keeps alive; a file asking for more gets this many.
inline constexpr int kMaxParticles = 1000;

class ParticleEmitter : public Node {
 public:
  // From an asset name. Never null: a bad file or a missing texture gives an
  // empty emitter and one log line.
  static ParticleEmitter* create(const std::string& plistFile);
  // From a description in memory (tests, effects built in code).
  static ParticleEmitter* createWithConfig(const EmitterConfig& config);
  // Reads, runs and draws a throwaway emitter of two particles, touching no file,
  // cache or log. A web page compiles each function at its first call: warmed up
  // at start-up, the first emitter a screen makes costs no compiling mid-play.
  static void warmUp();
  ~ParticleEmitter() override;

  // Stops emitting; the particles alive finish their lives.
  void stopSystem();
  // Starts afresh: the old particles go and, in burst mode, a new burst is
  // thrown at once.
  void resetSystem();
  // Still emitting (or, in burst mode, about to throw its burst).
  bool isActive() const { return active_; }
  size_t particleCount() const { return particles_.size(); }
  // True when the file and its texture were read.
  bool isLoaded() const { return texture_ != nullptr; }
  const EmitterConfig& config() const { return config_; }
  Texture* getTexture() const { return texture_; }

  // The same seed gives the same particles; every emitter starts from one fixed seed.
  void setRandomSeed(uint32_t seed) { rng_.seed(seed); }

  void draw(Compositor& compositor, const Affine& world) override;
  void onEnter() override;

 private:
  struct Particle {
    Vec2 pos, vel;
    float age, life;
    float sizeFrom, sizeTo, spinFrom, spinTo;
    EmitterColor colorFrom, colorTo;
  };
  void setUp(const EmitterConfig& config);
  // Emits `texture` as config_ says, from the next frame.
  void start(Texture* texture);
  // One step of the simulation, run by an every-frame timer so it stops with the
  // loop and goes with the node. The step's length comes from the engine's clock.
  void update(float);
  void tick(float dt);
  void emit(int n);
  float vary(float value, float variance);
  EmitterColor varyColor(const EmitterColor& c, const EmitterColor& v);

  EmitterConfig config_;
  Texture* texture_ = nullptr;
  std::vector<Particle> particles_;
  std::mt19937 rng_{0x5eed};
  bool active_ = false;
  bool burstPending_ = false;
  float elapsed_ = 0;
  double clock_ = 0;  // the engine's time at the last step
  float owed_ = 0;    // continuous mode: the part of a particle due but not yet thrown
};

}  // namespace engine
