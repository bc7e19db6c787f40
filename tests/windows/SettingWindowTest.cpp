// The settings window: the toggles and what they write, the message block through the bridge,
// the support mail, signing out and in, and the withdrawal when the backend cannot delete.
#include <gtest/gtest.h>

#include "WindowsFixture.h"
#include "engine/core/Trace.h"
#include "engine/store/LocalStore.h"
#include "engine/text/TextField.h"
#include "game/conf/StoreKeys.h"
#include "game/helper/GameHelper.h"
#include "game/lang/Translations.h"
#include "game/manager/GameManager.h"
#include "game/manager/media/SoundManager.h"
#include "game/ui/page/TitlePage.h"
#include "game/ui/window/ErrorWindow.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/SettingWindow.h"
#include "game/ui/window/ToggleButton.h"
#include "game/ui/window/WindowTexts.h"
#include "tests/lang/SpeakScope.h"

namespace pairora::windows_test {
namespace {

class SettingWindowTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    eng::LocalStore& store = GameHelper::getLocalStore();
    for (const char* key :
         {StoreKeys::BGM_VOLUME, StoreKeys::SOUND_EFFECT_VOLUME, StoreKeys::VIBRATION})
      store.remove(key);
    store.flush();
  }
  SettingWindow& open() {
    ui.openSettingWindow();
    run(0.3);  // its atlases and the backdrop
    return *ui.settingWindow();
  }
  ToggleButton& toggle(const std::string& name) {
    return *dynamic_cast<ToggleButton*>(find(*ui.settingWindow(), name));
  }
  // Triggers whichever face the toggle shows.
  void flip(const std::string& name) {
    ToggleButton& t = toggle(name);
    tapOn(t.getBool() ? *t.onButton() : *t.offButton());
  }
  static nlohmann::json stored(const char* key) { return GameHelper::getLocalStore().get(key); }
};

TEST_F(SettingWindowTest, AnEmptyStoreShowsEveryToggleOn) {
  signIn();
  open();
  for (const char* name : {"music", "sound", "vibration", "messages"})
    EXPECT_TRUE(toggle(name).getBool()) << name;
  EXPECT_NE(find(*ui.settingWindow(), "setting_kakao_logout"), nullptr);
  EXPECT_NE(find(*ui.settingWindow(), "setting_withdraw"), nullptr);
  shot("setting_window");
}

TEST_F(SettingWindowTest, TheLanguageButtonGoesOnToTheNextLanguageAndKeepsTheChoice) {
  test::SpeakScope english("en");
  GameHelper::getLocalStore().remove(StoreKeys::LANGUAGE);
  signIn();
  open();
  auto name = [&] {
    const auto* text = dynamic_cast<eng::TextField*>(find(*ui.settingWindow(), "languageName"));
    return text ? text->text() : std::string("(none)");
  };
  auto label = [&] {
    const auto* text = dynamic_cast<eng::TextField*>(find(*ui.settingWindow(), "labelMusic"));
    return text ? text->text() : std::string("(none)");
  };
  EXPECT_EQ(name(), "English");
  EXPECT_EQ(label(), "Music");
  // Korean at once: the page and this window are built again in it, and the choice is kept.
  tapOn(*find(*ui.settingWindow(), "languageButton"));
  run(0.3);
  EXPECT_EQ(Translations::current().language(), "ko");
  EXPECT_EQ(stored(StoreKeys::LANGUAGE), "ko");
  EXPECT_FALSE(GameHelper::getLocalStore().dirty()) << "written to disk at once";
  EXPECT_EQ(ui.settingWindow()->stage() != nullptr, true);
  EXPECT_EQ(name(), "한국어");
  EXPECT_EQ(label(), "배경음악");
  shot("setting_window_korean");
  // And back to the first.
  tapOn(*find(*ui.settingWindow(), "languageButton"));
  run(0.3);
  EXPECT_EQ(Translations::current().language(), "en");
  EXPECT_EQ(stored(StoreKeys::LANGUAGE), "en");
  EXPECT_EQ(name(), "English");
  GameHelper::getLocalStore().remove(StoreKeys::LANGUAGE);
}

