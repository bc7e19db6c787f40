// The development social network read from its file, and the choice of network the settings
// make.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "game/conf/Settings.h"
#include "game/social/GraphSocialNetwork.h"
#include "game/social/MakeSocialNetwork.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

TEST(DevSocialNetworkTest, AFileIsUsableWithAProfileAndSkipsFriendsWithoutAnId) {
  struct Case {
    const char* text;
    bool usable;
    std::size_t friends;
  };
  const Case cases[] = {
      {R"({"me":{"id":"1","name":"A"},"friends":[{"id":"2","name":"B","installed":true}]})", true,
       1},
      {R"({"me":{"id":100001,"name":"A"}})", true, 0},  // a number is taken as its digits
      {R"({"me":{"id":"1"},"friends":[{"name":"no id"},{"id":"1"},{"id":"3"},{"id":"3"}]})", true,
       1},                                                // no id, the player themselves, a repeat
      {R"({"me":{"id":"guest","name":"G"}})", false, 0},  // every guest's user id
      {R"({"me":{"name":"A"}})", false, 0},
      {R"({"friends":[]})", false, 0},
      {R"([1,2])", false, 0},
      {"not json", false, 0},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto network = DevSocialNetwork::parse(c.text, &why);
    EXPECT_EQ(network.has_value(), c.usable) << c.text << " " << why;
    if (network) {
      EXPECT_EQ(network->friends.size(), c.friends) << c.text;
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(DevSocialNetworkTest, AMissingFileLeavesTheNetworkUnavailableWithOneWarning) {
  std::vector<std::string> warnings;
  eng::log::setSink([&](eng::log::Level level, std::string_view line) {
    if (level == eng::log::Level::Warning) warnings.emplace_back(line);
  });
  eng::LocalStore store("com.lumo.pairora", freshFolder("store"));
  DevSocialNetwork network(freshFolder("none") / "missing.json", store);
  eng::log::setSink(nullptr);
  EXPECT_FALSE(network.available());
  EXPECT_FALSE(network.supportsFacebook());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("missing.json"), std::string::npos);
}

TEST(DevSocialNetworkTest, TheSignInIsKeptForTheSameProfileOnly) {
  const auto folder = freshFolder("store");
  {
    eng::LocalStore store("com.lumo.pairora", folder);
    DevSocialNetwork alice(DevNetworkFile{{"1", "Alice"}, {}, ""}, store);
    alice.start();
    EXPECT_FALSE(alice.signedIn());
    alice.signIn();
    EXPECT_FALSE(alice.signedIn()) << "answered on a later frame";
    frames(2);
    EXPECT_TRUE(alice.signedIn());
  }
  eng::LocalStore store("com.lumo.pairora", folder);
  DevSocialNetwork again(DevNetworkFile{{"1", "Alice"}, {}, ""}, store);
  again.start();
  EXPECT_TRUE(again.signedIn());
  DevSocialNetwork other(DevNetworkFile{{"2", "Bob"}, {}, ""}, store);
  other.start();
  EXPECT_FALSE(other.signedIn()) << "another file is another player";
}

TEST(MakeSocialNetworkTest, TheSettingsChooseTheNetwork) {
  eng::LocalStore store("com.lumo.pairora", freshFolder("store"));
  const auto file = freshFolder("net") / "alice.json";
  std::ofstream(file) << R"({"me":{"id":"1","name":"Alice"}})";
  Settings none;
  EXPECT_FALSE(makeSocialNetwork(none, store)->available());

  Settings dev;
  dev.social_network_file = file.string();
  dev.facebook_app_id = "123456789012345";
  dev.graph_url = "https://graph.facebook.com";
  dev.facebook_url = "https://www.facebook.com";
  EXPECT_TRUE(dynamic_cast<DevSocialNetwork*>(makeSocialNetwork(dev, store).get()))
      << "the development network wins";

  Settings graph = dev;
  graph.social_network_file.clear();
  EXPECT_TRUE(dynamic_cast<GraphSocialNetwork*>(makeSocialNetwork(graph, store).get()));
  graph.facebook_url.clear();
  EXPECT_FALSE(makeSocialNetwork(graph, store)->available())
      << "an application id alone (as a generated settings file has) offers no Facebook";
}

}  // namespace
}  // namespace pairora::testing
