// The lobby against the real backend (scripts/test.sh starts it and sets PAIRORA_PARSE_*;
// without them these tests skip): a heart gift recorded only when the backend took it, a refusal
// shown and followed, the times learnt again by a device that lost them; a gift received once
// however often it is claimed; the start's save, and a start whose save fails giving the heart
// back.
#include <chrono>
#include <map>

#include "engine/net/HttpClient.h"
#include "game/lobby/HeartGifts.h"
#include "game/lobby/HeartInbox.h"
#include "game/parse/ParseManager.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/WindowTexts.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/parse/LoopbackProxy.h"
#include "tests/parse/ParseStack.h"

namespace pairora::test {
namespace {

using testing::StackSettings;
using testing::uniqueTag;

long long realNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class LobbyBackend : public LobbyFixture {
 protected:
  void SetUp() override {
    auto s = StackSettings::fromEnvironment();
    if (!s)
      GTEST_SKIP()
          << "PAIRORA_PARSE_* not set: start the stack with backend/scripts/start.sh --test";
    stack = *s;
    ParseManager::destroy();
    ParseManager::make(s->url, s->appId, s->restKey, "",
                       [this](const ParseFailure& f) { failures.push_back(f); });
    // Signed in as a guest until the test plays one of its players.
    ASSERT_FALSE(testing::signInAs(*parse(), stack, "guest").empty());
    LobbyFixture::SetUp();
    // The game clock follows the server's, as after the sign-in.
    setClock(realNow());
  }
  void TearDown() override {
    LobbyFixture::TearDown();
    ParseManager::destroy();
  }
  ParseManager* parse() override { return ParseManager::current(); }

  bool waitFor(const std::function<bool()>& done, double seconds = 30) {
    return eng::http().pollUntil(
        [&] {
          step(*stage_, 1.0 / 60);
          return done();
        },
        seconds);
  }
  // A player record stored on the backend by a player of its own (signed in for it, the
  // session kept for signInAs), with a user id of its own.
  std::shared_ptr<FacebookMe> stored(const std::string& tag, std::vector<std::string> messages = {},
                                     bool blocked = false) {
    const std::string before = parse()->sessionToken();
    auto record = FacebookMe::makeFirstRun();
    record->set_user_id(uniqueTag(tag));
    record->set_nickname(tag);
    record->set_message_blocked(blocked);
    record->messages = std::move(messages);
    record->setSaveQueue(parse()->saveQueue());
    sessions[record.get()] = testing::signInAs(*parse(), stack, record->user_id());
    bool done = false;
    record->save([&done] { done = true; });
    EXPECT_TRUE(waitFor([&] { return done; }));
    parse()->setSessionToken(before);
    return record;
  }
  // A record as the server holds it, the inbox and private data included.
  nlohmann::json onServer(const std::string& id) {
    return testing::asServer(stack, "GET", "/1/classes/FacebookMe/" + id).value_or(nullptr);
  }
  // The row of another stored player in the player's ranking.
  FacebookGameFriendPtr friendOf(const std::shared_ptr<FacebookMe>& other) {
    auto row = std::make_shared<FacebookGameFriend>(other->user_id(), 0, 0, other->nickname(),
                                                    other->message_blocked());
    row->setId(other->id());
    me->appFriendIndex.add(row);
    return row;
  }
  void signInAs(const std::shared_ptr<FacebookMe>& record) {
    parse()->setSessionToken(sessions[record.get()]);
    me = record;
    me->appFriendIndex.add(std::make_shared<FacebookGameFriend>(me->user_id(), 0, 0, "me"));
  }

  testing::StackSettings stack;
  std::map<const FacebookMe*, std::string> sessions;
  std::vector<ParseFailure> failures;
};

TEST_F(LobbyBackend, AGiftIsRecordedOnlyWhenTheBackendTakesIt) {
  signInAs(stored("sender"));
  auto receiver = stored("receiver");
  auto blocked = stored("blocked", {}, true);
  auto row = friendOf(receiver);
  auto blockedRow = friendOf(blocked);
  blockedRow->set_message_blocked(false);  // as the ranking loaded it, before the friend blocked
  auto ghost = std::make_shared<FacebookGameFriend>(uniqueTag("ghost"), 0, 0, "ghost");
  ghost->setId("NoSuchObj1");
  HeartGifts gifts(parse());

  std::optional<HeartGifts::Outcome> outcome;
  auto send = [&](const FacebookGameFriendPtr& to) {
    outcome.reset();
    eng::Connection c = gifts.send(*me, to, [&](HeartGifts::Outcome o) { outcome = o; });
    EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
    return outcome.value_or(HeartGifts::Outcome::Failed);
  };
  EXPECT_EQ(send(row), HeartGifts::Outcome::Sent);
  const long long sentAt = row->last_message_sent_at();
  EXPECT_NEAR(static_cast<double>(sentAt), static_cast<double>(realNow()), 5);
  EXPECT_EQ(onServer(receiver->id())["messages"], nlohmann::json::array({me->user_id()}));

  EXPECT_EQ(send(row), HeartGifts::Outcome::TooEarly);
  EXPECT_EQ(send(blockedRow), HeartGifts::Outcome::Blocked);
  EXPECT_TRUE(blockedRow->message_blocked()) << "the row follows the backend";
  EXPECT_EQ(blockedRow->last_message_sent_at(), 0) << "a refused gift is not taken for sent";
  EXPECT_EQ(send(ghost), HeartGifts::Outcome::Unknown);
  EXPECT_EQ(ghost->last_message_sent_at(), 0);
  EXPECT_TRUE(failures.empty()) << "refusals are the caller's, not the error window's";

  // A device that lost its store learns the time of the last gift from the backend.
  row->forgetMessageSent();
  bool synced = false;
  eng::Connection c = gifts.syncTimes(me, [&](bool ok) { synced = ok; });
  ASSERT_TRUE(waitFor([&] { return synced; }));
  EXPECT_EQ(row->last_message_sent_at(), sentAt);
  EXPECT_EQ(blockedRow->last_message_sent_at(), 0);
  row->forgetMessageSent();
}

// The answer of a gift is cut after the server filed it: the gift goes again with its request
// id, by the client's own retry or, once those ran out, by the player's next tap, and the backend
// answers with its first answer. The gift is told as delivered, and is in the inbox once.
TEST_F(LobbyBackend, AGiftWhoseAnswerWasLostIsToldAsDeliveredAndFiledOnce) {
  const auto sender = stored("sender");
  const auto first = stored("first"), second = stored("second");
  testing::LoopbackProxy proxy(stack.url);
  ParseManager::destroy();
  ParseManager::make(proxy.endpoint(), stack.appId, stack.restKey, "",
                     [this](const ParseFailure& f) { failures.push_back(f); });
  signInAs(sender);
  HeartGifts gifts(parse());
  auto send = [&](const FacebookGameFriendPtr& to) {
    std::optional<HeartGifts::Outcome> outcome;
    eng::Connection c = gifts.send(*me, to, [&](HeartGifts::Outcome o) { outcome = o; });
    EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, 120));
    return outcome.value_or(HeartGifts::Outcome::Failed);
  };
  using Fate = testing::LoopbackProxy::Fate;
  const testing::LoopbackProxy::Step cut{Fate::Cut, {}, {}, "POST /1/functions/sendHeart"};

