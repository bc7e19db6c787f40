#pragma once
// The development social network: a file names the signed-in profile and its friends, so that
// several local players on one real backend are friends of one another without Facebook. It
// stands in for Facebook (supportsFacebook), signs in at once, and keeps the sign-in on the device
// (the local store) until signOut().
//
// The file is JSON:
//   {"me": {"id": "100001", "name": "Alice", "token": "..."},
//    "friends": [{"id": "100002", "name": "Bob", "installed": true}, ...]}
// The token is what the backend checks the sign-in with: its own copy of the profile files holds
// the same token (a profile without one plays as nobody the backend accepts). A file that cannot
// be read or has no usable "me" leaves the network unavailable, with one
// warning naming the file; friends without an id are skipped.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Connection.h"
#include "game/social/Listeners.h"
#include "game/social/SocialNetwork.h"

namespace eng {
class LocalStore;
}

namespace pairora {

struct DevNetworkFile {
  SocialProfile me;
  std::vector<SocialFriend> friends;
  std::string token;  // the profile's credential, checked by the backend
};

class DevSocialNetwork : public ISocialNetwork {
 public:
  // The store member that keeps the signed-in profile's id.
  static constexpr const char* SIGN_IN_KEY = "dev_network_sign_in";
  static constexpr std::size_t MAX_ID_LENGTH = 128;

  // Reads the network from a file's text; none, with the reason, when it is not usable.
  static std::optional<DevNetworkFile> parse(std::string_view text, std::string* error);

  // Reads `file` now; the store keeps the sign-in across runs.
  DevSocialNetwork(const std::filesystem::path& file, eng::LocalStore& store);
  // For tests: the network itself.
  DevSocialNetwork(DevNetworkFile network, eng::LocalStore& store);

  bool available() const override { return network_.has_value(); }
  bool supportsFacebook() const override { return available(); }
  void start() override;
  void init(const std::string&) override {}
  bool signedIn() const override { return signedIn_; }
  eng::Connection listen(std::function<void(const SocialEvent&)> listener) override;
  void signIn() override;
  void signOut() override;
  std::optional<BackendCredential> backendCredential() const override;
  eng::Connection requestProfile(ProfileCompletion completion) override;
  eng::Connection requestFriends(FriendsCompletion completion) override;
  eng::Connection showRequestDialog(const std::string& userId, const std::string& message,
                                    DialogCompletion completion) override;

 private:
  void emitLater(const SocialEvent& event);

  std::optional<DevNetworkFile> network_;
  eng::LocalStore& store_;
  bool signedIn_ = false;
  Listeners<SocialEvent> listeners_;
  eng::Connections pending_;  // events on their way to the next frame
  // The answers handed out run through this, so none runs once the network is gone. Declared
  // last: it ends first.
  eng::Guarded<const std::function<void()>&> lifeline_ =
      eng::guard<const std::function<void()>&>([](const std::function<void()>& fn) { fn(); });
};

}  // namespace pairora