TEST_F(SettingWindowTest, MusicOffAndOnWritesZeroThenOneWithItsFades) {
  signIn();
  SoundManager& sound = SoundManager::current();
  open();
  flip("music");
  EXPECT_FALSE(toggle("music").getBool());
  EXPECT_EQ(stored(StoreKeys::BGM_VOLUME), 0);
  EXPECT_FALSE(GameHelper::getLocalStore().dirty()) << "written to disk at once";
  EXPECT_EQ(sound.bgmVolume(), 0);
  run(0.5);
  EXPECT_NEAR(sound.musicChannel()->volume(), 0.5, 0.02) << "the music fades out in a second";
  run(0.55);
  EXPECT_EQ(sound.musicChannel()->volume(), 0);

  flip("music");
  EXPECT_TRUE(toggle("music").getBool());
  EXPECT_EQ(stored(StoreKeys::BGM_VOLUME), 1);
  run(0.5);
  EXPECT_NEAR(sound.musicChannel()->volume(), 0.5, 0.02) << "and back in";
  run(0.55);
  EXPECT_EQ(sound.musicChannel()->volume(), 1);

  // Sound and vibration likewise; closing and opening again shows what was written.
  flip("sound");
  flip("vibration");
  EXPECT_EQ(stored(StoreKeys::SOUND_EFFECT_VOLUME), 0);
  EXPECT_EQ(sound.soundEffectVolume(), 0);
  EXPECT_EQ(stored(StoreKeys::VIBRATION), 0);
  ui.settingWindow()->close();
  run(0.3);
  open();
  EXPECT_TRUE(toggle("music").getBool());
  EXPECT_FALSE(toggle("sound").getBool());
  EXPECT_FALSE(toggle("vibration").getBool());
}

TEST_F(SettingWindowTest, TheMessageBlockGoesThroughTheBridgeBehindTheProgressWindow) {
  signIn();
  open();
  flip("messages");
  EXPECT_TRUE(progressShown());
  ASSERT_EQ(client->unanswered(), 1u) << "the messenger keeps the block in the record";
  client->succeed();
  run(0.3);
  EXPECT_TRUE(me->message_blocked());
  EXPECT_FALSE(toggle("messages").getBool());
  EXPECT_FALSE(progressShown());
}

TEST_F(SettingWindowTest, WithoutAPlayerTheMessagesToggleIsOffLimitsAndSignInIsOffered) {
  open();
  EXPECT_TRUE(toggle("messages").getBool());
  flip("messages");
  EXPECT_TRUE(toggle("messages").getBool());
  EXPECT_FALSE(progressShown());
  EXPECT_NE(find(*ui.settingWindow(), "setting_kakao_login"), nullptr);
  EXPECT_EQ(find(*ui.settingWindow(), "setting_withdraw"), nullptr);
  shot("setting_window_signed_out");
}

TEST_F(SettingWindowTest, SupportOpensAMailAddressLink) {
  EXPECT_EQ(SettingWindow::supportLink("help@pairora.example"), "mailto:help@pairora.example");
  EXPECT_EQ(SettingWindow::supportLink(""), "");
  signIn();
  SettingWindow& window = open();
  SettingWindow::Account account = window.account();
  account.supportEmail = "help@pairora.example";
  window.setAccount(account);
  eng::trace::drain();
  tapOn(*find(window, "setting_center"));
  std::vector<std::string> urls;
  for (const auto& e : eng::trace::drain())
    if (e.value("kind", "") == "url") urls.push_back(e.value("url", ""));
  EXPECT_EQ(urls, std::vector<std::string>{"mailto:help@pairora.example"});
}

TEST_F(SettingWindowTest, SignOutEndsOnTheTitlePageWithNoWindowOpen) {
  signIn();
  open();
  tapOn(*find(*ui.settingWindow(), "setting_kakao_logout"));
  EXPECT_TRUE(progressShown());
  for (int i = 0; i < 300 && ui.currentPage() != ui.titlePage(); ++i) step(1.0 / 60);
  ASSERT_EQ(ui.currentPage(), ui.titlePage());
  EXPECT_EQ(GameManager::current().me(), nullptr);
  EXPECT_TRUE(windows().empty());
}

TEST_F(SettingWindowTest, AWithdrawalTheBackendCannotDoLeavesThePlayerAndNoProgressWindow) {
  signIn();
  open();
  tapOn(*find(*ui.settingWindow(), "setting_withdraw"));
  auto* question = top<NewConfirmWindow>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->shownText(), WindowTexts::UNREGISTER);
  run(0.3);
  shot("setting_withdraw_question");
  tapOn(*find(*question, "yes_btn"));
  EXPECT_TRUE(progressShown());
  // No backend here: the deletion fails, and the bridge's error window says so.
  run(0.5);
  auto* error = top<ErrorWindow>();
  ASSERT_NE(error, nullptr);
  tapOn(*find(*error, "closeButton"));
  run(0.3);
  EXPECT_FALSE(progressShown());
  EXPECT_EQ(GameManager::current().me(), me) << "still signed in";
  EXPECT_EQ(topWindow(), ui.settingWindow().get());
}

}  // namespace
}  // namespace pairora::windows_test
