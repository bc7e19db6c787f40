// Players of the development social network on one backend, each the real executable under the
// headless driver with a store folder of its own, as two people on two machines: the ranking,
// a heart sent and received, a second gift refused, and a season that ends while both look.
//
// The backend is a Parse Server process of the test's own on the test stack's database
// (backend/test/clockServerCli.js), so that the test can move its clock to a season's end
// without moving the clock of the other tests. Profile pictures come from a loopback stand-in
// of the Graph endpoint. Without the test stack these tests skip.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "game/ui/window/WindowTexts.h"
#include "tests/engine_services/PngBytes.h"
#include "tests/game/DriverSession.h"
#include "tests/lobby/GraphStandIn.h"

namespace pairora::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr long long WEEK = 604800;

std::string tagged(const std::string& prefix) {
  static int serial = 0;
  return prefix + std::to_string(::getpid()) + "x" + std::to_string(++serial);
}

// A square picture of one colour with a lighter middle, the colour drawn from the user id.
std::string pictureOf(const std::string& id) {
  const std::size_t h = std::hash<std::string>{}(id);
  const auto c = [h](int shift) { return Uint8(60 + (h >> shift) % 160); };
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 50, 50, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c(0), c(8), c(16), 255));
  SDL_Rect face{14, 10, 22, 22}, body{8, 34, 34, 16};
  for (const SDL_Rect* r : {&face, &body})
    SDL_FillRect(s, r, SDL_MapRGBA(s->format, 240, 235, 225, 255));
  std::string bytes = pngBytesOf(s);
  SDL_FreeSurface(s);
  return bytes;
}

