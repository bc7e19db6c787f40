#pragma once
// What the title page does, apart from how it looks: makes sure the device has a player record
// (creating one at the very first start), decides which sign-in buttons to offer, signs the
// player in (social network or guest) and, on start, loads the clock, the record and the friends
// before the ready page opens. The page (TitlePage) only shows what this asks for.
//
// Buttons: none until the device's record exists; "start" alone while a sign-in is in place;
// Facebook and guest while none is; the guest alone when there is no social network or no
// backend (a social-network player needs a backend to keep their record).
//
// The guest plays on the device's own record, loaded like any other: the guest's progress lasts
// across restarts. Every player with a backend plays on the server's clock, set before their
// record is loaded; a guest without one on the device's.
//
// Everything this starts ends with it: destroy it (the page does when it closes) and no answer
// of the backend or the social network reaches the page any more.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Connection.h"
#include "game/parse/ParseFailure.h"
#include "game/social/SocialNetwork.h"

namespace pairora {

class ParseExtension;

class TitleSignIn {
 public:
  enum class Buttons { None, GuestOnly, FacebookAndGuest, Start };

  // What the flow asks of the page.
  struct View {
    // The device's record exists: the title comes on (its buttons follow).
    std::function<void()> showTitle;
    std::function<void(Buttons)> showButtons;
    std::function<void(bool)> showProgress;
    // The guest confirmation; yes continues the guest sign-in, no changes nothing.
    std::function<void(std::function<void()> yes)> confirmGuest;
    // A failed first record: tell the player the connection is bad; OK tries again.
    std::function<void(std::function<void()> retry)> alertConnection;
    // The start button's loading failed: tell the player the backend cannot be reached and
    // offer to try again (retry loads again). Unset: the bridge's error window.
    std::function<void(std::function<void()> retry)> offerRetry;
    std::function<void()> openReadyPage;
  };

  // facebookAppId initialises the social network when it signs in with Facebook.
  TitleSignIn(ParseExtension& bridge, View view, std::string facebookAppId);
  TitleSignIn(const TitleSignIn&) = delete;
  TitleSignIn& operator=(const TitleSignIn&) = delete;
  ~TitleSignIn();

  // The shared assets are in: the device's record is made or created, then the title shows.
  void open();
  void facebookPressed();
  void guestPressed();
  void startPressed();

  Buttons buttons() const { return buttons_; }
  bool guest() const { return guest_; }
  bool recordLoaded() const { return recordLoaded_; }
  bool done() const { return done_; }
  const std::optional<SocialProfile>& profile() const { return profile_; }

 private:
  void createFirstRecord();
  void showTitle();
  void setButtons(Buttons buttons);
  void requestProfile();
  void onSocialEvent(const SocialEvent& event);
  void signInAsGuest();
  void loadGuest();
  void loadNetworkPlayer();
  void finish();
  // A failure handler of the loading: the player sees the error and may press start again.
  ParseFailFunc loadFailed();
  void reportFailure();
  // A guarded callback whose right to run ends with this flow.
  std::function<void()> own(std::function<void()> fn);
  ParseFailFunc ownFailure(ParseFailFunc fn);

  ParseExtension& bridge_;
  View view_;
  std::string facebookAppId_;
  Buttons buttons_ = Buttons::None;
  bool guest_ = false;
  bool recordLoaded_ = false;
  bool done_ = false;
  bool busy_ = false;  // a start or a guest sign-in is loading
  std::optional<SocialProfile> profile_;
  eng::Connections owned_;  // guarded callbacks, the social network's events and requests
};

}  // namespace pairora