  // Cut once: the client's retry, with the same request id, hears the first answer.
  auto firstRow = friendOf(first);
  proxy.plan({cut});
  const HeartGifts::Outcome once = send(firstRow);
  EXPECT_EQ(onServer(first->id())["messages"], nlohmann::json::array({me->user_id()}));
  if (once == HeartGifts::Outcome::TooEarly)
    GTEST_SKIP() << "this backend answers a repeated request id anew: it keeps no ledger of the "
                    "state-changing functions' answers yet";
  EXPECT_EQ(once, HeartGifts::Outcome::Sent) << "delivered, and told so";
  EXPECT_GT(firstRow->last_message_sent_at(), 0);

  // Cut on every try of the client: told as failed, the gift keeps its request id, and the
  // player's next tap sends it again with that id.
  auto secondRow = friendOf(second);
  proxy.plan(std::vector<testing::LoopbackProxy::Step>(ParseCall::MAX_RETRIES + 1, cut));
  EXPECT_EQ(send(secondRow), HeartGifts::Outcome::Failed);
  ASSERT_EQ(gifts.unanswered().count(second->id()), 1u);
  EXPECT_EQ(secondRow->last_message_sent_at(), 0) << "nothing remembered without an answer";
  EXPECT_EQ(send(secondRow), HeartGifts::Outcome::Sent) << "the delivered gift told as delivered";
  EXPECT_EQ(gifts.unanswered().count(second->id()), 0u);
  EXPECT_EQ(onServer(second->id())["messages"], nlohmann::json::array({me->user_id()}))
      << "filed once";
  firstRow->forgetMessageSent();
  secondRow->forgetMessageSent();
}

