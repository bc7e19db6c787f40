// An answer of the backend as each cloud function and the sign-in receive it: every reader takes
// any JSON (the same input goes to each), gives values or a reason, never throws, and what it
// gives holds what its callers rely on.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "game/parse/CloudAnswers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json answer = nlohmann::json::parse(fuzz::textOf(data, size), nullptr, false);
  namespace cloud = pairora::cloud;
  // Each reader: a value, or a reason why there is none.
  auto check = [](const auto& value, const std::string& why) {
    FUZZ_CHECK(value.has_value() || !why.empty());
  };
  std::string why;
  const auto time = cloud::serverTime(answer, &why);
  check(time, why);
  why.clear();
  const auto heart = cloud::sentHeart(answer, &why);
  check(heart, why);
  why.clear();
  const auto gifts = cloud::giftTimes(answer, &why);
  check(gifts, why);
  why.clear();
  const auto accepted = cloud::acceptedHeart(answer, &why);
  check(accepted, why);
  why.clear();
  const auto claimed = cloud::claimed(answer, &why);
  check(claimed, why);
  // A missing record is never taken for one claimed or deleted.
  if (cloud::isNotFound(answer)) FUZZ_CHECK(claimed && !*claimed);
  why.clear();
  const auto deleted = cloud::deleted(answer, &why);
  check(deleted, why);
  if (cloud::isNotFound(answer)) FUZZ_CHECK(deleted && !*deleted);
  why.clear();
  const auto user = cloud::signedIn(answer, &why);
  check(user, why);
  if (user) FUZZ_CHECK(!user->sessionToken.empty());
  return 0;
}
