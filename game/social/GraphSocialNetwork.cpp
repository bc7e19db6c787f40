#include "game/social/GraphSocialNetwork.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackHttpServer.h"
#include "engine/time/Clock.h"
#include "game/social/GraphAnswers.h"
#include "game/social/KeptSession.h"
#include "game/social/Pkce.h"
#include "game/social/PrivateFile.h"

namespace pairora {

namespace {

// What the browser shows once it has come back to the game.
[[maybe_unused]] std::string page(const std::string& message) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Pairora</title></head>"
         "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\"><p>" +
         message + "</p></body></html>";
}

std::string withoutTrailingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// The address without the variables named, the rest of its query kept.
std::string withoutQueryVariable(const std::string& url, const std::string& name) {
  const std::size_t q = url.find('?');
  if (q == std::string::npos) return url;
  std::string kept;
  std::size_t start = q + 1;
  while (start <= url.size()) {
    std::size_t end = url.find('&', start);
    if (end == std::string::npos) end = url.size();
    const std::string part = url.substr(start, end - start);
    if (!part.empty() && part.rfind(name + "=", 0) != 0 && part != name)
      kept += (kept.empty() ? "" : "&") + part;
    start = end + 1;
  }
  return url.substr(0, q) + (kept.empty() ? "" : "?" + kept);
}

}  // namespace

// One answer of the Graph API, read.
struct GraphSocialNetwork::Answer {
  SocialError error = SocialError::None;
  nlohmann::json body;
};

// The sign-in under way: the loopback listener, what the redirect must bring back, the time-out.
struct GraphSocialNetwork::SignIn {
#ifndef __EMSCRIPTEN__
  std::unique_ptr<eng::LoopbackHttpServer> server;
#endif
  std::string state;
  Pkce pkce;
  std::string redirect;
  eng::Connection timeout;
  bool redirected = false;
};

GraphSocialNetwork::GraphSocialNetwork(Config config) : config_(std::move(config)) {
  config_.graphUrl = withoutTrailingSlash(config_.graphUrl);
  config_.dialogUrl = withoutTrailingSlash(config_.dialogUrl);
  if (!config_.openUrl) {
    config_.openUrl = [](const std::string& url) {
      auto* app = eng::Application::current();
      return app && app->openURL(url);
    };
  }
  if (!config_.http) config_.http = &eng::http();
}

GraphSocialNetwork::~GraphSocialNetwork() = default;

void GraphSocialNetwork::start() {
  if (started_) return;
  started_ = true;
#ifdef __EMSCRIPTEN__
  resumePageSignIn();
#endif
  if (config_.tokenFile.empty()) return;
  const std::optional<KeptSession> kept = KeptSession::load(config_.tokenFile);
  if (!kept) return;
  if (kept->expiresAt > 0 && kept->expiresAt <= static_cast<long long>(eng::deviceTime())) {
    forgetToken();
    return;
  }
  token_ = kept->token;
}

void GraphSocialNetwork::init(const std::string& applicationId) {
  if (!applicationId.empty()) config_.applicationId = applicationId;
}

eng::Connection GraphSocialNetwork::listen(std::function<void(const SocialEvent&)> listener) {
  return listeners_.add(std::move(listener));
}

void GraphSocialNetwork::emitLater(const SocialEvent& event) {
  inFlight_ += answerLater([this, event] { listeners_.emit(event); });
}

std::string GraphSocialNetwork::loginDialogUrl(const std::string& redirect,
                                               const std::string& state,
                                               const std::string& challenge) const {
  return config_.dialogUrl + "/dialog/oauth?" +
         eng::HttpClient::formEncode({{"client_id", config_.applicationId},
                                      {"redirect_uri", redirect},
                                      {"state", state},
                                      {"response_type", "code"},
                                      {"scope", SCOPE},
                                      {"code_challenge", challenge},
                                      {"code_challenge_method", "S256"}});
}

