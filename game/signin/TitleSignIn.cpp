#include "game/signin/TitleSignIn.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "game/account/PlayerAccount.h"
#include "game/bridge/ParseExtension.h"
#include "game/core/manager/Ticker.h"

namespace pairora {

namespace {

void setDeviceClock() {
  Ticker::current().setInitialTime(static_cast<std::int32_t>(std::floor(eng::deviceTime())));
}

}  // namespace

TitleSignIn::TitleSignIn(ParseExtension& bridge, View view, std::string facebookAppId)
    : bridge_(bridge), view_(std::move(view)), facebookAppId_(std::move(facebookAppId)) {}

TitleSignIn::~TitleSignIn() = default;

std::function<void()> TitleSignIn::own(std::function<void()> fn) {
  auto g = eng::guard(std::move(fn));
  owned_ += std::move(g.connection);
  return std::move(g.callback);
}

ParseFailFunc TitleSignIn::ownFailure(ParseFailFunc fn) {
  auto g = eng::guard<const ParseFailure&>(std::move(fn));
  owned_ += std::move(g.connection);
  return std::move(g.callback);
}

void TitleSignIn::setButtons(Buttons buttons) {
  buttons_ = buttons;
  if (view_.showButtons) view_.showButtons(buttons);
}

void TitleSignIn::open() {
  setButtons(Buttons::None);
  if (!bridge_.backendAvailable() || bridge_.hasToken()) {
    // Without a backend there is nothing to create: the guest plays in memory.
    if (bridge_.backendAvailable()) bridge_.makeMe();
    showTitle();
    return;
  }
  createFirstRecord();
}

void TitleSignIn::createFirstRecord() {
  if (view_.showProgress) view_.showProgress(true);
  bridge_.createMe(own([this] {
                     if (view_.showProgress) view_.showProgress(false);
                     showTitle();
                   }),
                   ownFailure([this](const ParseFailure& failure) {
                     eng::log::warn("title: the first player record was not created (" +
                                    failure.describe() + ")");
                     if (view_.showProgress) view_.showProgress(false);
                     if (view_.alertConnection)
                       view_.alertConnection(own([this] { createFirstRecord(); }));
                   }));
}

void TitleSignIn::showTitle() {
  if (view_.showTitle) view_.showTitle();
  ISocialNetwork& social = bridge_.social();
  if (!social.available() || !bridge_.backendAvailable()) {
    setButtons(Buttons::GuestOnly);
    return;
  }
  social.start();
  owned_ += social.listen([this](const SocialEvent& event) { onSocialEvent(event); });
  if (!social.supportsFacebook()) {
    setButtons(Buttons::GuestOnly);
    return;
  }
  social.init(facebookAppId_);
  if (social.signedIn()) {
    // The sign-in kept from an earlier run stands once the network still knows the player.
    requestProfile();
  } else {
    setButtons(Buttons::FacebookAndGuest);
  }
}

void TitleSignIn::requestProfile() {
  owned_ += bridge_.social().requestProfile(
      [this](const std::optional<SocialProfile>& profile, SocialError error) {
        if (!profile) {
          // An expired or refused sign-in is no sign-in: offer both again.
          if (error == SocialError::NotSignedIn && bridge_.social().signedIn())
            bridge_.social().signOut();
          setButtons(Buttons::FacebookAndGuest);
          return;
        }
        profile_ = profile;
        guest_ = false;
        bridge_.signInWithNetwork(profile->id, profile->name);
        setButtons(Buttons::Start);
      });
}

void TitleSignIn::onSocialEvent(const SocialEvent& event) {
  if (event.kind == SocialEvent::Kind::SignedIn) {
    requestProfile();
  } else if (event.kind == SocialEvent::Kind::SignInCancelled ||
             event.kind == SocialEvent::Kind::SignInFailed) {
    if (!event.detail.empty()) eng::log::info("title: sign-in not made (" + event.detail + ")");
  }
  // Sign-out and the other notices change nothing here.
}

void TitleSignIn::facebookPressed() {
  if (done_ || busy_ || buttons_ != Buttons::FacebookAndGuest) return;
  bridge_.social().signIn();
}

void TitleSignIn::guestPressed() {
  if (done_ || busy_ || (buttons_ != Buttons::FacebookAndGuest && buttons_ != Buttons::GuestOnly))
    return;
  if (!view_.confirmGuest) return signInAsGuest();
  view_.confirmGuest(own([this] { signInAsGuest(); }));
}

void TitleSignIn::signInAsGuest() {
  if (done_ || busy_) return;
  guest_ = true;
  profile_.reset();
  setDeviceClock();
  bridge_.signInAsGuest();
  loadGuest();
}

void TitleSignIn::startPressed() {
  if (done_ || busy_ || buttons_ != Buttons::Start) return;
  if (guest_) return loadGuest();
  loadNetworkPlayer();
}

void TitleSignIn::loadGuest() {
  busy_ = true;
  if (view_.showProgress) view_.showProgress(true);
  // The guest's record is the device's own: loaded, or made anew when it is gone. With a
  // backend it lives on the server's clock (its refills and gifts are the server's), so that is
  // set first; without one the device's is the only clock.
  const ParseFailFunc failed = loadFailed();
  auto load = own([this, failed] {
    bridge_.loadGameMe(own([this] {
                         bridge_.makeGuestRanking();
                         recordLoaded_ = true;
                         finish();
                       }),
                       failed);
  });
  if (!bridge_.backendAvailable()) {
    setDeviceClock();
    return load();
  }
  bridge_.loadGameInfo(load, failed);
}

void TitleSignIn::loadNetworkPlayer() {
  busy_ = true;
  if (view_.showProgress) view_.showProgress(true);
  const ParseFailFunc failed = loadFailed();
  auto g = eng::guard<SocialError>([this](SocialError error) {
    busy_ = false;
    if (error == SocialError::NotSignedIn) {
      // The network dropped the sign-in (an expired token): the player signs in again.
      if (view_.showProgress) view_.showProgress(false);
      profile_.reset();
      setButtons(Buttons::FacebookAndGuest);
    } else {
      reportFailure();
    }
  });
  owned_ += std::move(g.connection);
  auto friendsFailed = std::move(g.callback);
  bridge_.loadGameInfo(own([this, failed, friendsFailed] {
                         bridge_.loadGameMe(own([this, failed, friendsFailed] {
                                              bridge_.loadGameFriends(own([this] {
                                                                        recordLoaded_ = true;
                                                                        finish();
                                                                      }),
                                                                      friendsFailed, failed);
                                            }),
                                            failed);
                       }),
                       failed);
}

ParseFailFunc TitleSignIn::loadFailed() {
  return ownFailure([this](const ParseFailure&) {
    busy_ = false;
    reportFailure();
  });
}

void TitleSignIn::reportFailure() {
  if (view_.offerRetry) {
    if (view_.showProgress) view_.showProgress(false);
    // The loading that failed runs again (a guest's sign-in left the sign-in buttons up).
    view_.offerRetry(own([this] {
      if (done_ || busy_) return;
      if (guest_) {
        loadGuest();
      } else {
        loadNetworkPlayer();
      }
    }));
    return;
  }
  // The error window's CLOSE also closes the progress window; the title stays as it was.
  if (bridge_.onError) {
    bridge_.onError();
  } else if (view_.showProgress) {
    view_.showProgress(false);
  }
}

void TitleSignIn::finish() {
  if (done_) return;
  done_ = true;
  busy_ = false;
  if (view_.openReadyPage) view_.openReadyPage();
}

}  // namespace pairora