// The backend process of the test (clockServerCli.js), driven line by line like the game.
class Backend {
 public:
  Backend()
      : process_({PAIRORA_SOURCE_DIR "/backend/scripts/node",
                  PAIRORA_SOURCE_DIR "/backend/test/clockServerCli.js"}) {
    const json a = process_.send({{"cmd", "url"}});
    if (a.value("ok", false))
      url_ = a.value("url", "");
    else
      error_ = a.dump();
  }
  const std::string& url() const { return url_; }
  const std::string& error() const { return error_; }
  // Moves the server clock `seconds` ahead of the machine's; returns the server's time then.
  long long setOffset(long long seconds) {
    offset_ = seconds;
    return process_.send({{"cmd", "offset"}, {"seconds", seconds}}).value("now", 0LL);
  }
  long long offset() const { return offset_; }
  // The server's time now.
  long long now() { return setOffset(offset_); }
  json record(const std::string& userId) {
    const json a = process_.send({{"cmd", "records"}, {"user_ids", {userId}}});
    for (const auto& r : a.value("results", json::array()))
      if (r.value("user_id", "") == userId) return r;
    return json::object();
  }
  // Waits (real time, at most 20 s) until the player's inbox holds `count` gifts: a gift leaves
  // the sender's game on its way, and the next one must not overtake it.
  bool waitForInbox(const std::string& userId, std::size_t count) {
    for (int i = 0; i < 200; ++i) {
      if (record(userId).value("messages", json::array()).size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool update(const std::string& id, const json& body) {
    return process_.send({{"cmd", "update"}, {"id", id}, {"body", body}}).value("ok", false);
  }

 private:
  DriverSession process_;
  std::string url_, error_;
  long long offset_ = 0;
};

struct Profile {
  std::string id, name;
};

// One device: the executable with a store folder and a profile file of its own.
class Player {
 public:
  Player(fs::path folder, const Profile& me, const std::vector<Profile>& everyone,
         const std::string& backendUrl, const std::string& graphUrl, const std::string& seed)
      : folder_(std::move(folder)) {
    fs::create_directories(folder_ / "data");
    fs::create_directories(folder_ / "config");
    json friends = json::array();
    for (const auto& p : everyone)
      if (p.id != me.id) friends.push_back({{"id", p.id}, {"name", p.name}, {"installed", true}});
    const json profile = {{"me", {{"id", me.id}, {"name", me.name}, {"token", token(me.id)}}},
                          {"friends", friends}};
    std::ofstream(folder_ / "profile.json") << profile.dump();
    // A stack that checks development-network sign-ins reads its profiles from here.
    if (const char* stack = std::getenv("PAIRORA_STACK_DIR");
        stack && fs::is_directory(fs::path(stack) / "dev-network"))
      std::ofstream(fs::path(stack) / "dev-network" / (me.id + ".json")) << profile.dump();
    driver_ = std::make_unique<DriverSession>(
        std::vector<std::string>{PAIRORA_EXECUTABLE, "--driver", "--seed", seed},
        std::vector<std::pair<std::string, std::string>>{
            {"PAIRORA_DATA_DIR", (folder_ / "data").string()},
            {"PAIRORA_SETTINGS", ""},
            {"XDG_CONFIG_HOME", (folder_ / "config").string()},
            {"PAIRORA_SOCIAL_NETWORK_FILE", (folder_ / "profile.json").string()},
            {"PAIRORA_PARSE_URL", backendUrl},
            {"PAIRORA_GRAPH_URL", graphUrl}});
  }
  DriverSession& driver() { return *driver_; }
  bool running() const { return driver_->running(); }

  // The title page's network button, then start, then the ready page. On failure, what the
  // run did meanwhile is in failure().
  bool signIn() {
    auto shown = [](const std::string& name) {
      return [name](const DriverTree& t) {
        auto b = t.named(name);
        return b && b->visible && b->touchable;
      };
    };
    const bool ok =
        driver_->advanceUntil(shown("facebookButton"), 10, 0.5) &&
        (tapNamed("facebookButton"), true) &&
        driver_->advanceUntil(shown("startButton"), 10, 0.5) && (tapNamed("startButton"), true) &&
        driver_->advanceUntil([](const DriverTree& t) { return bool(t.ofType("RankingPanel")); },
                              15, 0.5);
    if (!ok) failure_ = driver_->trace().dump();
    driver_->advance(1);
    return ok;
  }
  const std::string& failure() const { return failure_; }
  void tapNamed(const std::string& name) {
    const auto n = driver_->tree().named(name);
    ASSERT_TRUE(n) << name;
    driver_->tap(*n);
  }
  // Everything observable since the last call.
  json events() { return driver_->trace().value("events", json::array()); }
  void quit() { driver_->quit(); }

 private:
  static std::string token(const std::string& id) { return "token-of-" + id + "-for-tests"; }
  fs::path folder_;
  std::string failure_;
  std::unique_ptr<DriverSession> driver_;
};

struct RankingRow {
  int id = 0;
  std::string name, score;
  bool visible = false;
};

// The texts of the windows opened (the progress window aside), in order.
std::vector<std::string> windowTexts(const json& events) {
  std::vector<std::string> texts;
  for (const auto& e : events)
    if (e.value("kind", "") == "window" && e.value("action", "") == "open" &&
        e.value("name", "") != "ProgressWindow")
      texts.push_back(e.value("text", ""));
  return texts;
}

// The ranking's rows as drawn, top first: each row's name and score texts.
std::vector<RankingRow> rankingRows(const DriverTree& t) {
  std::vector<RankingRow> rows;
  for (const auto& [id, n] : t.nodes) {
    if (n.type != "RankingSymbol") continue;
    RankingRow row{id, "", "", n.visible};
    for (int child : t.children.count(id) ? t.children.at(id) : std::vector<int>{}) {
      const DriverNode& c = t.nodes.at(child);
      if (c.type != "TextField" || c.name == "rankText" || c.text.empty()) continue;
      if (row.name.empty())
        row.name = c.text;
      else if (row.score.empty())
        row.score = c.text;
    }
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end(), [&t](const RankingRow& a, const RankingRow& b) {
    return t.nodes.at(a.id).y < t.nodes.at(b.id).y;
  });
  return rows;
}

// The child of a node with that name.
std::optional<DriverNode> childNamed(const DriverTree& t, int parent, const std::string& name) {
  for (int child : t.children.count(parent) ? t.children.at(parent) : std::vector<int>{})
    if (t.nodes.at(child).name == name) return t.nodes.at(child);
  return std::nullopt;
}

std::optional<DriverNode> sendButtonOf(const DriverTree& t, const std::string& friendName) {
  for (const auto& row : rankingRows(t))
    if (row.name == friendName) return childNamed(t, row.id, "sendHeartButton");
  return std::nullopt;
}

bool calledFunction(const json& events, const std::string& name) {
  for (const auto& e : events)
    if (e.value("kind", "") == "http" &&
        e.value("url", "").find("/1/functions/" + name) != std::string::npos)
      return true;
  return false;
}

class TwoPlayersDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(PAIRORA_EXECUTABLE).empty()) GTEST_SKIP() << "no executable in this build";
    const char* stack = std::getenv("PAIRORA_STACK_DIR");
    if (!stack || !*stack || !std::getenv("PAIRORA_PARSE_APP_ID"))
      GTEST_SKIP() << "no test stack: run through scripts/test.sh";
    backend_ = std::make_unique<Backend>();
    ASSERT_FALSE(backend_->url().empty()) << backend_->error();
    // Well away from a season's end, unless a test moves there itself.
    const long long now = backend_->now();
    if (WEEK - now % WEEK < 3600) backend_->setOffset(-7200);
    graph_ = std::make_unique<GraphStandIn>(pictureOf);
    root_ = fs::path(PAIRORA_TEST_DIR) /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
  }