void GraphSocialNetwork::signIn() {
#ifdef __EMSCRIPTEN__
  signInThroughPage();
#else
  endSignIn();
  auto s = std::make_unique<SignIn>();
  s->state = randomUrlSafeText(32);
  s->pkce = Pkce::make();
  SignIn* raw = s.get();
  s->server = std::make_unique<eng::LoopbackHttpServer>(
      [life = lifeline_.callback, this, raw](const eng::LoopbackHttpServer::Request& request) {
        eng::LoopbackHttpServer::Response response{404, "text/plain; charset=utf-8", "not found\n"};
        life([&] {
          if (signIn_.get() != raw || request.path != REDIRECT_PATH) return;
          if (request.method != "GET") {
            response = {405, "text/plain; charset=utf-8", "GET only\n"};
            return;
          }
          // A redirect that does not bring our state back, once, was not started by this
          // sign-in; nor one that names its code or its error twice.
          if (raw->redirected || request.only("state") != raw->state || request.count("code") > 1 ||
              request.count("error") > 1) {
            response = {400, "text/html; charset=utf-8",
                        page("This sign-in was not started by Pairora.")};
            return;
          }
          raw->redirected = true;
          const std::string code = request.only("code").value_or("");
          if (code.empty()) {
            const std::string error = request.only("error").value_or("");
            response = {200, "text/html; charset=utf-8",
                        page("Sign-in cancelled. You can close this window.")};
            failSignIn(error == "access_denied" ? SocialEvent::Kind::SignInCancelled
                                                : SocialEvent::Kind::SignInFailed,
                       error.empty() ? "no code in the redirect" : "the dialog said " + error);
            return;
          }
          response = {200, "text/html; charset=utf-8",
                      page("Signed in. You can close this window and go back to Pairora.")};
          onRedirect(code, raw->redirect, raw->pkce.verifier);
        });
        return response;
      });
  if (!s->server->ok()) {
    const std::string why = s->server->error();
    signIn_ = std::move(s);
    failSignIn(SocialEvent::Kind::SignInFailed, why);
    return;
  }
  s->redirect = s->server->address(REDIRECT_PATH);
  s->timeout = eng::delay(SIGN_IN_TIMEOUT_MS, [this] {
    failSignIn(SocialEvent::Kind::SignInFailed, "the browser did not come back in time");
  });
  const std::string url = loginDialogUrl(s->redirect, s->state, s->pkce.challenge);
  signIn_ = std::move(s);
  if (!config_.openUrl(url)) failSignIn(SocialEvent::Kind::SignInFailed, "no browser opened");
#endif
}

void GraphSocialNetwork::endSignIn() {
  if (!signIn_) return;
  // The listener may be answering right now: it is dropped on the next frame.
  std::shared_ptr<SignIn> ending(signIn_.release());
  ending->timeout.reset();
  inFlight_ += answerLater([ending] {});
}

void GraphSocialNetwork::failSignIn(SocialEvent::Kind kind, std::string detail) {
  endSignIn();
  emitLater({kind, std::move(detail)});
}

void GraphSocialNetwork::onRedirect(const std::string& code, const std::string& redirect,
                                    const std::string& verifier) {
  eng::HttpRequest request;
  request.url = config_.graphUrl + "/oauth/access_token";
  request.query = {{"client_id", config_.applicationId},
                   {"redirect_uri", redirect},
                   {"code_verifier", verifier},
                   {"code", code}};
  request.timeoutSeconds = REQUEST_TIMEOUT_SECONDS;
  request.secret = true;  // the code and the verifier go out, the token comes back
  inFlight_ += config_.http->request(std::move(request), [life = lifeline_.callback,
                                                          this](const eng::HttpResponse& response) {
    life([&] {
      const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
      std::string why;
      const std::optional<graph::ExchangedToken> token = graph::exchangedToken(body, &why);
      if (response.status != 200 || !token) {
        return failSignIn(SocialEvent::Kind::SignInFailed,
                          "the code was not exchanged (status " + std::to_string(response.status) +
                              (token ? std::string() : ", " + why) + ")");
      }
      // Seconds from now.
      const long long expiresAt =
          token->expiresIn > 0 ? static_cast<long long>(eng::deviceTime()) + token->expiresIn : 0;
      keepToken(token->token, expiresAt);
      endSignIn();
      emitLater({SocialEvent::Kind::SignedIn, {}});
    });
  });
}

void GraphSocialNetwork::keepToken(const std::string& token, long long expiresAt) {
  token_ = token;
  if (config_.tokenFile.empty()) return;
  if (!privatefile::write(config_.tokenFile, KeptSession{token, expiresAt}.text()))
    eng::log::warn("facebook: the sign-in could not be kept for the next start");
}

void GraphSocialNetwork::forgetToken() {
  token_.clear();
  if (!config_.tokenFile.empty()) privatefile::remove(config_.tokenFile);
}

void GraphSocialNetwork::signOut() {
  endSignIn();
  forgetToken();
  emitLater({SocialEvent::Kind::SignedOut, {}});
}

bool GraphSocialNetwork::onGraph(const std::string& url) const {
  const std::string base = config_.graphUrl + "/";
  return url.rfind(base, 0) == 0;
}

