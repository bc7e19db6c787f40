// The kept Facebook sign-in (facebook_session.json) as it may be found on disk: it is read as a
// session or refused with a reason, never an exception; a session read keeps its token and its
// expiry through the text the client writes for it.
#include "fuzz/FuzzSupport.h"
#include "game/social/KeptSession.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pairora::KeptSession;
  std::string why;
  const auto session = KeptSession::parse(fuzz::textOf(data, size), &why);
  if (!session) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  FUZZ_CHECK(!session->token.empty());
  const auto again = KeptSession::parse(session->text(), &why);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->token == session->token);
  FUZZ_CHECK(again->expiresAt == (session->expiresAt > 0 ? session->expiresAt : 0));
  return 0;
}
