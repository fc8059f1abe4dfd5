// The cost of drawing one frame of each of the game's screens as the player sees
// it, and of the heaviest moments of play (reached by playing the end-to-end scripts).
//   build/release/screens_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "app/GameState.h"
#include "engine/app/Engine.h"
#include "engine/app/Script.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Compositor.h"
#include "engine/render/Png.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "steps/cook/PlayArea_3.h"
#include "steps/cook/PlayArea_4.h"
#include "steps/cook/PlayArea_5.h"
#include "steps/frame/PictureCapture.h"
#include "steps/prep/PlayArea_1.h"
#include "steps/prep/PlayArea_2.h"
#include "steps/serve/PlayArea_6.h"
#include "steps/serve/PlayArea_7.h"
#include "steps/serve/PlayArea_8.h"

using namespace engine;

namespace {

void prepare() {
  Engine::get().reset();
  std::string data = (std::filesystem::temp_directory_path() / ("glacette-screens-" + std::to_string(::getpid()))).string();
  Files::get().setAssetRoot(GLACETTE_ASSET_DIR);
  Files::get().setWritableFolder(data);
  AudioEngine::useBackend(Backend::Silent);
  // The serving steps read the dessert picture the step before them wrote.
  std::vector<uint32_t> clear(768 * 1024, 0);
  writePng(savedPicturePath(kDessertPicture), 768, 1024, clear.data());
  Engine::get().setRenderView(RenderView::create("bench", {768, 1024}));
  Engine::get().getRenderView()->setDesignResolutionSize(768, 1024, FitPolicy::ExactFit);
  current_level = 2;
}

// Times drawing the running scene as it stands, then leaves the engine empty.
void drawRunningScene(benchmark::State& state) {
  Texture* frame = Texture::create(768, 1024);
  frame->retain();
  for (auto _ : state) {
    Compositor c(frame);
    c.drawFrame(Engine::get().getRunningScene(), {0, 0, 0, 255});
    benchmark::DoNotOptimize(frame->pixels()[4000]);
  }
  frame->release();
  Engine::get().reset();
  TextureCache::get().removeAllTextures();
}

template <Scene* (*Make)()>
void BM_Screen(benchmark::State& state) {
  prepare();
  Engine::get().runWithScene(Make());
  // Past the screen's arrival: its objects in place, its first animations running.
  for (int i = 0; i < 120; ++i) Engine::get().mainLoop(1.0 / 60);
  drawRunningScene(state);
}

// A moment of play: the script of tests/e2e/scripts up to the line `until`, then `then`.
void BM_Moment(benchmark::State& state, const char* script, const char* until, const char* then) {
  prepare();
  std::ifstream in(std::string(GLACETTE_SOURCE_DIR) + "/tests/e2e/scripts/" + script);
  std::stringstream text;
  text << in.rdbuf();
  std::string source = text.str();
  const size_t cut = source.find(until);
  if (cut == std::string::npos) {
    state.SkipWithError("the script has no such line");
    return;
  }
  source = source.substr(0, cut) + then;
  AppShell shell;
  Engine::get().setApplication(&shell);
  Engine::get().launch();
  Engine::get().mainLoop(0);
  ScriptParse parsed = parseScript(source);
  ScriptPlayer::play(parsed.commands, nullptr);
  state.SetLabel(Engine::screenName(Engine::get().getRunningScene()));
  drawRunningScene(state);
}

// The juicer half-way through its press, the beater stirring, the bench sliding out under the mould step.
BENCHMARK_CAPTURE(BM_Moment, juicer_press, "mixing.script", "wait 2.5\ntap 611 75\n# Step 3", "wait 0.5\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Moment, stirring, "mixing.script", "shot mix-15-stirring-first", "")->Unit(benchmark::kMillisecond);
// The second layer of the mix fading in over the first, both turning.
BENCHMARK_CAPTURE(BM_Moment, stirring_second, "mixing.script", "shot mix-16-stirring-second", "")
    ->Unit(benchmark::kMillisecond);
// The next button is tapped; the half-second slide begins 0.5 s later.
BENCHMARK_CAPTURE(BM_Moment, mixing_to_mould, "mixing.script", "wait 1.5\nshot mix-18-mould-step", "wait 0.75\n")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_TEMPLATE(BM_Screen, &MainScreen::scene)->Name("title")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Screen, &LevelScreen::scene)->Name("flavours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Screen, &PlayArea_1::scene)->Name("cutting")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Screen, &PlayArea_2::scene)->Name("juicing")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Screen, &PlayArea_3::scene)->Name("mixing")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Screen, &PlayArea_4::scene)->Name("mould")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Screen, &PlayArea_5::scene)->Name("freezing")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Screen, &PlayArea_6::scene)->Name("scooping")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Screen, &PlayArea_7::scene)->Name("decorating")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Screen, &PlayArea_8::scene)->Name("eating")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
