// The Facebook Graph client against a local stand-in of Facebook (the real one is not reachable
// here): the OAuth redirect to the loopback listener with PKCE and state, the token kept in a
// private file, /me, the paging of /me/friends, an expired token, an answer that is not JSON.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Trace.h"
#include "game/social/GraphSocialNetwork.h"
#include "game/social/Pkce.h"
#include "tests/parse/AnswerTwister.h"
#include "tests/signin/GraphStandIn.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = freshFolder("graph");
    eng::trace::setEnabled(true);
    eng::trace::drain();
  }
  void TearDown() override {
    standIn.joinBrowser();
    eng::trace::setEnabled(false);
    eng::trace::drain();
  }

  std::unique_ptr<GraphSocialNetwork> client() {
    GraphSocialNetwork::Config config;
    config.applicationId = "123456789012345";
    config.graphUrl = standIn.endpoint() + "/";
    config.dialogUrl = standIn.endpoint();
    config.tokenFile = folder / "facebook_session.json";
    config.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      standIn.browse(url);
      return true;
    };
    auto c = std::make_unique<GraphSocialNetwork>(std::move(config));
    events = c->listen([this](const SocialEvent& e) { heard.push_back(e.kind); });
    return c;
  }
  bool heardKind(SocialEvent::Kind k) const {
    return std::find(heard.begin(), heard.end(), k) != heard.end();
  }
  std::optional<SocialProfile> profileOf(GraphSocialNetwork& c, SocialError* error = nullptr) {
    std::optional<SocialProfile> got;
    bool done = false;
    auto keep = c.requestProfile([&](const std::optional<SocialProfile>& p, SocialError e) {
      got = p;
      if (error) *error = e;
      done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    return got;
  }
  void signIn(GraphSocialNetwork& c) {
    c.signIn();
    ASSERT_TRUE(pumpUntil([&] {
      return heardKind(SocialEvent::Kind::SignedIn) || heardKind(SocialEvent::Kind::SignInFailed);
    }));
    ASSERT_TRUE(heardKind(SocialEvent::Kind::SignedIn));
  }

  GraphStandIn standIn;
  std::filesystem::path folder;
  std::vector<std::string> opened;
  std::vector<SocialEvent::Kind> heard;
  eng::Connection events;
};

TEST_F(GraphTest, SignInGoesThroughTheBrowserAndTheLoopbackRedirect) {
  auto c = client();
  c->start();
  EXPECT_FALSE(c->signedIn());
  signIn(*c);
  EXPECT_TRUE(c->signedIn());
  standIn.joinBrowser();
  EXPECT_NE(standIn.browserSaw().find("Signed in"), std::string::npos);

  // The dialog was asked for a code with PKCE, sent back to the loopback address.
  ASSERT_EQ(opened.size(), 1u);
  const std::string& url = opened[0];
  const auto query = eng::LoopbackHttpServer::parseQuery(url.substr(url.find('?') + 1));
  auto value = [&](const std::string& k) {
    for (const auto& [name, v] : query)
      if (name == k) return v;
    return std::string();
  };
  EXPECT_EQ(url.rfind(standIn.endpoint() + "/dialog/oauth?", 0), 0u);
  EXPECT_EQ(value("client_id"), "123456789012345");
  EXPECT_EQ(value("response_type"), "code");
  EXPECT_EQ(value("code_challenge_method"), "S256");
  EXPECT_EQ(value("code_challenge").size(), 43u);
  EXPECT_GE(value("state").size(), 32u);
  EXPECT_EQ(value("redirect_uri").rfind("http://127.0.0.1:", 0), 0u);

  // The token is kept for the next start, readable by the user only, and never in the trace.
  struct stat st {};
  ASSERT_EQ(::stat((folder / "facebook_session.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto next = client();
  next->start();
  EXPECT_TRUE(next->signedIn());
  EXPECT_EQ(profileOf(*next)->name, "Alice Graph");
  for (const auto& e : eng::trace::drain()) {
    EXPECT_EQ(e.dump().find(GraphStandIn::TOKEN), std::string::npos) << e.dump();
    EXPECT_EQ(e.dump().find(GraphStandIn::CODE), std::string::npos) << e.dump();
  }
}

TEST_F(GraphTest, ARedirectWithAnotherStateIsRefusedAndADeniedDialogCancels) {
  standIn.badState = true;
  auto c = client();
  c->signIn();
  ASSERT_TRUE(pumpUntil([&] { return standIn.browserStatus() != 0; }));
  EXPECT_EQ(standIn.browserStatus(), 400);
  frames(5);
  EXPECT_FALSE(c->signedIn());
  EXPECT_TRUE(heard.empty()) << "still waiting for its own redirect";

  standIn.badState = false;
  standIn.deny = true;
  standIn.joinBrowser();
  c->signIn();
  ASSERT_TRUE(pumpUntil([&] { return heardKind(SocialEvent::Kind::SignInCancelled); }));
  EXPECT_FALSE(c->signedIn());
  EXPECT_FALSE(std::filesystem::exists(folder / "facebook_session.json"));
}

TEST_F(GraphTest, TheProfileAndEveryPageOfFriendsWithTheTokenInTheHeaderOnly) {
  auto c = client();
  signIn(*c);
  const auto profile = profileOf(*c);
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->id, "1234567890");

  std::optional<std::vector<SocialFriend>> friends;
  auto keep = c->requestFriends(
      [&](const std::optional<std::vector<SocialFriend>>& f, SocialError) { friends = f; });
  ASSERT_TRUE(pumpUntil([&] { return friends.has_value(); }));
  ASSERT_EQ(friends->size(), 3u);
  EXPECT_EQ((*friends)[0].id, "111");
  EXPECT_TRUE((*friends)[0].installed);
  EXPECT_FALSE((*friends)[1].installed) << "installed is absent for a friend who does not play";
  EXPECT_EQ((*friends)[2].name, "Dave");

  int friendPages = 0;
  for (const auto& line : standIn.log()) {
    if (line.rfind("GET /me/friends", 0) != 0) continue;
    ++friendPages;
    EXPECT_EQ(line.find("access_token"), std::string::npos) << line;
    EXPECT_NE(line.find(std::string("| Bearer ") + GraphStandIn::TOKEN), std::string::npos);
  }
  EXPECT_EQ(friendPages, 2);
}

TEST_F(GraphTest, ANextPageOnAnotherHostIsNotFollowedWithTheToken) {
  standIn.foreignNext = true;
  auto c = client();
  signIn(*c);
  std::optional<std::vector<SocialFriend>> friends;
  auto keep = c->requestFriends(
      [&](const std::optional<std::vector<SocialFriend>>& f, SocialError) { friends = f; });
  ASSERT_TRUE(pumpUntil([&] { return friends.has_value(); }));
  EXPECT_EQ(friends->size(), 2u);
}

TEST_F(GraphTest, AnExpiredTokenSignsThePlayerOut) {
  auto c = client();
  signIn(*c);
  standIn.expired = true;
  SocialError error = SocialError::None;
  EXPECT_FALSE(profileOf(*c, &error));
  EXPECT_EQ(error, SocialError::NotSignedIn);
  EXPECT_FALSE(c->signedIn());
  frames(2);
  EXPECT_TRUE(heardKind(SocialEvent::Kind::SignedOut));
  EXPECT_FALSE(std::filesystem::exists(folder / "facebook_session.json"));
}

TEST_F(GraphTest, AnAnswerThatIsNotJsonFailsTheRequestAndKeepsTheSignIn) {
  auto c = client();
  signIn(*c);
  standIn.notJson = true;
  SocialError error = SocialError::None;
  EXPECT_FALSE(profileOf(*c, &error));
  EXPECT_EQ(error, SocialError::Failed);
  std::optional<SocialError> friendsError;
  auto keep =
      c->requestFriends([&](const std::optional<std::vector<SocialFriend>>& f, SocialError e) {
        EXPECT_FALSE(f);
        friendsError = e;
      });
  ASSERT_TRUE(pumpUntil([&] { return friendsError.has_value(); }));
  EXPECT_EQ(*friendsError, SocialError::Failed);
  EXPECT_TRUE(c->signedIn());
}

// Answers of the Graph API with one value of the wrong type, value after value: each request
// ends once, as failed when what it needs could not be read, and the sign-in stays as it was.
TEST_F(GraphTest, AnswersWithAValueOfTheWrongTypeFailTheirRequestAndNothingElse) {
  auto c = client();
  signIn(*c);
  for (const std::string path : {"/me?", "/me/friends?"}) {
    for (std::size_t n = 0; n < 30; ++n) {
      SCOPED_TRACE(path + " value " + std::to_string(n));
      auto twisted = std::make_shared<bool>(false);
      standIn.twistAnswers(path, [n, twisted](const std::string& body) {
        return twistedBody(body, n, twisted.get());
      });
      int answers = 0;
      eng::Connection keep;
      if (path == "/me?") {
        keep =
            c->requestProfile([&](const std::optional<SocialProfile>&, SocialError) { ++answers; });
      } else {
        keep = c->requestFriends(
            [&](const std::optional<std::vector<SocialFriend>>&, SocialError) { ++answers; });
      }
      ASSERT_TRUE(pumpUntil([&] { return answers > 0; }));
      frames(2);
      EXPECT_EQ(answers, 1);
      EXPECT_TRUE(c->signedIn());
      if (!*twisted) break;
    }
  }
  standIn.twistAnswers("", nullptr);
  // The token exchange: a sign-in whose answer cannot be read is a failed sign-in, nothing kept.
  for (std::size_t n = 0; n < 5; ++n) {
    SCOPED_TRACE("token exchange value " + std::to_string(n));
    std::filesystem::remove(folder / "facebook_session.json");
    auto twisted = std::make_shared<bool>(false);
    standIn.twistAnswers("/oauth/access_token", [n, twisted](const std::string& body) {
      return twistedBody(body, n, twisted.get());
    });
    auto fresh = client();
    heard.clear();
    fresh->signIn();
    ASSERT_TRUE(pumpUntil([&] {
      return heardKind(SocialEvent::Kind::SignedIn) || heardKind(SocialEvent::Kind::SignInFailed);
    }));
    standIn.joinBrowser();
    if (!*twisted) break;
    // Its values in order: access_token, expires_in, token_type; the last is not read, and a
    // sign-in with it twisted goes through.
    if (n != 2) {
      EXPECT_TRUE(heardKind(SocialEvent::Kind::SignInFailed)) << n;
      EXPECT_FALSE(std::filesystem::exists(folder / "facebook_session.json"));
    }
  }
  standIn.twistAnswers("", nullptr);
}

// The kept sign-in is read like the local store: a file that is not one is moved aside with a
// warning and the player signs in again; one that cannot be read is left as it is.
TEST_F(GraphTest, AKeptSignInThatIsNotOneIsSetAsideAndThePlayerSignsInAgain) {
  const std::filesystem::path file = folder / "facebook_session.json";
  const struct {
    const char* what;
    std::string text;
    bool signedIn;
  } cases[] = {
      {"a kept sign-in", R"({"access_token":"EAABtoken","expires_at":4102444800})", true},
      {"one without an expiry", R"({"access_token":"EAABtoken"})", true},
      {"a text expiry", R"({"access_token":"EAABtoken","expires_at":"never"})", false},
      {"a numeric token", R"({"access_token":12345})", false},
      {"an empty token", R"({"access_token":""})", false},
      {"cut short", R"({"access_token":"EAAB)", false},
      {"not an object", R"(["EAABtoken"])", false},
      {"too large", "{\"access_token\":\"" + std::string(70000, 'x') + "\"}", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(file, std::ios::binary) << k.text;
    auto c = client();
    c->start();
    EXPECT_EQ(c->signedIn(), k.signedIn);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      names.push_back(e.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    if (k.signedIn) {
      EXPECT_EQ(names[0], "facebook_session.json");
    } else {
      EXPECT_EQ(names[0].rfind("facebook_session.json.corrupt-", 0), 0u) << names[0];
      std::stringstream kept;
      kept << std::ifstream(folder / names[0], std::ios::binary).rdbuf();
      EXPECT_EQ(kept.str(), k.text) << "kept as it was";
      // Signing in again writes a new one.
      heard.clear();
      signIn(*c);
      EXPECT_TRUE(std::filesystem::exists(file));
      standIn.joinBrowser();
    }
  }
  // A folder in its place: left alone, nobody signed in.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(file / "inside");
  auto c = client();
  c->start();
  EXPECT_FALSE(c->signedIn());
  EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
}

TEST_F(GraphTest, TheRequestDialogOpensFacebooksWebDialog) {
  auto c = client();
  signIn(*c);
  std::optional<SocialError> answer;
  auto keep = c->showRequestDialog("111", "Play with me", [&](SocialError e) { answer = e; });
  frames(2);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, SocialError::None);
  EXPECT_EQ(opened.back().rfind(standIn.endpoint() + "/dialog/apprequests?", 0), 0u);
  EXPECT_NE(opened.back().find("to=111"), std::string::npos);
}

TEST(PkceTest, TheChallengeIsTheUrlSafeSha256OfTheVerifier) {
  // The example of RFC 7636, appendix B.
  EXPECT_EQ(Pkce::challengeOf("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  // SHA-256 across the one- and two-block padding edges (FIPS 180-2 vectors and lengths).
  auto hex = [](std::string_view s) {
    std::string out;
    for (auto b : sha256(s)) {
      static const char* d = "0123456789abcdef";
      out += d[b >> 4];
      out += d[b & 15];
    }
    return out;
  };
  EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(hex(std::string(64, 'a')),
            "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
  const Pkce a = Pkce::make(), b = Pkce::make();
  EXPECT_EQ(a.verifier.size(), 64u);
  EXPECT_NE(a.verifier, b.verifier);
}

}  // namespace
}  // namespace pairora::testing
