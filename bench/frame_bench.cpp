// The cost of one game frame and of writing and reading the keepsake picture.
//
// The frame: a full-screen background, 30 sprites of 256 x 256 (10 turned, 5
// half transparent), a line of text and a full-window render target shown as a
// node, drawn by our compositor and, for comparison, by cairo in the same run.
//   build/release/frame_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/system/Files.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Compositor.h"
#include "engine/render/Png.h"

using namespace engine;

namespace {

constexpr int kW = 768, kH = 1024;

// A round, soft-edged picture, like the game's fruit and buttons.
std::vector<uint32_t> blob(int size, uint32_t seed) {
  std::vector<uint32_t> px(static_cast<size_t>(size) * size);
  std::mt19937 rng(seed);
  uint8_t r = rng() & 0xff, g = rng() & 0xff, b = rng() & 0xff;
  double c = size / 2.0, radius = size * 0.46;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      double a = std::clamp(radius - d, 0.0, 1.0);
      double shade = 0.75 + 0.25 * (1 - y / static_cast<double>(size));
      px[static_cast<size_t>(y) * size + x] =
          premultiply(static_cast<uint8_t>(r * shade), static_cast<uint8_t>(g * shade), static_cast<uint8_t>(b * shade),
                      static_cast<uint8_t>(a * 255));
    }
  return px;
}

std::vector<uint32_t> background() {
  std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      px[static_cast<size_t>(y) * kW + x] =
          premultiply(static_cast<uint8_t>(200 + x % 40), static_cast<uint8_t>(150 + y % 80), 220, 255);
  return px;
}

struct Layout {
  float x, y, angle, opacity;
};

std::vector<Layout> layout() {
  std::vector<Layout> l;
  for (int i = 0; i < 30; ++i) {
    float x = 100.f + (i % 6) * 115.f, y = 150.f + (i / 6) * 180.f;
    float angle = i < 10 ? 15.f + i * 7.f : 0.f;
    float opacity = (i >= 10 && i < 15) ? 0.5f : 1.f;
    l.push_back({x, y, angle, opacity});
  }
  return l;
}

struct Frame {
  Texture* target;
  Scene* scene;
};

Frame buildOurs() {
  Engine::get().reset();
  Files::get().setAssetRoot(GLACETTE_ASSET_DIR);
  Engine::get().setRenderView(RenderView::create("bench", {kW, kH}));
  Engine::get().getRenderView()->setDesignResolutionSize(kW, kH, FitPolicy::ExactFit);
  Scene* scene = Scene::create();
  scene->retain();
  Sprite* bg = Sprite::createWithTexture(Texture::createWithPixels(kW, kH, background()));
  bg->setPosition(kW / 2.f, kH / 2.f);
  scene->addChild(bg);
  auto places = layout();
  for (size_t i = 0; i < places.size(); ++i) {
    Sprite* s = Sprite::createWithTexture(Texture::createWithPixels(256, 256, blob(256, static_cast<uint32_t>(i))));
    s->setPosition(places[i].x, places[i].y);
    s->setRotation(places[i].angle);
    s->setOpacity(static_cast<uint8_t>(places[i].opacity * 255));
    scene->addChild(s);
  }
  Label* text = Label::create("Please cut the mango from left to right!", "fonts/Marker Felt.ttf", 40);
  text->setDimensions(560, 120);
  text->setHorizontalAlignment(TextHAlign::Center);
  text->setVerticalAlignment(TextVAlign::Center);
  text->setColor(Color3B::black());
  text->setPosition(384, 110);
  scene->addChild(text);
  RenderTarget* canvas = RenderTarget::create(kW, kH);
  Sprite* dessert = Sprite::createWithTexture(Texture::createWithPixels(512, 512, blob(512, 7)));
  dessert->setPosition(384, 512);
  canvas->render(dessert);
  canvas->setPosition(kW / 2.f, kH / 2.f);
  scene->addChild(canvas);
  Texture* target = Texture::create(kW, kH);
  target->retain();
  return {target, scene};
}

void BM_FrameOurs(benchmark::State& state) {
  Frame f = buildOurs();
  for (auto _ : state) {
    Compositor c(f.target);
    c.drawTree(f.scene);
    benchmark::DoNotOptimize(f.target->pixels()[1000]);
  }
  f.target->release();
  f.scene->release();
  Engine::get().reset();
}
BENCHMARK(BM_FrameOurs)->Unit(benchmark::kMillisecond);

