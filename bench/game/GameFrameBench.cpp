// One frame of the game page at 1280 x 720 on SDL's software renderer, updated and drawn: a
// full board of 24 face-up cards during a fever (stars falling, the night sky flickering, the
// time gauge moving every frame, the score gauge running to new values), against the plain SDL
// scene of the engine bench (300 atlas regions and 50 texts) in the same process.
#include <SDL.h>
#include <SDL_ttf.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/asset/BatchLoader.h"
#include "engine/core/Random.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SoftwareCopies.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/data/Item.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/Viewport.h"
#include "game/ui/gage/ScoreGage.h"
#include "game/ui/page/GamePage.h"
#include "game/ui/symbol/EquippedItemSymbol.h"

namespace {

using namespace pairora;

eng::Application* g_app = nullptr;

void frames(int n) { g_app->advanceFrames(n); }

template <class Done>
bool waitFor(Done done, int limit = 600) {
  for (int i = 0; i < limit && !done(); ++i) frames(1);
  return done();
}

// The game page played up to a full board, with a fever that is started again whenever it ends
// and a clock that never runs out.
struct GameScene {
  std::shared_ptr<GamePage> page;
  std::shared_ptr<EquippedItemSymbol> feverItem, timeItem;
  long long frame = 0;

  bool build() {
    auto me = FacebookMe::makeFirstRun("bench");
    me->equippedItemLogs.push_back(std::make_shared<ItemLog>(106, 1));
    GameManager::current().setMe(me);
    page = std::make_shared<GamePage>(1280, 720, 1280, 720);
    bool loaded = false;
    page->load([&loaded] { loaded = true; });
    if (!waitFor([&] { return loaded; })) return false;
    g_app->stage()->addChild(page);
    frames(250);  // the ready phase
    timeItem = EquippedItemSymbol::make(*Item::find(103), page);
    while (page->setNumber() < 8) {
      if (page->timeLeft() < 15) page->useItem(*timeItem);
      const auto& cards = page->dealtCards();
      bool matched = false;
      for (std::size_t i = 0; i < cards.size() && !matched; ++i) {
        if (!cards[i]->touchable()) continue;
        for (std::size_t j = i + 1; j < cards.size() && !matched; ++j) {
          if (cards[j]->touchable() && cards[j]->idx() == cards[i]->idx()) {
            page->selectCardSymbol(cards[i]);
            page->selectCardSymbol(cards[j]);
            matched = true;
          }
        }
      }
      frames(matched ? 2 : 10);
    }
    frames(30);
    feverItem = page->itemSymbols().empty() ? nullptr : page->itemSymbols()[0];
    return feverItem && page->dealtCards().size() == 24;
  }

  bool fever = true;  // a fever is started again whenever it ends

  void keepGoing() {
    if (fever && !page->feverRunning()) page->useItem(*feverItem);
    if (page->timeLeft() < 15) page->useItem(*timeItem);
    if (++frame % 12 == 0) page->scoreGage()->reset(static_cast<double>(frame * 100));
  }
};

std::unique_ptr<GameScene> g_game;

// The engine bench's plain SDL scene: 300 regions of one atlas and 50 pre-rendered texts.
constexpr int kCell = 48, kAtlas = 1024, kPerRow = kAtlas / kCell;
const char* kFont = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

struct RawScene {
  SDL_Renderer* renderer;
  SDL_Texture* atlas = nullptr;
  std::vector<SDL_Texture*> texts;
  std::vector<SDL_FRect> textRects;

  static SDL_Texture* native(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Surface* n = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, n);
    SDL_FreeSurface(n);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
  }

  explicit RawScene(SDL_Renderer* r) : renderer(r) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kAtlas, kAtlas, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < kAtlas; ++y)
      for (int x = 0; x < kAtlas; ++x) {
        const int cx = x % kCell - kCell / 2, cy = y % kCell - kCell / 2;
        const bool inside = cx * cx + cy * cy < (kCell / 2) * (kCell / 2);
        px[y * kAtlas + x] = inside ? 0xFF8040C0u : 0x40806020u;
      }
    atlas = native(r, s);
    SDL_FreeSurface(s);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(kFont, 24);
    for (int i = 0; i < 50 && font; ++i) {
      const std::string text = "점수 " + std::to_string(1000 + i * 37) + " Score";
      SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
      texts.push_back(native(r, t));
      textRects.push_back({static_cast<float>((i % 5) * 250 + 10), static_cast<float>((i / 5) * 70 + 15),
                           static_cast<float>(t->w), static_cast<float>(t->h)});
      SDL_FreeSurface(t);
    }
    if (font) TTF_CloseFont(font);
  }
  ~RawScene() {
    for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
    SDL_DestroyTexture(atlas);
    TTF_Quit();
  }
  [[gnu::noinline]] void frame() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < 300; ++i) {
      const SDL_Rect src{(i % kPerRow) * kCell, (i / kPerRow) * kCell, kCell, kCell};
      const SDL_FRect dst{static_cast<float>((i * 97) % (1280 - kCell)), static_cast<float>((i * 53) % (720 - kCell)),
                          kCell, kCell};
      SDL_RenderCopyF(renderer, atlas, &src, &dst);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) SDL_RenderCopyF(renderer, texts[i], nullptr, &textRects[i]);
    SDL_RenderPresent(renderer);
  }
};

std::unique_ptr<RawScene> g_raw;

void gameFrame() {
  g_game->keepGoing();
  g_app->advanceFrames(1);
  g_app->renderFrame();
}