void GraphSocialNetwork::get(const std::string& url, std::function<void(const Answer&)> done) {
  if (token_.empty()) {
    inFlight_ += answerLater([done] { done({SocialError::NotSignedIn, nullptr}); });
    return;
  }
  eng::HttpRequest request;
  request.url = url;
  request.headers = {{"Authorization", "Bearer " + token_, true}};
  request.timeoutSeconds = REQUEST_TIMEOUT_SECONDS;
  inFlight_ += config_.http->request(std::move(request), [life = lifeline_.callback, this,
                                                          done](const eng::HttpResponse& response) {
    life([&] {
      Answer answer;
      answer.body = nlohmann::json::parse(response.body, nullptr, false);
      if (response.status == 0 || answer.body.is_discarded() || !answer.body.is_object()) {
        eng::log::warn("facebook: no usable answer (" +
                       (response.error.empty() ? "not JSON" : response.error) + ")");
        answer.error = SocialError::Failed;
      } else if (answer.body.contains("error")) {
        const int code = graph::errorCode(answer.body);
        if (code == EXPIRED_TOKEN_CODE) {
          // Expired or revoked: the player must sign in again.
          forgetToken();
          emitLater({SocialEvent::Kind::SignedOut, "the access token is no longer valid"});
          answer.error = SocialError::NotSignedIn;
        } else {
          eng::log::warn("facebook: the Graph API refused a request (code " + std::to_string(code) +
                         ")");
          answer.error = SocialError::Failed;
        }
      } else if (response.status != 200) {
        answer.error = SocialError::Failed;
      }
      done(answer);
    });
  });
}

eng::Connection GraphSocialNetwork::requestProfile(ProfileCompletion completion) {
  auto g = eng::guard<const std::optional<SocialProfile>&, SocialError>(std::move(completion));
  get(config_.graphUrl + "/me?fields=id,name", [done = g.callback](const Answer& answer) {
    if (answer.error != SocialError::None) return done(std::nullopt, answer.error);
    std::string why;
    const std::optional<SocialProfile> profile = graph::profile(answer.body, &why);
    if (!profile) {
      eng::log::warn("facebook: " + why);
      return done(std::nullopt, SocialError::Failed);
    }
    done(*profile, SocialError::None);
  });
  return std::move(g.connection);
}

eng::Connection GraphSocialNetwork::requestFriends(FriendsCompletion completion) {
  auto g = eng::guard<const std::optional<std::vector<SocialFriend>>&, SocialError>(
      std::move(completion));
  auto gathered = std::make_shared<std::vector<SocialFriend>>();
  friendsPage(config_.graphUrl +
                  "/me/friends?fields=id,name,installed&limit=" + std::to_string(FRIENDS_PAGE_SIZE),
              gathered, 0, [done = g.callback, gathered](SocialError error) {
                if (error != SocialError::None) return done(std::nullopt, error);
                done(*gathered, SocialError::None);
              });
  return std::move(g.connection);
}

void GraphSocialNetwork::friendsPage(const std::string& url,
                                     const std::shared_ptr<std::vector<SocialFriend>>& gathered,
                                     int pages, const std::function<void(SocialError)>& done) {
  get(url, [this, gathered, pages, done](const Answer& answer) {
    if (answer.error != SocialError::None) return done(answer.error);
    // The page is read whole first: one friend of the wrong form fails the request, as any
    // answer that cannot be used does.
    std::string why;
    std::optional<graph::FriendsPage> page = graph::friendsPage(answer.body, &why);
    if (!page) {
      eng::log::warn("facebook: " + why);
      return done(SocialError::Failed);
    }
    for (auto& row : page->friends) gathered->push_back(std::move(row));
    std::string next = std::move(page->next);
    if (next.empty() || page->empty) return done(SocialError::None);
    // The next page's address carries the token in its query; it goes in the header instead,
    // and only to the Graph endpoint itself.
    next = withoutQueryVariable(next, "access_token");
    if (!onGraph(next) || pages + 1 >= MAX_FRIEND_PAGES) {
      eng::log::warn("facebook: the friends list's next page is not followed");
      return done(SocialError::None);
    }
    friendsPage(next, gathered, pages + 1, done);
  });
}

eng::Connection GraphSocialNetwork::showRequestDialog(const std::string& userId,
                                                      const std::string& message,
                                                      DialogCompletion completion) {
  const std::string url =
      config_.dialogUrl + "/dialog/apprequests?" +
      eng::HttpClient::formEncode(
          {{"app_id", config_.applicationId}, {"to", userId}, {"message", message}});
  const bool opened = signedIn() && config_.openUrl(url);
  return answerLater([completion, opened, in = signedIn()] {
    completion(opened ? SocialError::None : (in ? SocialError::Failed : SocialError::NotSignedIn));
  });
}

}  // namespace pairora