  std::unique_ptr<Player> player(const Profile& me, const std::vector<Profile>& everyone,
                                 const std::string& device = "") {
    return std::make_unique<Player>(root_ / (me.name + device), me, everyone, backend_->url(),
                                    graph_->url(), std::to_string(++seed_));
  }
  // Each profile signs in once on a device of its own, so that each has a record.
  void firstRuns(const std::vector<Profile>& everyone) {
    std::vector<std::unique_ptr<Player>> runs;
    for (const auto& p : everyone) runs.push_back(player(p, everyone, "-first"));
    for (auto& r : runs) {
      ASSERT_TRUE(r->running());
      ASSERT_TRUE(r->signIn()) << r->failure();
    }
    for (auto& r : runs) r->quit();
  }
  // The shots of a run go to $PAIRORA_LOBBY_SHOTS when set.
  static fs::path shots() {
    const char* dir = std::getenv("PAIRORA_LOBBY_SHOTS");
    return dir && *dir ? fs::path(dir) : fs::path(PAIRORA_TEST_DIR) / "shots";
  }
  // Sends the friend's heart from the ranking (the button and yes); the events meanwhile.
  static json sendHeart(Player& p, const std::string& friendName) {
    p.events();
    const auto button = sendButtonOf(p.driver().tree(), friendName);
    EXPECT_TRUE(button && button->enabled) << friendName;
    if (!button) return json::array();
    p.driver().tap(*button);
    p.driver().advance(0.5);
    p.tapNamed("yes_btn");
    p.driver().advance(1);
    return p.events();
  }

  std::unique_ptr<Backend> backend_;
  std::unique_ptr<GraphStandIn> graph_;
  fs::path root_;
  int seed_ = 0;
};

