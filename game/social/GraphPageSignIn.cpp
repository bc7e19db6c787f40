// Facebook's sign-in in a web page: the login dialog takes the tab's place and sends the
// browser back to the page's own address with the code and the state. The state and the PKCE
// verifier wait meanwhile in a file of their own beside the kept token (the page keeps the
// store's folder in IndexedDB), and the next start of the page exchanges the code as the
// desktop does. A code that comes back with another state, or with none waiting, is refused;
// the variables leave the address bar either way.
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/web/Page.h"
#include "engine/time/Clock.h"
#include "game/social/GraphSocialNetwork.h"
#include "game/social/Pkce.h"
#include "game/social/PrivateFile.h"

namespace pairora {
namespace {

const std::vector<std::string> REDIRECT_VARIABLES = {
    "code", "state", "error", "error_reason", "error_description", "error_code", "error_message"};

std::filesystem::path pendingFile(const std::filesystem::path& tokenFile) {
  return tokenFile.parent_path() / "facebook_sign_in.json";
}

}  // namespace

void GraphSocialNetwork::signInThroughPage() {
  endSignIn();
  if (config_.tokenFile.empty()) {
    failSignIn(SocialEvent::Kind::SignInFailed, "no folder to keep the sign-in across the dialog");
    return;
  }
  const std::string state = randomUrlSafeText(32);
  const Pkce pkce = Pkce::make();
  const std::string redirect = eng::page::address();
  const nlohmann::json pending = {{"state", state},
                                  {"verifier", pkce.verifier},
                                  {"redirect", redirect},
                                  {"started_at", static_cast<long long>(eng::deviceTime())}};
  if (!privatefile::write(pendingFile(config_.tokenFile), pending.dump())) {
    failSignIn(SocialEvent::Kind::SignInFailed, "the sign-in could not be kept across the dialog");
    return;
  }
  eng::page::leaveTo(loginDialogUrl(redirect, state, pkce.challenge));
}

void GraphSocialNetwork::resumePageSignIn() {
  const std::string code = eng::page::queryValue("code");
  const std::string state = eng::page::queryValue("state");
  const std::string error = eng::page::queryValue("error");
  if (code.empty() && state.empty() && error.empty()) return;
  eng::page::dropQuery(REDIRECT_VARIABLES);

  nlohmann::json pending;
  if (!config_.tokenFile.empty()) {
    const std::filesystem::path file = pendingFile(config_.tokenFile);
    if (const auto text = privatefile::read(file))
      pending = nlohmann::json::parse(*text, nullptr, false);
    privatefile::remove(file);
  }
  const auto text = [&](const char* key) {
    return pending.is_object() && pending.contains(key) && pending[key].is_string()
               ? pending[key].get<std::string>()
               : std::string();
  };
  const long long startedAt = pending.is_object() && pending.contains("started_at") &&
                                      pending["started_at"].is_number_integer()
                                  ? pending["started_at"].get<long long>()
                                  : 0;
  const long long age = static_cast<long long>(eng::deviceTime()) - startedAt;
  if (text("state").empty() || state != text("state")) {
    emitLater({SocialEvent::Kind::SignInFailed, "this sign-in was not started by this page"});
    return;
  }
  if (age < 0 || age * 1000 > static_cast<long long>(SIGN_IN_TIMEOUT_MS)) {
    emitLater({SocialEvent::Kind::SignInFailed, "the browser did not come back in time"});
    return;
  }
  if (code.empty()) {
    emitLater({error == "access_denied" ? SocialEvent::Kind::SignInCancelled
                                        : SocialEvent::Kind::SignInFailed,
               error.empty() ? "no code in the redirect" : "the dialog said " + error});
    return;
  }
  eng::log::info("facebook: back from the sign-in dialog; exchanging its code");
  onRedirect(code, text("redirect"), text("verifier"));
}

}  // namespace pairora