// A stirred mix: the cream under it, turned at 1:1 over an opaque background, drawn
// opaque (the layer under a fading one) and faded (the one fading in), as while
// stirring; with the caches warm, and cold as in a frame of the game, where 32 MB of
// other memory were touched since (other pictures drawn, the browser's own work).
void BM_TurnedLayer(benchmark::State& state) {
  const auto opacity = static_cast<uint8_t>(state.range(0));
  Texture* target = Texture::createWithPixels(kW, kH, background());
  target->retain();
  Scene* scene = Scene::create();
  scene->retain();
  PixelData mixPixels;
  readPng(std::string(GLACETTE_ASSET_DIR) + "/white_cream.png", mixPixels);
  Sprite* mix = Sprite::createWithTexture(Texture::createWithPixels(mixPixels.width, mixPixels.height, std::move(mixPixels.pixels)));
  mix->setPosition(387, 423);
  mix->setOpacity(opacity);
  scene->addChild(mix);
  float angle = 0;
  const bool cold = state.range(1) != 0;
  std::vector<uint32_t> evict(cold ? 8 << 20 : 0);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      for (size_t i = 0; i < evict.size(); i += 16) evict[i] += 1;
      state.ResumeTiming();
    }
    mix->setRotation(angle += 1.7f);
    Compositor c(target);
    c.drawTree(scene);
    benchmark::DoNotOptimize(target->pixels()[423 * kW + 387]);
  }
  state.SetItemsProcessed(state.iterations() * 258 * 258);
  target->release();
  scene->release();
  Engine::get().reset();
}
BENCHMARK(BM_TurnedLayer)->ArgsProduct({{255, 17}, {0, 1}})->ArgNames({"opacity", "cold"})->Unit(benchmark::kMicrosecond);

cairo_surface_t* surfaceOf(const std::vector<uint32_t>& px, int w, int h, cairo_format_t format) {
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  cairo_surface_flush(s);
  auto* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) std::memcpy(data + y * stride, px.data() + static_cast<size_t>(y) * w, w * 4);
  cairo_surface_mark_dirty(s);
  return s;
}

void BM_FrameCairo(benchmark::State& state) {
  cairo_surface_t* bg = surfaceOf(background(), kW, kH, CAIRO_FORMAT_RGB24);
  std::vector<cairo_surface_t*> sprites;
  auto places = layout();
  for (size_t i = 0; i < places.size(); ++i)
    sprites.push_back(surfaceOf(blob(256, static_cast<uint32_t>(i)), 256, 256, CAIRO_FORMAT_ARGB32));
  std::vector<uint32_t> textPx(520 * 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 520; ++x) textPx[y * 520 + x] = ((x / 6 + y / 10) % 3 == 0) ? 0xff000000u : 0;
  cairo_surface_t* text = surfaceOf(textPx, 520, 60, CAIRO_FORMAT_ARGB32);
  cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  {
    cairo_surface_t* dessert = surfaceOf(blob(512, 7), 512, 512, CAIRO_FORMAT_ARGB32);
    cairo_t* cr = cairo_create(canvas);
    cairo_set_source_surface(cr, dessert, 128, 256);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(dessert);
  }
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, bg, 0, 0);
    cairo_paint(cr);
    for (size_t i = 0; i < places.size(); ++i) {
      cairo_save(cr);
      // The same placement as ours: centre at (x, y) in a y-up space.
      cairo_translate(cr, places[i].x, kH - places[i].y);
      cairo_rotate(cr, places[i].angle * M_PI / 180.0);
      cairo_translate(cr, -128, -128);
      cairo_set_source_surface(cr, sprites[i], 0, 0);
      cairo_paint_with_alpha(cr, places[i].opacity);
      cairo_restore(cr);
    }
    cairo_set_source_surface(cr, text, 384 - 260, kH - 110 - 30);
    cairo_paint(cr);
    cairo_set_source_surface(cr, canvas, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target)[1000]);
  }
  for (auto* s : sprites) cairo_surface_destroy(s);
  cairo_surface_destroy(text);
  cairo_surface_destroy(canvas);
  cairo_surface_destroy(bg);
  cairo_surface_destroy(target);
}
BENCHMARK(BM_FrameCairo)->Unit(benchmark::kMillisecond);

// The keepsake: a full screen with a background, so it is a realistic picture to compress.
std::vector<uint32_t> keepsake() {
  Frame f = buildOurs();
  Compositor c(f.target);
  c.drawTree(f.scene);
  std::vector<uint32_t> px(f.target->pixels(), f.target->pixels() + kW * kH);
  f.target->release();
  f.scene->release();
  Engine::get().reset();
  return px;
}

std::string benchPath() {
  return (std::filesystem::temp_directory_path() / ("glacette-bench-" + std::to_string(::getpid()) + ".png")).string();
}

void BM_PngSave(benchmark::State& state) {
  auto px = keepsake();
  std::string path = benchPath();
  for (auto _ : state) benchmark::DoNotOptimize(writePng(path, kW, kH, px.data()));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_PngSave)->Unit(benchmark::kMillisecond);

void BM_PngLoad(benchmark::State& state) {
  auto px = keepsake();
  std::string path = benchPath();
  writePng(path, kW, kH, px.data());
  for (auto _ : state) {
    PixelData d;
    benchmark::DoNotOptimize(readPng(path, d));
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_PngLoad)->Unit(benchmark::kMillisecond);

// A background of the game's, read a few rows at a time as the page reads it between frames.
void BM_PngReadInSteps(benchmark::State& state) {
  const std::string path = std::string(GLACETTE_ASSET_DIR) + "/PA_BG_1.png";
  for (auto _ : state) {
    PngReader reader(path);
    while (reader.step()) {
    }
    benchmark::DoNotOptimize(reader.take());
  }
}
BENCHMARK(BM_PngReadInSteps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