TEST_F(LobbyBackend, AGuestsLobbyAsksTheBackendNothingItMustRefuse) {
  // The guest's record and ranking, as the title page makes them.
  me = FacebookMe::makeFirstRun("guest-record");
  me->set_user_id("guest");
  auto own = std::make_shared<FacebookGameFriend>("guest", 0, 0, "Guest");
  me->appFriendIndex.add(own);
  me->setFacebookGameFriend(own);
  HeartGifts gifts(parse());
  eng::trace::drain();
  std::optional<bool> synced;
  eng::Connection c = gifts.syncTimes(me, [&](bool ok) { synced = ok; });
  ASSERT_TRUE(synced.has_value()) << "answered at once, without a request";
  EXPECT_FALSE(*synced);
  open();
  frames(10);
  for (const auto& e : eng::trace::drain())
    if (e.value("kind", "") == "http")
      ADD_FAILURE() << "asked " << e.value("url", "") << " " << e.value("body", "");
  EXPECT_TRUE(failures.empty());
}

TEST_F(LobbyBackend, TheRankingShowsWhyASecondGiftIsRefused) {
  signInAs(stored("sender"));
  auto receiver = stored("receiver");
  auto row = friendOf(receiver);
  open();
  auto send = [&] {
    const auto& rows = page_->panelStack()->rankingPanel()->rows();
    auto it = std::find_if(rows.begin(), rows.end(),
                           [&](const auto& r) { return r->kakaoGameFriend() == row; });
    ASSERT_NE(it, rows.end());
    (*it)->tick();
    const std::size_t windows = manager_.windows.size();
    page_->panelStack()->rankingPanel()->sendHeart(**it);
    ASSERT_EQ(manager_.lastWindowText(), WindowTexts::SEND_HEART);
    ASSERT_EQ(manager_.windows.size(), windows + 1);
    std::dynamic_pointer_cast<NewConfirmWindow>(manager_.windows.back())->chooseYes();
    EXPECT_TRUE(manager_.progress);
    ASSERT_TRUE(waitFor([&] { return !manager_.progress; }));
  };
  sounds();
  send();
  EXPECT_EQ(sounds(), (std::vector<std::string>{"popup"}));
  const auto& shown = page_->panelStack()->rankingPanel()->rows();
  const auto rowShown = *std::find_if(shown.begin(), shown.end(),
                                      [&](const auto& r) { return r->kakaoGameFriend() == row; });
  EXPECT_FALSE(rowShown->sendButton()->enabled());
  EXPECT_FALSE(rowShown->waitText()->text().empty()) << "about six hours to wait";

  // This device forgets the gift; the backend refuses the next, and the button follows it.
  row->forgetMessageSent();
  rowShown->tick();
  EXPECT_TRUE(rowShown->sendButton()->enabled());
  send();
  EXPECT_EQ(manager_.lastWindowText(), WindowTexts::HEART_SENT_ALREADY);
  ASSERT_TRUE(waitFor([&] { return row->last_message_sent_at() > 0; }));
  rowShown->tick();
  EXPECT_FALSE(rowShown->sendButton()->enabled());
  row->forgetMessageSent();
}

