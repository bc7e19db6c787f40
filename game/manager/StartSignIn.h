#pragma once
// A run opened on another page than the title (--open ready, game or bonus, for development)
// signs the device's player in as the title page's guest start does, before anything is earned
// or spent: the device's backend user, the server's clock, then the device's record (made when
// the device has none) and the guest's ranking; then the first page opens. Without a backend
// nobody signs in: the run's games are guest games, shown and kept nowhere.
//
// When the backend cannot be reached (or has not answered within READY_WITHIN_MS), the first
// page opens all the same on a record awaiting its load (it is never saved:
// FacebookMe::makeAwaitingLoad), on the device's clock, and the player is told, once, with the
// page, that what they earn is kept on the device until the server answers. The sign-in goes on,
// tried again with back-off, until it succeeds: the loaded record then takes the player's place and
// pays what a game earned meanwhile (PendingResults), once.
#include <functional>

#include "engine/core/Connection.h"
#include "game/parse/ParseFailure.h"

namespace pairora {

class ParseExtension;

class StartSignIn {
 public:
  static constexpr double READY_WITHIN_MS = 3000;
  static constexpr double FIRST_RETRY_MS = 5000;
  static constexpr double MAX_RETRY_MS = 60000;

  // What the sign-in asks of the screens.
  struct View {
    std::function<void()> tellUnreachable;  // once, when the backend could not be reached
    std::function<void()> refresh;          // the loaded record took the player's place
  };

  StartSignIn(ParseExtension& bridge, View view);
  StartSignIn(const StartSignIn&) = delete;
  StartSignIn& operator=(const StartSignIn&) = delete;
  ~StartSignIn();

  // Signs in; `ready` runs once (whatever happened) when the first page may open.
  void start(std::function<void()> ready);

  bool loaded() const { return loaded_; }
  int attempts() const { return attempts_; }

 private:
  void attempt();
  void succeeded();
  void failed(const ParseFailure& failure);
  // Opens the first page before the record is loaded (once), and tells the player.
  void openUnloaded();
  void tellOnce();

  ParseExtension& bridge_;
  View view_;
  std::function<void()> ready_;
  bool loaded_ = false;
  bool told_ = false;
  bool clockSynced_ = false;
  eng::Connection readyTimer_;
  int attempts_ = 0;
  double retryMs_ = FIRST_RETRY_MS;
  eng::Connection retry_;
  // Callbacks handed out run through this. Declared last: it ends first.
  eng::Guarded<const std::function<void()>&> lifeline_ =
      eng::guard<const std::function<void()>&>([](const std::function<void()>& fn) { fn(); });
};

}  // namespace pairora
