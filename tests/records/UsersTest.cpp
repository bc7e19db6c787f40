#include <gtest/gtest.h>

#include "engine/store/LocalStore.h"
#include "game/conf/Settings.h"
#include "game/helper/GameHelper.h"
#include "game/kakao/FacebookFriend.h"
#include "game/kakao/FacebookGameFriend.h"
#include "game/kakao/KakaoGameMessage.h"

namespace pairora {
namespace {

TEST(FacebookUser, ShowingName) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ann", "Ann"},
      {"abcdefghi jklmnopqrst", "abcdefghi"},            // 21 characters, space after the ninth
      {"abcdefghij klmnopqrs", "abcdefghij klmnopqrs"},  // 20 characters: whole
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},  // long without a space
      {"김철수 홍길동 이순신 강감찬 세종대왕 만세", "김철수"},       // counted in characters
      {"김철수 홍길동 이순신 강감찬 세종", "김철수 홍길동 이순신 강감찬 세종"},  // 19 characters
      {"", ""},
  };
  for (const auto& [nick, shown] : cases)
    EXPECT_EQ(FacebookUser("1", nick).showingName(), shown) << nick;
}

TEST(FacebookUser, ProfileImageUrlUsesTheGraphSetting) {
  Settings s;
  s.graph_url = "https://graph.example.test";
  Settings::install(s);
  EXPECT_EQ(FacebookUser("1234", "x").profile_image_url(),
            "https://graph.example.test/1234/picture?type=square");
  // The guest is nobody on the network: no picture to ask the Graph for.
  EXPECT_EQ(FacebookUser("guest", "x").profile_image_url(), "");
  EXPECT_EQ(FacebookUser("", "x").profile_image_url(), "");
}

TEST(FacebookUser, CreateFromObjects) {
  auto u = FacebookUser::create({{"user_id", "9"}, {"nickname", "N"}, {"message_blocked", true}});
  EXPECT_EQ(u->key(), "9");
  EXPECT_TRUE(u->message_blocked());
  auto f = FacebookFriend::create({{"user_id", "8"}, {"nickname", "M"}});
  EXPECT_TRUE(f->supported_device());
  EXPECT_FALSE(f->message_blocked());
  auto g = FacebookFriend::create({{"user_id", "7"}, {"supported_device", false}});
  EXPECT_FALSE(g->supported_device());
}

TEST(FacebookGameFriend, CharacterFromPublicData) {
  EXPECT_EQ(FacebookGameFriend("1", 0, 0, "a").characterID(), 1);
  FacebookGameFriend withData("1", 0, 0, "a", false, 0, 0, 0, 0, {{"characterID", 4}});
  EXPECT_EQ(withData.characterID(), 4);
  FacebookGameFriend odd("1", 0, 0, "a", false, 0, 0, 0, 0, {{"other", 4}});
  EXPECT_EQ(odd.characterID(), 1);
  FacebookGameFriend made("u", 3, 10, "n", true, 99, 20, 30, 40);
  EXPECT_EQ(made.rank(), 3);
  EXPECT_EQ(made.best_score(), 10);
  EXPECT_EQ(made.season_score(), 20);
  EXPECT_EQ(made.last_season_score(), 30);
  EXPECT_EQ(made.exp(), 40);
  EXPECT_TRUE(made.message_blocked());
  EXPECT_TRUE(made.supported_device());
}

TEST(FacebookGameFriend, LastHeartSentComesFromTheStore) {
  GameHelper::getLocalStore().remove("last_message_sent_at");
  FacebookGameFriend a("friendA", 0, 0, "A");
  EXPECT_EQ(a.last_message_sent_at(), 0);
  EXPECT_TRUE(a.canSendHeartAt(1400000000)) << "never sent: at once";
  a.recordMessageSent(1000000);
  EXPECT_EQ(a.last_message_sent_at(), 1000000);
  EXPECT_FALSE(a.canSendHeartAt(1000000 + 21600));
  EXPECT_TRUE(a.canSendHeartAt(1000000 + 21601));
  EXPECT_EQ(FacebookGameFriend("friendB", 0, 0, "B").last_message_sent_at(), 0);
}

TEST(KakaoGameMessage, OneMessagePerKnownSenderKeepingPositions) {
  KeyIndex<FacebookGameFriend> friends;
  friends.add(std::make_shared<FacebookGameFriend>("A", 0, 0, "Alice"));
  friends.add(std::make_shared<FacebookGameFriend>("B", 0, 0, "Bob"));
  auto list = KakaoGameMessage::fromMessages({"A", "X", "B", "A"}, friends);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].idx, 0);
  EXPECT_EQ(list[1].idx, 2);
  EXPECT_EQ(list[1].sender_nickname, "Bob");
  EXPECT_EQ(list[2].idx, 3);
  EXPECT_EQ(list[2].sender_id, "A");
  EXPECT_EQ(list[2].heart, 1);
  EXPECT_EQ(list[2].sent_at, 0);
  EXPECT_TRUE(list[2].message.empty());
}

}  // namespace
}  // namespace pairora
