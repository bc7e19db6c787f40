// Look-ups, paged queries and cloud functions against the real backend.
#include <set>

#include "game/parse/ParseIds.h"
#include "game/parse/ParseTimeHelper.h"
#include "game/parse/SendHeartCodes.h"
#include "tests/parse/ParseStack.h"

namespace pairora::testing {
namespace {

class ParseClient : public ParseStackTest {
 protected:
  // Other players' records, made by the server; their ids in order.
  std::vector<std::string> createPlayers(const std::vector<nlohmann::json>& bodies) {
    std::vector<std::string> ids = seedRecords(bodies);
    EXPECT_EQ(ids.size(), bodies.size());
    return ids;
  }
};

TEST_F(ParseClient, FindAllPagesThroughEveryObjectInOrder) {
  const std::string tag = uniqueTag("paging");
  std::vector<nlohmann::json> bodies;
  for (int i = 0; i < 2500; ++i)
    bodies.push_back({{"nickname", tag}, {"best_score", i}, {"user_id", tag + std::to_string(i)}});
  ASSERT_EQ(createPlayers(bodies).size(), 2500u);
  sentRequests();

  struct Case {
    const char* name;
    nlohmann::json where;
    std::size_t count;
    std::vector<int> skips;
  };
  const Case cases[] = {
      {"2500 objects", {{"nickname", tag}}, 2500, {0, 1000, 2000}},
      {"exactly 1000 costs an empty page",
       {{"nickname", tag}, {"best_score", {{"$lt", 1000}}}},
       1000,
       {0, 1000}},
      {"none", {{"nickname", tag + "-none"}}, 0, {0}},
  };
  for (const auto& c : cases) {
    auto answer = answerOf(
        [&](auto done) {
          parse().findAll(done, "FacebookMe", {{"order", "best_score"}}, c.where);
        },
        60);
    ASSERT_TRUE(answer.has_value()) << c.name;
    nlohmann::json& got = *answer;
    ASSERT_EQ(got.size(), c.count) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i)
      ASSERT_EQ(got[i]["best_score"], static_cast<int>(i)) << c.name;
    auto sent = sentRequests();
    ASSERT_EQ(sent.size(), c.skips.size()) << c.name;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      const std::string url = sent[i]["url"];
      EXPECT_NE(url.find("limit=1000"), std::string::npos) << url;
      EXPECT_NE(url.find("skip=" + std::to_string(c.skips[i])), std::string::npos) << url;
      EXPECT_NE(url.find("order=best_score"), std::string::npos) << url;
    }
  }
  EXPECT_TRUE(failures.empty());
}

TEST_F(ParseClient, WhereInFindsTheNamedUsersAndTravelsAsJsonText) {
  const std::string a = uniqueTag("in-a"), b = uniqueTag("in-b"), c = uniqueTag("in-c");
  createPlayers({{{"user_id", a}}, {{"user_id", b}}, {{"user_id", c}}});
  sentRequests();
  const nlohmann::json where = {{"user_id", {{"$in", {a, b}}}}};
  auto got = answerOf([&](auto done) { parse().findAll(done, "FacebookMe", nullptr, where); });
  ASSERT_TRUE(got.has_value());
  std::set<std::string> ids;
  for (const auto& o : *got) ids.insert(o["user_id"].get<std::string>());
  EXPECT_EQ(ids, (std::set<std::string>{a, b}));

  auto sent = sentRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["method"], "GET");
  const std::string url = sent[0]["url"];
  const std::string expected =
      eng::HttpClient::formEncode({{"limit", "1000"}, {"skip", "0"}, {"where", where.dump()}});
  EXPECT_EQ(url.substr(url.find('?') + 1), expected);
}

TEST_F(ParseClient, MissingObjectGivesCode101UnchangedAndCallsThe404Hook) {
  int hook = 0;
  parse().onHTTPStatus404Func = [&] { ++hook; };
  auto got = answerOf([&](auto done) { parse().findByID(done, "FacebookMe", "NoSuchId1234"); });
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (nlohmann::json{{"code", 101}, {"error", "Object not found."}}));
  EXPECT_EQ(hook, 1);
  EXPECT_TRUE(failures.empty());
}