TEST_F(TwoPlayersDriver, AHeartFromOnePlayerBecomesAHeartOfTheOther) {
  const Profile alice{tagged("a"), "Alice"}, bob{tagged("b"), "Bob"}, carol{tagged("c"), "Carol"},
      dave{tagged("d"), "Dave"}, erin{tagged("e"), "Erin"};
  const std::vector<Profile> everyone{alice, bob, carol, dave, erin};
  firstRuns(everyone);
  const std::map<std::string, long long> scores{
      {alice.id, 900}, {bob.id, 1200}, {carol.id, 500}, {dave.id, 800}, {erin.id, 1234567}};
  for (const auto& [id, score] : scores) {
    const json r = backend_->record(id);
    ASSERT_TRUE(r.contains("objectId")) << id;
    ASSERT_TRUE(backend_->update(r["objectId"], {{"season_score", score}}));
  }

  // Carol and Dave send Bob a heart each, in that order.
  std::size_t gifts = 0;
  for (const Profile& sender : {carol, dave}) {
    auto p = player(sender, everyone);
    ASSERT_TRUE(p->signIn()) << p->failure();
    const json events = sendHeart(*p, "Bob");
    EXPECT_TRUE(calledFunction(events, "sendHeart"));
    EXPECT_EQ(windowTexts(events).size(), 1u) << events.dump();  // the question only
    p->quit();
    ASSERT_TRUE(backend_->waitForInbox(bob.id, ++gifts)) << sender.name;
  }

  // Alice on two devices: the ranking of everyone, in season order, with their pictures.
  auto alice1 = player(alice, everyone, "-phone");
  auto alice2 = player(alice, everyone, "-tablet");
  ASSERT_TRUE(alice1->signIn()) << alice1->failure();
  ASSERT_TRUE(alice2->signIn()) << alice2->failure();
  alice1->driver().advance(1);
  const DriverTree ranking = alice1->driver().tree();
  const auto rows = rankingRows(ranking);
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Erin", "1,234,567"}, {"Bob", "1,200"}, {"Alice", "900"}, {"Dave", "800"}, {"Carol", "500"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, expected[i].first) << i;
    EXPECT_EQ(rows[i].score, expected[i].second) << i;
  }
  // The rows in view have their pictures, asked without the Graph redirect.
  for (const auto& row : rows) {
    for (const Profile& p : everyone) {
      if (row.visible && row.name == p.name) {
        EXPECT_GE(graph_->hits("/pictures/" + p.id + ".png"), 1) << p.name;
      }
    }
  }
  alice1->driver().shot(shots() / "ready-ranking.png");

  // Alice sends Bob a heart from her phone: taken, and the button waits six hours.
  const json sent = sendHeart(*alice1, "Bob");
  EXPECT_TRUE(calledFunction(sent, "sendHeart"));
  EXPECT_EQ(windowTexts(sent).size(), 1u) << sent.dump();
  const DriverTree after = alice1->driver().tree();
  const auto waiting = sendButtonOf(after, "Bob");
  ASSERT_TRUE(waiting);
  EXPECT_FALSE(waiting->enabled);

  // Her tablet still offers the gift: the backend refuses it, the tablet says why and its button
  // follows the backend.
  const json refused = sendHeart(*alice2, "Bob");
  EXPECT_TRUE(calledFunction(refused, "sendHeart"));
  const auto texts = windowTexts(refused);
  ASSERT_EQ(texts.size(), 2u) << refused.dump();
  EXPECT_EQ(texts[1], WindowTexts::HEART_SENT_ALREADY);
  alice2->tapNamed("ok_btn");
  alice2->driver().advance(1);
  const auto refusedButton = sendButtonOf(alice2->driver().tree(), "Bob");
  ASSERT_TRUE(refusedButton);
  EXPECT_FALSE(refusedButton->enabled);
  alice2->quit();

  // The preparation mode of the lobby.
  alice1->tapNamed("readyBtn_new.png");
  alice1->driver().advance(1);
  alice1->driver().shot(shots() / "ready-prepare.png");
  alice1->quit();

  // Bob's inbox after his next load: Carol's, Dave's and Alice's hearts.
  const json bobBefore = backend_->record(bob.id);
  const long long heartsBefore = bobBefore.value("heart", 0LL);
  auto bobRun = player(bob, everyone);
  ASSERT_TRUE(bobRun->signIn()) << bobRun->failure();
  bobRun->tapNamed("messageBtn");
  bobRun->driver().advance(1);
  DriverTree inbox = bobRun->driver().tree();
  std::vector<std::string> senders;
  for (const auto& [id, n] : inbox.nodes)
    if (n.type == "KakaoMsgSymbol")
      for (int child : inbox.children[id])
        if (inbox.nodes[child].type == "TextField" && !inbox.nodes[child].text.empty())
          senders.push_back(inbox.nodes[child].text);
  EXPECT_EQ(senders, (std::vector<std::string>{"Carol", "Dave", "Alice"}));
  bobRun->driver().shot(shots() / "ready-inbox.png");

  // He takes Alice's heart with a double tap: one heart, on the server too.
  std::optional<DriverNode> receive;
  for (const auto& [id, n] : inbox.nodes) {
    if (n.type != "KakaoMsgSymbol") continue;
    if (auto b = childNamed(inbox, id, "receiveButton")) receive = b;  // the last row: Alice
  }
  ASSERT_TRUE(receive);
  bobRun->driver().tap(*receive);
  bobRun->driver().tap(*receive);
  bobRun->driver().advance(3);  // the answer, then the gathered save
  inbox = bobRun->driver().tree();
  int rowsLeft = 0;
  for (const auto& [id, n] : inbox.nodes) rowsLeft += n.type == "KakaoMsgSymbol" ? 1 : 0;
  EXPECT_EQ(rowsLeft, 2);
  bobRun->quit();
  const json bobAfter = backend_->record(bob.id);
  EXPECT_EQ(bobAfter.value("heart", 0LL), heartsBefore + 1) << bobAfter.dump();
  EXPECT_EQ(bobAfter.value("messages", json::array()), (json::array({carol.id, dave.id})))
      << bobAfter.dump();
}

