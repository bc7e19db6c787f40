#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "game/log/FacebookMe.h"
#include "game/log/ItemLog.h"
#include "game/parse/ParseBatchHelper.h"
#include "game/parse/ParseCall.h"
#include "game/parse/ParseIds.h"
#include "game/parse/ParseTimeHelper.h"

namespace pairora {
namespace {

TEST(ParseTimeHelper, ConvertsTheBackendDateForm) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"1970-01-01T00:00:00.000Z", 0},
      {"2014-03-01T12:00:00.999Z", 1393675200},
      {"2000-02-29T23:59:59.500Z", 951868799},
      {"2038-01-19T03:14:08.000Z", 2147483648LL},
      {"1969-12-31T23:59:59.000Z", -1},
      {"1970-01-01T00:00:00Z", std::nullopt},  // milliseconds required
      {"1970-01-01 00:00:00.000Z", std::nullopt},
      {"1970-01-01T00:00:00.000", std::nullopt},
      {"1970-13-01T00:00:00.000Z", std::nullopt},
      {"2001-02-29T00:00:00.000Z", std::nullopt},
      {"1970-01-01T24:00:00.000Z", std::nullopt},
      {"197a-01-01T00:00:00.000Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, seconds] : cases)
    EXPECT_EQ(ParseTimeHelper::convertGMTtoTime(text), seconds) << text;
}

TEST(ParseBatchHelper, PlayerRecordCreateThenUpdate) {
  auto me = FacebookMe::makeFirstRun();
  ParseBatchObject create = ParseBatchHelper::convertLogToBatchObj(*me);
  EXPECT_EQ(create.method, "POST");
  EXPECT_EQ(create.path, "/1/classes/FacebookMe");
  EXPECT_FALSE(create.body.contains("id"));
  EXPECT_FALSE(create.body.contains("player"));
  EXPECT_EQ(create.toObj().size(), 3u);

  std::vector<std::shared_ptr<IParseLoggable>> records{me};
  ParseBatchHelper::applyResults(
      records, nlohmann::json::parse(R"([{"success":{"objectId":"Ab12","createdAt":"x"}}])"));
  EXPECT_EQ(me->id(), "Ab12");
  ParseBatchObject update = ParseBatchHelper::convertLogToBatchObj(*me);
  EXPECT_EQ(update.method, "PUT");
  EXPECT_EQ(update.path, "/1/classes/FacebookMe/Ab12");
  EXPECT_FALSE(update.body.contains("id"));
}

// A record whose stored form carries its owner gets a pointer to the player.
class OwnedLog : public Log {
 public:
  std::string className() const override { return "OwnedLog"; }
};

TEST(ParseBatchHelper, PointerForARecordWithAnOwner) {
  OwnedLog log;
  log.setPID("P1");
  ParseBatchObject op = ParseBatchHelper::convertLogToBatchObj(log);
  EXPECT_EQ(op.body["player"],
            (nlohmann::json{{"__type", "Pointer"}, {"className", "Player"}, {"objectId", "P1"}}));
  EXPECT_EQ(op.body["pID"], "P1");
  EXPECT_FALSE(op.body.contains("id"));
  EXPECT_EQ(op.path, "/1/classes/OwnedLog");
}

TEST(ParseBatchHelper, ResultsOfUpdatesAndErrorsChangeNothing) {
  auto a = FacebookMe::make("keep");
  auto b = FacebookMe::make();
  auto c = FacebookMe::make();
  std::vector<std::shared_ptr<IParseLoggable>> records{a, b, c};
  ParseBatchHelper::applyResults(
      records, nlohmann::json::parse(
                   R"([{"success":{"updatedAt":"x"}},{"error":{"code":111,"error":"bad"}}])"));
  EXPECT_EQ(a->id(), "keep");
  EXPECT_EQ(b->id(), "");
  EXPECT_EQ(c->id(), "") << "no result for it";
  ParseBatchHelper::applyResults(records, nlohmann::json::parse(R"({"code":1})"));
  ParseBatchHelper::applyResults(records, nlohmann::json::parse(R"([{"success":{"objectId":5}}])"));
  EXPECT_EQ(a->id(), "keep");
}

TEST(ParseCall, BackOffDoublesUpToEightSeconds) {
  const std::pair<int, double> cases[] = {{1, 500},  {2, 1000}, {3, 2000}, {4, 4000},
                                          {5, 8000}, {6, 8000}, {20, 8000}};
  for (auto [n, ms] : cases) EXPECT_DOUBLE_EQ(ParseCall::retryDelayMs(n), ms) << n;
}

TEST(ParseIds, RequestIdsAreVersionFourUuidsAndObjectIdsTenLettersAndDigitsNoneRepeated) {
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const std::regex objectId("[A-Za-z0-9]{10}");
  std::set<std::string> requests, objects;
  for (int i = 0; i < 2000; ++i) {
    const std::string r = ParseIds::newRequestId(), o = ParseIds::newObjectId();
    ASSERT_TRUE(std::regex_match(r, uuid)) << r;
    ASSERT_TRUE(std::regex_match(o, objectId)) << o;
    requests.insert(r);
    objects.insert(o);
  }
  EXPECT_EQ(requests.size(), 2000u);
  EXPECT_EQ(objects.size(), 2000u);
}

}  // namespace
}  // namespace pairora
