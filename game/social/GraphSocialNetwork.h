#pragma once
// Facebook through its Graph API over HTTP, for real deployments.
//
// Sign-in is the OAuth flow of a native application (RFC 8252): the system browser opens
// Facebook's login dialog, which sends the browser back to a loopback address this client
// listens on (eng::LoopbackHttpServer) with an authorization code; the client proves with PKCE
// (RFC 7636) that it asked for that code and exchanges it for an access token. The request's
// `state` must come back unchanged, or the redirect is refused. The token is kept between runs in
// a file only the user may read, and never reaches the log or the driver trace (it travels in an
// Authorization header, and the exchange is marked secret).
//
// Requests: "/me" (fields id, name) for the profile, "/me/friends" (fields id, name, installed)
// for the friends, page after page while the answer names a next page on the Graph endpoint. An
// answer with the error code 190 means the token expired or was revoked: it is forgotten, the
// listeners hear SignedOut, and the request answers NotSignedIn. A transport failure or an answer
// that is not JSON answers Failed.
//
// The request dialog (an invitation) opens Facebook's web dialog in the browser.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/time/Timer.h"
#include "game/social/Listeners.h"
#include "game/social/SocialNetwork.h"

namespace eng {
class HttpClient;
class LoopbackHttpServer;
struct HttpResponse;
}  // namespace eng

namespace pairora {

class GraphSocialNetwork : public ISocialNetwork {
 public:
  static constexpr const char* REDIRECT_PATH = "/signed-in";
  static constexpr const char* SCOPE = "public_profile,user_friends";
  static constexpr int EXPIRED_TOKEN_CODE = 190;
  static constexpr int FRIENDS_PAGE_SIZE = 100;
  static constexpr int MAX_FRIEND_PAGES = 100;
  static constexpr double SIGN_IN_TIMEOUT_MS = 5 * 60 * 1000;
  static constexpr double REQUEST_TIMEOUT_SECONDS = 30;

  struct Config {
    std::string applicationId;  // the Facebook application id
    std::string graphUrl;       // the Graph endpoint, with its version when one is wanted
    std::string dialogUrl;      // the site of the login and request dialogs
    // Where the access token is kept between runs; empty keeps it in memory only.
    std::filesystem::path tokenFile;
    // Opens an address in the system browser; false when it could not.
    std::function<bool(const std::string& url)> openUrl;
    eng::HttpClient* http = nullptr;  // the application's client unless given
  };

  explicit GraphSocialNetwork(Config config);
  ~GraphSocialNetwork() override;

  bool available() const override { return true; }
  bool supportsFacebook() const override { return true; }
  void start() override;
  void init(const std::string& applicationId) override;
  bool signedIn() const override { return !token_.empty(); }
  eng::Connection listen(std::function<void(const SocialEvent&)> listener) override;
  void signIn() override;
  void signOut() override;
  // Parse Server's Facebook sign-in checks the access token with Graph itself.
  std::optional<BackendCredential> backendCredential() const override {
    if (token_.empty()) return std::nullopt;
    return BackendCredential{"facebook", "access_token", token_};
  }
  eng::Connection requestProfile(ProfileCompletion completion) override;
  eng::Connection requestFriends(FriendsCompletion completion) override;
  eng::Connection showRequestDialog(const std::string& userId, const std::string& message,
                                    DialogCompletion completion) override;

  // The address of the login dialog for a redirect, state and PKCE challenge (tests, tools).
  std::string loginDialogUrl(const std::string& redirect, const std::string& state,
                             const std::string& challenge) const;

 private:
  struct SignIn;
  struct Answer;

  void endSignIn();
  void failSignIn(SocialEvent::Kind kind, std::string detail);
  void onRedirect(const std::string& code, const std::string& redirect,
                  const std::string& verifier);
  void keepToken(const std::string& token, long long expiresAt);
  void forgetToken();
  void emitLater(const SocialEvent& event);
  // GET on the Graph endpoint with the token; `url` is a full address on it.
  void get(const std::string& url, std::function<void(const Answer&)> done);
  void friendsPage(const std::string& url,
                   const std::shared_ptr<std::vector<SocialFriend>>& gathered, int pages,
                   const std::function<void(SocialError)>& done);
  // Whether a paging address points at the Graph endpoint (the token goes nowhere else).
  bool onGraph(const std::string& url) const;
#ifdef __EMSCRIPTEN__
  // In a web page the dialog takes the tab's place and comes back to the page's own address
  // (GraphPageSignIn.cpp).
  void signInThroughPage();
  void resumePageSignIn();
#endif

  Config config_;
  std::string token_;
  bool started_ = false;
  std::unique_ptr<SignIn> signIn_;
  Listeners<SocialEvent> listeners_;
  eng::Connections inFlight_;  // HTTP requests and answers on their way
  // Callbacks handed out run through this, so none runs once the client is gone. Declared
  // last: it ends first.
  eng::Guarded<const std::function<void()>&> lifeline_ =
      eng::guard<const std::function<void()>&>([](const std::function<void()>& fn) { fn(); });
};

}  // namespace pairora