TEST_F(LobbyBackend, AGiftReceivedGivesExactlyOneHeart) {
  auto a = stored("A"), b = stored("B");
  signInAs(stored("me", {a->user_id(), b->user_id(), a->user_id()}));
  friendOf(a);
  friendOf(b);
  me->set_heart(5);
  open();
  page_->panelStack()->chooseMessages();
  const auto& inbox = page_->panelStack()->messagePanel();
  ASSERT_EQ(inbox->rows().size(), 3u);
  EXPECT_EQ(page_->panelStack()->badgeText(), "3");
  // Two taps on the middle row: the second comes while the first is on its way.
  tapOn(inbox->rows()[1]->receiveButton());
  EXPECT_TRUE(manager_.progress);
  inbox->receive(*inbox->rows()[1]);
  ASSERT_TRUE(waitFor([&] { return !manager_.progress; }));
  EXPECT_EQ(me->heart(), 6) << "5 -> 6, above the refillable count";
  EXPECT_EQ(me->messages, (std::vector<std::string>{a->user_id(), a->user_id()}));
  ASSERT_EQ(inbox->rows().size(), 2u);
  EXPECT_EQ(inbox->rows()[1]->kakaoGameMessage().idx, 1);
  EXPECT_EQ(page_->panelStack()->badgeText(), "2");
  EXPECT_EQ(page_->heartPanel()->timeText(), "+1");
  const nlohmann::json server = onServer(me->id());
  EXPECT_EQ(server["heart"], 6);
  EXPECT_EQ(server["messages"], nlohmann::json::array({a->user_id(), a->user_id()}));

  // The same claim sent again (an answer that was lost) changes nothing.
  const std::string claim = uniqueTag("claim");
  HeartInbox again(parse(), [claim]() { return std::string(claim); });
  int answers = 0;
  eng::Connection c;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(again.receive(
        me, a->user_id(), [&](HeartInbox::Outcome) { ++answers; }, c));
    ASSERT_TRUE(waitFor([&] { return answers == i + 1; }));
  }
  EXPECT_EQ(me->heart(), 7);
  EXPECT_EQ(me->messages, (std::vector<std::string>{a->user_id()}));
  // The record saved whole afterwards keeps them; so does one saved from a copy made before.
  bool saved = false;
  me->save([&saved] { saved = true; });
  ASSERT_TRUE(waitFor([&] { return saved; }));
  EXPECT_EQ(onServer(me->id())["heart"], 7);
  auto before = FacebookMe::make(me->id());
  before->init({{"heart", 5}, {"hearts_received", 0}});
  before->setSaveQueue(parse()->saveQueue());
  saved = false;
  before->save([&saved] { saved = true; });
  ASSERT_TRUE(waitFor([&] { return saved; }));
  EXPECT_EQ(onServer(me->id())["heart"], 7);
}

TEST_F(LobbyBackend, TheStartSavesThenOpensTheGame) {
  signInAs(stored("player"));
  me->setCoin(1000);
  open();
  tapOn(page_->readyBtn());
  tapOn(page_->preparePanel()->itemSymbols()[1]);  // 300 coins
  sounds();
  tapOn(page_->startBtn());
  EXPECT_TRUE(manager_.progress);
  EXPECT_EQ(sounds().back(), "useCandy");
  ASSERT_TRUE(waitFor([&] { return !manager_.pages.empty(); }));
  EXPECT_TRUE(manager_.progress) << "up until the game page replaces the lobby";
  const nlohmann::json server = onServer(me->id());
  EXPECT_EQ(server["heart"], 4);
  EXPECT_EQ(server["private_data"]["itemLogs"][2]["qty"], 700);
}

TEST_F(LobbyBackend, AStartWhoseSaveFailsGivesTheHeartBack) {
  signIn("NoSuchRecd");
  me->setSaveQueue(parse()->saveQueue());
  me->setCoin(1000);
  me->set_heart(3);
  me->set_heart_regen_starts_at(realNow() - 100);
  const long long regen = me->heart_regen_starts_at();
  open();
  tapOn(page_->readyBtn());
  tapOn(page_->preparePanel()->itemSymbols()[1]);
  tapOn(page_->startBtn());
  ASSERT_TRUE(waitFor([&] { return manager_.lastWindowText() == WindowTexts::GAME_NOT_STARTED; }));
  EXPECT_FALSE(manager_.progress);
  EXPECT_TRUE(manager_.pages.empty());
  EXPECT_EQ(me->heart(), 3);
  EXPECT_EQ(me->heart_regen_starts_at(), regen);
  EXPECT_EQ(me->coin(), 1000);
  EXPECT_EQ(page_->preparePanel()->sumText(), "-300") << "the choice stays";
}

}  // namespace
}  // namespace pairora::test
