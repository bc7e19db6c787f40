#pragma once
// The settings window: the device's preferences (music, sound effects, vibration), the
// messenger's message block, a mail to support, signing out (or in, for a player without a
// record), leaving the game for good (the withdraw button), and the language of the game (a button
// naming the language spoken in its own words; each press goes on to the next one the game has).
// The preferences are read from the local store at every opening and written to disk at every
// change; the message block, the sign-out and the withdrawal go through the bridge.
#include <functional>
#include <string>

#include "game/ui/window/ToggleButton.h"
#include "game/ui/window/Window.h"
#include "game/ui/window/WindowServices.h"

namespace pairora {

class ParseExtension;

class SettingWindow : public Window {
 public:
  static constexpr int WIDTH = 560;
  static constexpr int HEIGHT = 670;

  // What the window does to the player's account besides the bridge's operations, handed in by
  // the screen manager.
  struct Account {
    // The bridge, which lives for the whole run; null without one (the operations then act on
    // the device alone).
    std::function<ParseExtension*()> bridge;
    // The player signed out: the record is dropped and the title page shown, which takes every
    // window down.
    std::function<void()> signedOut;
    // The player left the game for good: as signing out, and the device forgets what it still
    // held for the player's record.
    std::function<void()> withdrawn;
    // The title page, where a player without a record signs in.
    std::function<void()> openSignIn;
    // Opens a mailto: address in the device's mail program.
    std::function<bool(const std::string& url)> openURL;
    std::string supportEmail;
    // Speaks another language from now on (and keeps the choice): every screen is built again,
    // this window too. Null: the language button only switches the texts of the next screens.
    std::function<void(const std::string& code)> changeLanguage;
  };

  SettingWindow();

  const WindowServices& services() const { return services_; }
  void setServices(WindowServices services) { services_ = std::move(services); }
  const Account& account() const { return account_; }
  void setAccount(Account account) { account_ = std::move(account); }

  // The mail address link of the support button: "mailto:" and the address; empty without one.
  static std::string supportLink(const std::string& email);

  // Unregisters the player through the bridge, then signs out (the end of the withdrawal).
  void unregister();

 protected:
  void show() override;

 private:
  std::shared_ptr<ToggleButton> makeToggle(const std::string& name, float y, bool on);
  void toggleMusic();
  void toggleSound();
  void toggleVibration();
  void toggleMessages();
  void signOut();
  void signIn();
  void mailSupport();
  void askToWithdraw();
  void withdraw();
  void nextLanguage();

  WindowServices services_;
  Account account_;
  std::shared_ptr<ToggleButton> music_, sound_, vibration_, messages_;
};

}  // namespace pairora
