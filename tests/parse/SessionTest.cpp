// A session the backend no longer accepts (ended, expired) against the real backend: requests
// refused for it wait for one new sign-in and go again with the new session; a sign-in that
// fails ends them, each once, instead of a loop.
#include "game/parse/ParseCodes.h"
#include "tests/parse/ParseStack.h"

namespace pairora::testing {
namespace {

class Sessions : public ParseStackTest {
 protected:
  void SetUp() override {
    ParseStackTest::SetUp();
    if (IsSkipped()) return;
    // A guest of a device: the same anonymous id signs in as the same user every time.
    device = uniqueTag("device");
    ASSERT_FALSE(signInWith(device).empty());
    first = parse().sessionToken();
  }

  std::string signInWith(const std::string& anonymousId) {
    const auto answer = answerOf([&](auto done) {
      parse().signIn(done, {{"anonymous", {{"id", anonymousId}}}});
    });
    if (!answer || !answer->contains("sessionToken")) return {};
    parse().setSessionToken((*answer)["sessionToken"]);
    return parse().sessionToken();
  }

  // Ends the client's session on the backend, as signing out elsewhere or its expiry would.
  void endSession() {
    ASSERT_TRUE(
        answerOf([&](auto done) { parse().executeCall(done, "/1/logout", "POST"); }).has_value());
    sentRequests();
  }

  // The renewer as the game installs it: a sign-in again as the same guest.
  void renewAsTheDevice() {
    parse().setSessionRenewer([this](const ParseManager::SessionDone& done) {
      ++renewals;
      parse().signIn(
          [done](const nlohmann::json& user) {
            if (user.contains("sessionToken")) {
              done(user["sessionToken"].get<std::string>());
            } else {
              done(std::nullopt);
            }
          },
          {{"anonymous", {{"id", device}}}}, [done](const ParseFailure&) { done(std::nullopt); });
    });
  }

  std::string device;
  std::string first;
  int renewals = 0;
};

TEST_F(Sessions, AnEndedSessionIsRenewedOnceAndTheRequestsGoAgain) {
  renewAsTheDevice();
  endSession();
  // Three requests refused together wait for the one sign-in.
  std::vector<nlohmann::json> answers;
  for (int i = 0; i < 3; ++i)
    parse().find([&](const nlohmann::json& a) { answers.push_back(a); }, "FacebookMe",
                 {{"limit", 1}});
  ASSERT_TRUE(waitFor([&] { return answers.size() == 3; }));
  EXPECT_EQ(renewals, 1);
  EXPECT_NE(parse().sessionToken(), first);
  for (const auto& a : answers) EXPECT_TRUE(a.contains("results")) << a.dump();
  EXPECT_TRUE(failures.empty());

  const auto sent = sentRequests();
  int signIns = 0, finds = 0;
  for (const auto& e : sent) {
    const std::string url = e["url"];
    if (url == stack.url + "/1/users") {
      ++signIns;
      EXPECT_FALSE(e["headers"].contains("X-Parse-Session-Token")) << "a sign-in goes without";
    } else if (url.find("/1/classes/FacebookMe") != std::string::npos) {
      ++finds;
    }
  }
  EXPECT_EQ(signIns, 1);
  EXPECT_EQ(finds, 6) << "each request went once with the old session, once with the new";
  EXPECT_EQ(nlohmann::json(sent).dump().find(parse().sessionToken()), std::string::npos);
}

TEST_F(Sessions, ASignInThatFailsEndsEachRequestOnceWithTheRefusal) {
  parse().setSessionRenewer([this](const ParseManager::SessionDone& done) {
    ++renewals;
    done(std::nullopt);
  });
  endSession();
  std::vector<ParseFailure> own;
  bool completed = false;
  for (int i = 0; i < 2; ++i)
    parse().find([&](const nlohmann::json&) { completed = true; }, "FacebookMe", {{"limit", 1}},
                 nullptr, [&](const ParseFailure& f) { own.push_back(f); });
  ASSERT_TRUE(waitFor([&] { return own.size() == 2; }));
  settle();
  advance(60);
  settle();
  EXPECT_FALSE(completed);
  ASSERT_EQ(own.size(), 2u);
  for (const auto& f : own) EXPECT_EQ(f.code, ParseCodes::INVALID_SESSION_TOKEN);
  EXPECT_LE(renewals, 2);
  EXPECT_EQ(sentRequests().size(), 2u) << "no request went again";
}

TEST_F(Sessions, WithoutARenewerTheRefusalIsTheFailure) {
  endSession();
  std::optional<ParseFailure> failed;
  parse().callCloudFunc(nullptr, "heartGiftTimes", nullptr,
                        [&](const ParseFailure& f) { failed = f; });
  ASSERT_TRUE(waitFor([&] { return failed.has_value(); }));
  EXPECT_EQ(failed->code, ParseCodes::INVALID_SESSION_TOKEN);
  EXPECT_EQ(failed->tries, 1);
}

TEST_F(Sessions, TheSameGuestSignsInAsTheSameUserWithANewSession) {
  const auto me = answerOf([&](auto done) { parse().executeCall(done, "/1/users/me", "GET"); });
  ASSERT_TRUE(me.has_value());
  const std::string again = signInWith(device);
  ASSERT_FALSE(again.empty());
  EXPECT_NE(again, first);
  const auto still = answerOf([&](auto done) { parse().executeCall(done, "/1/users/me", "GET"); });
  ASSERT_TRUE(still.has_value());
  EXPECT_EQ((*still)["objectId"], (*me)["objectId"]);
}

}  // namespace
}  // namespace pairora::testing
