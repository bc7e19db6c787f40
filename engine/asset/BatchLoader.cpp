#include "engine/asset/BatchLoader.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/asset/Package.h"
#include "engine/display/Event.h"

namespace eng::asset {

struct BatchLoader::State {
  std::vector<LoadedFile> files;
  std::function<void()> onComplete;
  std::function<void(double)> onProgress;
  bool loading = false;
  std::uint64_t generation = 0;  // a start or clear makes earlier pending runs stale
};

namespace {

struct Pending {
  std::weak_ptr<BatchLoader::State> state;
  std::uint64_t generation;
};

std::vector<Pending>& pending() {
  static std::vector<Pending> list;
  return list;
}

// Loads complete from the running application's frame loop: its stage's "enterFrame" pumps
// them. Without an application (tests, tools) the owner calls pumpLoads itself.
void hookFrameLoop() {
  Application* app = Application::current();
  if (!app || !app->stage()) return;
  // The hook ends with the stage it sits on; a later application's stage gets its own.
  static Connection pump;
  static const Stage* hooked = nullptr;
  const StagePtr& stage = app->stage();
  if (pump.connected() && hooked == stage.get()) return;
  pump = stage->connect(Event::ENTER_FRAME, [](Event&) { pumpLoads(); });
  hooked = stage.get();
}

}  // namespace

BatchLoader::BatchLoader() : state_(std::make_shared<State>()) {}
BatchLoader::~BatchLoader() = default;

void BatchLoader::add(std::string url, std::string name) {
  LoadedFile f;
  f.kind =
      url.find(".png") != std::string::npos ? LoadedFile::Kind::Image : LoadedFile::Kind::Bytes;
  f.url = std::move(url);
  f.name = std::move(name);
  state_->files.push_back(std::move(f));
}

void BatchLoader::start(std::function<void()> onComplete, std::function<void(double)> onProgress) {
  State& s = *state_;
  s.onComplete = std::move(onComplete);
  s.onProgress = std::move(onProgress);
  s.loading = true;
  ++s.generation;
  for (auto& f : s.files) {
    f.ok = false;
    f.error.clear();
    f.bytes.clear();
  }
  pending().push_back({state_, s.generation});
  hookFrameLoop();
}

bool BatchLoader::loading() const { return state_->loading; }
std::size_t BatchLoader::size() const { return state_->files.size(); }
const std::vector<LoadedFile>& BatchLoader::files() const { return state_->files; }

const LoadedFile* BatchLoader::get(const std::string& name) const {
  for (const auto& f : state_->files)
    if (f.name == name) return &f;
  return nullptr;
}

bool BatchLoader::allLoaded() const {
  return std::all_of(state_->files.begin(), state_->files.end(),
                     [](const LoadedFile& f) { return f.ok; });
}

void BatchLoader::clear() {
  State& s = *state_;
  s.files.clear();
  s.onComplete = nullptr;
  s.onProgress = nullptr;
  s.loading = false;
  ++s.generation;
}

void pumpLoads() {
  std::vector<Pending> now;
  now.swap(pending());
  for (auto& p : now) {
    std::shared_ptr<BatchLoader::State> s = p.state.lock();  // alive through its callbacks
    if (!s || s->generation != p.generation) continue;
    const std::size_t total = s->files.size();
    for (std::size_t i = 0; i < total; ++i) {
      LoadedFile& f = s->files[i];
      std::string why;
      if (auto bytes = package::readFile(f.url, &why)) {
        f.bytes = std::move(*bytes);
        f.ok = true;
      } else {
        f.error = why;
      }
      if (s->onProgress) {
        auto progress = s->onProgress;
        progress(static_cast<double>(i + 1) / static_cast<double>(total));
        if (s->generation != p.generation) break;  // the callback restarted or cleared it
      }
    }
    if (s->generation != p.generation) continue;
    s->loading = false;
    if (auto done = std::move(s->onComplete)) {
      s->onComplete = nullptr;
      done();
    }
  }
}

bool loadsPending() {
  for (const auto& p : pending()) {
    auto s = p.state.lock();
    if (s && s->generation == p.generation) return true;
  }
  return false;
}

}  // namespace eng::asset
