// How long the loaders take: one 1024 x 1024 picture from .atf and from PNG, and the largest
// atlases and a skeleton package of the generated package through AssetHelper / SkeletonHelper.
#include <benchmark/benchmark.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <filesystem>

#include "engine/asset/AtfCodec.h"
#include "engine/asset/BatchLoader.h"
#include "engine/asset/Package.h"
#include "engine/asset/PictureCache.h"
#include "engine/asset/TextureAtlas.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"

namespace {

// A picture with smooth areas and edges, like the game's art.
std::vector<std::uint8_t> artLikePixels(int side) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * side + x) * 4];
      const bool inside = ((x / 96) + (y / 96)) % 3 != 0;
      p[0] = static_cast<std::uint8_t>(inside ? 40 + x / 8 : 0);
      p[1] = static_cast<std::uint8_t>(inside ? 200 - y / 8 : 0);
      p[2] = static_cast<std::uint8_t>(inside ? (x ^ y) & 0x3F : 0);
      p[3] = inside ? 255 : 0;
    }
  return px;
}

constexpr int kSide = 1024;

void BM_DecodeAtf(benchmark::State& state) {
  const auto px = artLikePixels(kSide);
  const auto file = *eng::atf::encode(kSide, kSide, px);
  for (auto _ : state) benchmark::DoNotOptimize(eng::atf::decode(file));
  state.counters["file_kB"] = static_cast<double>(file.size()) / 1024;
}
BENCHMARK(BM_DecodeAtf)->Unit(benchmark::kMillisecond);

void BM_DecodePng(benchmark::State& state) {
  const auto px = artLikePixels(kSide);
  std::vector<std::uint8_t> file;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t*>(data),
                  static_cast<std::uint8_t*>(data) + size);
      },
      &file, kSide, kSide, 4, px.data(), kSide * 4);
  for (auto _ : state) benchmark::DoNotOptimize(eng::asset::textureFromFileBytes(file, "png"));
  state.counters["file_kB"] = static_cast<double>(file.size()) / 1024;
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

bool havePackage() {
  return std::filesystem::exists(std::filesystem::path(PAIRORA_BENCH_PACKAGE_DIR) /
                                 "manifest.json");
}

void BM_LoadAtlas(benchmark::State& state, const char* file) {
  if (!havePackage()) {
    state.SkipWithError("no generated package");
    return;
  }
  eng::package::setRoot(PAIRORA_BENCH_PACKAGE_DIR);
  for (auto _ : state) {
    pairora::AssetHelper helper;
    bool done = false;
    helper.loadAssets([&] { done = true; }, {file});
    eng::asset::pumpLoads();
    if (!done) state.SkipWithError("the atlas did not load");
  }
}
BENCHMARK_CAPTURE(BM_LoadAtlas, game_new_png, "game_new.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAtlas, ready_2_png, "ready_2.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAtlas, tobo_3_atf, "tobo_3.atf")->Unit(benchmark::kMillisecond);

void BM_LoadSkeletons(benchmark::State& state) {
  if (!havePackage()) {
    state.SkipWithError("no generated package");
    return;
  }
  eng::package::setRoot(PAIRORA_BENCH_PACKAGE_DIR);
  for (auto _ : state) {
    pairora::SkeletonHelper helper;
    bool done = false;
    helper.loadAssets([&] { done = true; }, {"title_bg.png", "night_bg.png"});
    eng::asset::pumpLoads();
    if (!done) state.SkipWithError("the skeletons did not load");
  }
}
BENCHMARK(BM_LoadSkeletons)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
