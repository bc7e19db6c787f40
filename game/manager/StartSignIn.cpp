#include "game/manager/StartSignIn.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "engine/time/Timer.h"
#include "game/bridge/ParseExtension.h"
#include "game/core/manager/Ticker.h"

namespace pairora {

StartSignIn::StartSignIn(ParseExtension& bridge, View view)
    : bridge_(bridge), view_(std::move(view)) {}

StartSignIn::~StartSignIn() = default;

void StartSignIn::start(std::function<void()> ready) {
  if (!bridge_.backendAvailable()) {
    // Nobody to sign in (the settings said so at start-up): a guest game, kept nowhere.
    loaded_ = true;
    if (ready) ready();
    return;
  }
  ready_ = std::move(ready);
  // The device's guest, on a record awaiting its load until the backend has it.
  bridge_.signInAsGuest();
  readyTimer_ = eng::delay(READY_WITHIN_MS,
                           [life = lifeline_.callback, this] { life([&] { openUnloaded(); }); });
  attempt();
}

void StartSignIn::openUnloaded() {
  readyTimer_.reset();
  auto ready = std::move(ready_);
  ready_ = nullptr;
  if (!ready) return;
  // The clock is the device's until the server's is known, the ranking the player's own row.
  if (!clockSynced_)
    Ticker::current().setInitialTime(static_cast<std::int32_t>(std::floor(eng::deviceTime())));
  bridge_.makeGuestRanking();
  ready();
  // Said with the page, before anything is played on it.
  tellOnce();
}

void StartSignIn::tellOnce() {
  if (told_) return;
  told_ = true;
  if (view_.tellUnreachable) view_.tellUnreachable();
}

void StartSignIn::attempt() {
  ++attempts_;
  auto failed = [life = lifeline_.callback, this](const ParseFailure& failure) {
    life([&] { this->failed(failure); });
  };
  bridge_.loadGameInfo(
      [life = lifeline_.callback, this, failed] {
        life([&] {
          clockSynced_ = true;
          bridge_.loadGameMe([life = lifeline_.callback, this] { life([&] { succeeded(); }); },
                             failed);
        });
      },
      failed);
}

void StartSignIn::succeeded() {
  loaded_ = true;
  retry_.reset();
  readyTimer_.reset();
  bridge_.makeGuestRanking();
  if (attempts_ > 1)
    eng::log::info("start: the backend answers again; the player record is loaded");
  if (auto ready = std::move(ready_)) {
    ready_ = nullptr;
    ready();
  } else if (view_.refresh) {
    view_.refresh();
  }
}

void StartSignIn::failed(const ParseFailure& failure) {
  eng::log::warn("start: the player could not be signed in (" + failure.describe() +
                 "); trying again in " + std::to_string(static_cast<int>(retryMs_ / 1000)) + " s");
  openUnloaded();
  retry_ = eng::delay(retryMs_, [life = lifeline_.callback, this] { life([&] { attempt(); }); });
  retryMs_ = std::min(retryMs_ * 2, MAX_RETRY_MS);
}

}  // namespace pairora
