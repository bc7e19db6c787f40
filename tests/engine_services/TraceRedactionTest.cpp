// What the driver trace shows of addresses and bodies: credentials hidden, the rest unchanged.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/net/HttpClient.h"
#include "engine/net/TraceRedaction.h"

namespace {

using eng::redact::body;
using eng::redact::url;

struct Case {
  const char* name;
  std::string in;
  std::string out;
};

TEST(TraceRedaction, AddressesLoseTheirCredentials) {
  const std::vector<Case> cases = {
      {"plain", "http://127.0.0.1:1337/1/classes/FacebookMe?limit=1000&skip=0",
       "http://127.0.0.1:1337/1/classes/FacebookMe?limit=1000&skip=0"},
      {"user and password", "https://alice:s3cret@example.com/path",
       "https://(hidden)@example.com/path"},
      {"a token in the query", "https://graph.example/me?fields=id&access_token=EAAB123",
       "https://graph.example/me?fields=id&access_token=(hidden)"},
      {"an OAuth redirect", "http://127.0.0.1:5000/signed-in?code=abc&state=xyz",
       "http://127.0.0.1:5000/signed-in?code=(hidden)&state=xyz"},
      {"a token in the fragment", "https://x.example/cb#access_token=tok&expires_in=60",
       "https://x.example/cb#access_token=(hidden)&expires_in=60"},
      {"an encoded name", "https://x.example/?session%5Ftoken=r%3Aabc&a=1",
       "https://x.example/?session%5Ftoken=(hidden)&a=1"},
      {"a password", "https://x.example/login?username=a&password=b",
       "https://x.example/login?username=a&password=(hidden)"},
      {"no scheme", "/1/login?password=b", "/1/login?password=(hidden)"},
      {"an at sign in the path is no password", "https://x.example/a@b?c=1",
       "https://x.example/a@b?c=1"},
  };
  for (const Case& c : cases) EXPECT_EQ(url(c.in), c.out) << c.name;
}

TEST(TraceRedaction, BodiesLoseTheirCredentials) {
  const std::vector<Case> cases = {
      {"a save", R"j({"requests":[{"method":"PUT","body":{"heart":4}}]})j",
       R"j({"requests":[{"method":"PUT","body":{"heart":4}}]})j"},
      {"a sign-in", R"j({"authData":{"devnet":{"id":"100001","token":"t0k3n"}}})j",
       R"j({"authData":"(hidden)"})j"},
      {"its answer",
       R"j({"objectId":"u1","sessionToken":"r:0123456789abcdef0123456789abcdef","username":"x"})j",
       R"j({"objectId":"u1","sessionToken":"(hidden)","username":"x"})j"},
      {"deep inside", R"j([{"success":{"user":{"password":"p","name":"n"}}}])j",
       R"j([{"success":{"user":{"password":"(hidden)","name":"n"}}}])j"},
      {"a Graph token answer", R"j({"access_token":"EAA","token_type":"bearer","expires_in":5})j",
       R"j({"access_token":"(hidden)","token_type":"bearer","expires_in":5})j"},
      {"an error keeps its code", R"j({"code":209,"error":"Invalid session token"})j",
       R"j({"code":209,"error":"Invalid session token"})j"},
      {"a form", "grant_type=authorization_code&code=abc&code_verifier=v&client_id=1",
       "grant_type=authorization_code&code=(hidden)&code_verifier=(hidden)&client_id=1"},
      {"spacing kept when nothing is hidden", "{ \"a\" : 1 }   ", "{ \"a\" : 1 }   "},
      {"not JSON", "{not json, token=1}", "{not json, token=1}"},
      {"text", "ok", "ok"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(body(c.in), c.out) << c.name;
}

TEST(TraceRedaction, TheHttpClientsTraceShowsNoCredential) {
  eng::trace::setEnabled(true);
  eng::trace::drain();
  {
    eng::HttpClient client;
    eng::HttpRequest sign;
    sign.method = "POST";
    // Nothing listens on port 1: the request is traced as it is sent, and fails.
    sign.url = "http://user:pw-secret@127.0.0.1:1/1/users?access_token=tok-secret";
    sign.body = R"j({"authData":{"devnet":{"id":"1","token":"tok-secret"}}})j";
    bool done = false;
    const eng::Connection c = client.request(sign, [&](const eng::HttpResponse&) { done = true; });
    client.pollUntil([&] { return done; }, 30);
  }
  const nlohmann::json events = eng::trace::drain();
  eng::trace::setEnabled(false);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0]["kind"], "http");
  EXPECT_EQ(events[0]["url"], "http://(hidden)@127.0.0.1:1/1/users?access_token=(hidden)");
  EXPECT_EQ(events[0]["body"], R"j({"authData":"(hidden)"})j");
  EXPECT_EQ(events.dump().find("secret"), std::string::npos);
}

}  // namespace
