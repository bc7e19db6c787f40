#pragma once
// The social network as the game sees it: whether there is one, sign-in and its events, the
// signed-in user's profile, the friends with whether they play too ("installed"), and the request
// dialog that invites a friend. Two implementations: the Facebook Graph client of real
// deployments (GraphSocialNetwork) and the development network read from a file
// (DevSocialNetwork); NoSocialNetwork when neither is configured.
//
// Every answer comes on a later frame, never inside the call that asked. A request's completion
// runs only while the connection it returned is held, so a screen that closes drops its answers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"

namespace pairora {

struct SocialProfile {
  std::string id;
  std::string name;
};

struct SocialFriend {
  std::string id;
  std::string name;
  bool installed = false;  // the friend plays the game too
};

// What the backend checks when the signed-in user signs in to it: the provider's name there and
// the credential it verifies with that provider (the network's own access token). Never logged.
struct BackendCredential {
  std::string provider;    // "devnet", "facebook"
  std::string tokenField;  // the credential's member in the provider's sign-in data
  std::string token;
};

// Why a request gave no answer.
enum class SocialError {
  None,
  NotSignedIn,  // no sign-in, or the network no longer accepts it (an expired token)
  Failed,       // the network could not be reached or answered something unreadable
};

struct SocialEvent {
  enum class Kind {
    SignedIn,         // a sign-in asked for by signIn() is in place
    SignInCancelled,  // the player turned the sign-in down
    SignInFailed,     // the sign-in could not be made
    SignedOut,        // signOut(), or the network dropped the sign-in (an expired token)
  };
  Kind kind;
  std::string detail;  // for the log; never a token
};

class ISocialNetwork {
 public:
  using ProfileCompletion = std::function<void(const std::optional<SocialProfile>&, SocialError)>;
  using FriendsCompletion =
      std::function<void(const std::optional<std::vector<SocialFriend>>&, SocialError)>;
  using DialogCompletion = std::function<void(SocialError)>;

  virtual ~ISocialNetwork() = default;

  // Whether a social network is configured at all.
  virtual bool available() const = 0;
  // Whether it signs in with Facebook (or stands in for it).
  virtual bool supportsFacebook() const = 0;
  // Takes up a sign-in kept from an earlier run. Calling it again changes nothing.
  virtual void start() = 0;
  // The application the network signs in for; the Facebook application id.
  virtual void init(const std::string& applicationId) = 0;
  // Whether a sign-in is in place (kept from an earlier run, or made by signIn()).
  virtual bool signedIn() const = 0;

  virtual eng::Connection listen(std::function<void(const SocialEvent&)> listener) = 0;
  // Asks the player to sign in; answered by a SignedIn, SignInCancelled or SignInFailed event.
  virtual void signIn() = 0;
  // Drops the sign-in (and forgets it on this device); a SignedOut event follows.
  virtual void signOut() = 0;

  // The credential of the sign-in in place, for the backend's own sign-in; none when nobody is
  // signed in or the network has nothing the backend can check.
  virtual std::optional<BackendCredential> backendCredential() const = 0;

  // The signed-in user's own profile (the graph path "me").
  virtual eng::Connection requestProfile(ProfileCompletion completion) = 0;
  // The signed-in user's friends, each with "installed".
  virtual eng::Connection requestFriends(FriendsCompletion completion) = 0;
  // The request dialog that invites a friend to the game.
  virtual eng::Connection showRequestDialog(const std::string& userId, const std::string& message,
                                            DialogCompletion completion) = 0;
};

// No social network: nothing available, every request answered NotSignedIn.
class NoSocialNetwork : public ISocialNetwork {
 public:
  bool available() const override { return false; }
  bool supportsFacebook() const override { return false; }
  void start() override {}
  void init(const std::string&) override {}
  bool signedIn() const override { return false; }
  eng::Connection listen(std::function<void(const SocialEvent&)>) override { return {}; }
  void signIn() override {}
  void signOut() override {}
  std::optional<BackendCredential> backendCredential() const override { return std::nullopt; }
  eng::Connection requestProfile(ProfileCompletion completion) override;
  eng::Connection requestFriends(FriendsCompletion completion) override;
  eng::Connection showRequestDialog(const std::string&, const std::string&,
                                    DialogCompletion completion) override;
};

// A completion of a request delivered on a later frame (the application's scheduler), for as
// long as the returned connection is held.
eng::Connection answerLater(std::function<void()> answer);

}  // namespace pairora