// Fixed numbers of each frame kind, out of line so instruction counts (callgrind) can be read
// per kind: fever frames, ordinary frames, raw SDL frames.
[[gnu::noinline]] void profileFeverFrames(int n) {
  for (int i = 0; i < n; ++i) gameFrame();
}
[[gnu::noinline]] void profilePlayWarmUp() {
  g_game->fever = false;
  waitFor([] { return !g_game->page->feverRunning(); });
  for (int i = 0; i < 30; ++i) gameFrame();  // the day sky's first uploads and copies
}
[[gnu::noinline]] void profilePlayFrames(int n) {
  for (int i = 0; i < n; ++i) gameFrame();
  g_game->fever = true;
}
[[gnu::noinline]] void profileRawFrames(int n) {
  for (int i = 0; i < n; ++i) g_raw->frame();
}

void BM_GameFeverFrame(benchmark::State& state) {
  for (auto _ : state) gameFrame();
  state.counters["stars"] = static_cast<double>(g_game->page->effectLayer()->numChildren());
}
BENCHMARK(BM_GameFeverFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same frame without the animated night sky, to show what the sky costs.
void BM_GameFeverFrameWithoutSky(benchmark::State& state) {
  const auto& sky = g_game->page->feverBackground();
  for (auto _ : state) {
    gameFrame();
    if (sky) sky->setVisible(false);
  }
  if (sky) sky->setVisible(true);
}
BENCHMARK(BM_GameFeverFrameWithoutSky)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// An ordinary frame of play on the same full board, the day sky showing.
void BM_GamePlayFrame(benchmark::State& state) {
  g_game->fever = false;
  waitFor([] { return !g_game->page->feverRunning(); });
  for (auto _ : state) gameFrame();
  g_game->fever = true;
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RawSdlFrame(benchmark::State& state) {
  for (auto _ : state) g_raw->frame();
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  eng::AppOptions options;
  options.headless = true;
  eng::Application app(options);
  if (!app.ok()) {
    std::fprintf(stderr, "cannot start: %s\n", app.error().c_str());
    return 1;
  }
  g_app = &app;
  eng::Random::app().seed(7);
  pairora::Viewport::set(app.stage()->stageWidth(), app.stage()->stageHeight());
  // What Main does every frame: the card faces and the skeletons.
  app.stage()->addEventListener(eng::Event::ENTER_FRAME, [](eng::Event& e) {
    const double dt = static_cast<eng::EnterFrameEvent&>(e).passedTime();
    GameManager::current().animationClock().advanceTime(dt);
    eng::skeleton::clock().advanceTime(dt);
  });
  bool fonts = false, shared = false;
  GameAssetManager::current().loadFonts([&fonts] { fonts = true; });
  GameAssetManager::current().loadBG_2();
  // The shared atlases the title page loads: the equipped item's icon comes from them.
  GameAssetManager::current().loadAssets([&shared] { shared = true; });
  waitFor([&] { return fonts && shared; });
  frames(10);

  g_game = std::make_unique<GameScene>();
  if (!g_game->build()) {
    std::fprintf(stderr, "could not reach a full board\n");
    return 1;
  }
  g_raw = std::make_unique<RawScene>(eng::render::renderer());
  for (int i = 0; i < 60; ++i) gameFrame();  // first uploads and text drawing
  std::printf("renderer: %s, stage %dx%d, set %d, %zu cards, background %s\n", app.rendererDescription().c_str(),
              app.stage()->stageWidth(), app.stage()->stageHeight(), g_game->page->setNumber(),
              g_game->page->dealtCards().size(), g_game->page->feverBackground() ? "night sky" : "missing");

  // --profile N [DIR]: N frames of each kind and nothing else (for callgrind); with DIR, the
  // last fever and ordinary frames are saved there as fever.png and ordinary.png.
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--profile") {
    const int n = std::max(1, std::atoi(argv[2]));
    const std::string shots = argc == 4 ? argv[3] : "";
    profileFeverFrames(n);
    if (!shots.empty()) app.saveScreenshot(shots + "/fever.png");
    profilePlayWarmUp();
    profilePlayFrames(n);
    if (!shots.empty()) app.saveScreenshot(shots + "/ordinary.png");
    profileRawFrames(n);
    g_raw.reset();
    g_game->page->close();
    g_game.reset();
    GameManager::current().setMe(nullptr);
    return 0;
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // Frames taken turn about, so both see the same machine load.
  auto interleaved = [](const char* kind) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> game, raw;
    for (int i = 0; i < 600; ++i) {
      const auto t0 = Clock::now();
      gameFrame();
      const auto t1 = Clock::now();
      g_raw->frame();
      const auto t2 = Clock::now();
      game.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      raw.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    auto median = [](std::vector<double> v) {
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    std::printf("interleaved, 600 frames each: game %s frame median %.1f us (target <= 4000), raw SDL median %.1f us\n",
                kind, median(game), median(raw));
  };
  interleaved("fever");
  g_game->fever = false;
  waitFor([] { return !g_game->page->feverRunning(); });
  for (int i = 0; i < 30; ++i) gameFrame();
  interleaved("ordinary");
  if (const eng::SoftwareCopies* copies = eng::render::detail::softwareCopies())
    std::printf("scaled copies kept for the software renderer: %zu, %.1f MiB\n", copies->copies(),
                static_cast<double>(copies->bytes()) / (1 << 20));
  g_raw.reset();
  g_game->page->close();
  g_game.reset();
  GameManager::current().setMe(nullptr);
  benchmark::Shutdown();
  return 0;
}