TEST_F(ParseClient, GetTimeAnswersATextConvertGMTtoTimeReads) {
  auto answer = answerOf([&](auto done) { parse().callCloudFunc(done, "getTime"); });
  ASSERT_TRUE(answer.has_value());
  nlohmann::json& got = *answer;
  ASSERT_TRUE(got["result"]["iso"].is_string()) << got.dump();
  auto seconds = ParseTimeHelper::convertGMTtoTime(got["result"]["iso"].get<std::string>());
  ASSERT_TRUE(seconds.has_value()) << got.dump();
  EXPECT_GT(*seconds, 1700000000);

  auto sent = sentRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["method"], "POST");
  EXPECT_EQ(sent[0]["body"], R"({"where":"{}"})");
  EXPECT_EQ(sent[0]["url"], stack.url + "/1/functions/getTime");
}

TEST_F(ParseClient, KeyHeadersAppearInTheTraceWithoutTheirValues) {
  ASSERT_TRUE(answerOf([&](auto done) {
                parse().find(done, "FacebookMe", {{"limit", 1}});
              }).has_value());
  auto sent = sentRequests();
  ASSERT_EQ(sent.size(), 1u);
  const auto& headers = sent[0]["headers"];
  EXPECT_EQ(headers["X-Parse-Application-Id"], "(hidden)");
  EXPECT_EQ(headers["X-Parse-REST-API-Key"], "(hidden)");
  EXPECT_EQ(headers["Content-Type"], "application/json");
  EXPECT_EQ(headers["X-Parse-Session-Token"], "(hidden)");
  const std::string all = sent[0].dump();
  EXPECT_EQ(all.find(stack.appId), std::string::npos);
  EXPECT_EQ(all.find(stack.restKey), std::string::npos);
  EXPECT_EQ(all.find(parse().sessionToken()), std::string::npos);
}

TEST_F(ParseClient, SendHeartDeliversAndARefusalReachesTheCallersHandler) {
  const std::string sender = uniqueTag("heart-from"), receiverUser = uniqueTag("heart-to");
  // The sender is the player signed in, with a record of their own.
  ASSERT_FALSE(signInAs(sender).empty());
  const nlohmann::json create = {{"method", "POST"},
                                 {"path", "/1/classes/FacebookMe"},
                                 {"body",
                                  {{"objectId", ParseIds::newObjectId()},
                                   {"user_id", sender},
                                   {"messages", nlohmann::json::array()}}}};
  ASSERT_TRUE(answerOf([&](auto done) {
                parse().batch(done, nlohmann::json::array({create}));
              }).has_value());
  const auto ids =
      createPlayers({{{"user_id", receiverUser}, {"messages", nlohmann::json::array()}}});
  ASSERT_EQ(ids.size(), 1u);
  const nlohmann::json params = {{"receiver", ids[0]}, {"user_id", sender}};

  auto answer = answerOf([&](auto done) { parse().callCloudFunc(done, "sendHeart", params); });
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->contains("error"));
  EXPECT_EQ((*answer)["result"]["sent"], true);

  std::optional<ParseFailure> refused;
  bool completed = false;
  parse().callCloudFunc([&](const nlohmann::json&) { completed = true; }, "sendHeart", params,
                        [&](const ParseFailure& f) { refused = f; });
  ASSERT_TRUE(waitFor([&] { return refused.has_value(); }));
  EXPECT_FALSE(completed);
  EXPECT_EQ(refused->reason, ParseFailure::Reason::ErrorCode);
  EXPECT_EQ(refused->code, SendHeartCodes::TOO_EARLY);
  EXPECT_TRUE(SendHeartCodes::isRefusal(refused->code));
  EXPECT_EQ(refused->tries, 1) << "a refusal is not retried";
  EXPECT_TRUE(failures.empty()) << "the caller's own handler took it";

  // The receiver's inbox is theirs to read; the server reads it whole.
  auto stored = asServer("GET", "/1/classes/FacebookMe/" + ids[0]);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ((*stored)["messages"], nlohmann::json::array({sender}));
  auto seen = answerOf([&](auto done) { parse().findByID(done, "FacebookMe", ids[0]); });
  ASSERT_TRUE(seen.has_value());
  EXPECT_FALSE(seen->contains("messages"));
}

}  // namespace
}  // namespace pairora::testing