TEST_F(TwoPlayersDriver, AtTheSeasonsEndBothRankingsStartFromZero) {
  const Profile sam{tagged("s"), "Sam"}, tia{tagged("t"), "Tia"};
  const std::vector<Profile> both{sam, tia};
  firstRuns(both);
  for (const auto& [id, score] : std::map<std::string, long long>{{sam.id, 700}, {tia.id, 400}}) {
    const json r = backend_->record(id);
    ASSERT_TRUE(r.contains("objectId")) << id;
    ASSERT_TRUE(backend_->update(r["objectId"], {{"season_score", score}}));
  }

  // The server clock a minute and a half before the season ends; both players sign in.
  long long now = backend_->now();
  const long long end = (now / WEEK + 1) * WEEK;
  backend_->setOffset(backend_->offset() + (end - 90 - now));
  auto samRun = player(sam, both);
  auto tiaRun = player(tia, both);
  for (Player* p : {samRun.get(), tiaRun.get()}) {
    ASSERT_TRUE(p->signIn()) << p->failure();
    const auto rows = rankingRows(p->driver().tree());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].score, "700");
    EXPECT_EQ(rows[1].score, "400");
  }

  // The season ends on the server. Tia's game clock is still in the old season: her start
  // saves her record with last week's score, which the server does not take back.
  now = backend_->now();
  backend_->setOffset(backend_->offset() + (end + 5 - now));
  const long long tiaHearts = backend_->record(tia.id).value("heart", -1LL);
  tiaRun->tapNamed("readyBtn_new.png");
  tiaRun->driver().advance(0.5);
  tiaRun->events();
  tiaRun->tapNamed("startGameBtn_new");
  ASSERT_TRUE(tiaRun->driver().advanceUntil(
      [](const DriverTree& t) { return bool(t.ofType("GamePage")); }, 10, 0.5));
  tiaRun->quit();
  const json stale = backend_->record(tia.id);
  EXPECT_EQ(stale.value("heart", -1LL), tiaHearts - 1) << "the start's save was taken";
  EXPECT_EQ(stale.value("season_score", -1LL), 0) << stale.dump();
  EXPECT_EQ(stale.value("last_season_score", -1LL), 400) << stale.dump();

  // Sam's game clock passes the end without a restart; Tia loads again: both rankings are at 0.
  samRun->driver().advance(95);
  auto tiaAgain = player(tia, both, "-again");
  ASSERT_TRUE(tiaAgain->signIn()) << tiaAgain->failure();
  for (Player* p : {samRun.get(), tiaAgain.get()}) {
    const DriverTree t = p->driver().tree();
    const auto rows = rankingRows(t);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) EXPECT_EQ(row.score, "0") << row.name;
    bool weekLeft = false;
    for (const auto& [id, n] : t.nodes) weekLeft = weekLeft || n.text == "6d left";
    EXPECT_TRUE(weekLeft) << "the new season's countdown";
  }
  for (Player* p : {samRun.get(), tiaAgain.get()}) p->quit();
  for (const auto& [id, score] : std::map<std::string, long long>{{sam.id, 700}, {tia.id, 400}}) {
    const json r = backend_->record(id);
    EXPECT_EQ(r.value("season_score", -1LL), 0) << r.dump();
    EXPECT_EQ(r.value("last_season_score", -1LL), score) << r.dump();
  }
}

}  // namespace
}  // namespace pairora::test
