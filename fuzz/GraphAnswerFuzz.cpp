// An answer of the Facebook Graph API as the client receives it: the profile, a page of friends,
// the token exchange, an error and a profile picture's address, each read from the same input;
// never an exception, and what is read holds what the client relies on.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "game/social/GraphAnswers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json body = nlohmann::json::parse(fuzz::textOf(data, size), nullptr, false);
  namespace graph = pairora::graph;
  std::string why;
  if (const auto me = graph::profile(body, &why))
    FUZZ_CHECK(!me->id.empty());
  else
    FUZZ_CHECK(!why.empty());
  why.clear();
  if (const auto page = graph::friendsPage(body, &why)) {
    for (const auto& f : page->friends) FUZZ_CHECK(!f.id.empty());
    FUZZ_CHECK(!page->empty || page->friends.empty());
  } else {
    FUZZ_CHECK(!why.empty());
  }
  why.clear();
  if (const auto token = graph::exchangedToken(body, &why)) {
    FUZZ_CHECK(!token->token.empty());
    FUZZ_CHECK(token->expiresIn >= 0 && token->expiresIn <= graph::MAX_TOKEN_LIFETIME_SECONDS);
  } else {
    FUZZ_CHECK(!why.empty());
  }
  (void)graph::errorCode(body);
  why.clear();
  if (const auto url = graph::pictureUrl(body, &why))
    FUZZ_CHECK(!url->empty());
  else
    FUZZ_CHECK(!why.empty());
  return 0;
}
