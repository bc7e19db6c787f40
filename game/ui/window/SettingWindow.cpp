#include "game/ui/window/SettingWindow.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/display/DropShadowFilter.h"
#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/bridge/ParseExtension.h"
#include "game/conf/GameConfig.h"
#include "game/conf/StoreKeys.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/helper/GameHelper.h"
#include "game/lang/Translations.h"
#include "game/log/FacebookMe.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/PanelHeader.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

namespace {

constexpr float TOGGLE_X = 300;
constexpr float CENTER_X = 280;
constexpr float SUPPORT_Y = 445;
constexpr float SIGN_Y = 525;
constexpr float WITHDRAW_Y = 605;
constexpr int LANGUAGE_WIDTH = 150;
constexpr int LANGUAGE_HEIGHT = 60;
constexpr std::uint32_t LANGUAGE_COLOR = 0x3A9BF5;

struct Row {
  const char* name;
  const char* label;  // in English, translated where it is shown
  float y;            // the label's; its control sits 20 units higher
};
// Labels end 20 units left of their controls; five rows of 65 units leave room for the buttons.
constexpr float LABEL_X = 40;
constexpr float LABEL_WIDTH = TOGGLE_X - LABEL_X - 20;
constexpr Row MUSIC{"Music", N_("Music"), 95};
constexpr Row SOUND{"Sound", N_("Sound"), 160};
constexpr Row VIBRATION{"Vibration", N_("Vibration"), 225};
constexpr Row MESSAGES{"Messages", N_("Messages"), 290};
constexpr Row LANGUAGE{"Language", N_("Language"), 355};

// 1 becomes 0, anything else 1 (the toggles' stored values).
double flipped(double value) { return value > 0 ? 0 : 1; }

// The end of a withdrawal: the bridge unregisters the device, then the player is gone. It runs
// to its end whether or not the window that started it is still shown.
void unregisterThen(ParseExtension* bridge, const std::function<void()>& gone) {
  if (!bridge) {
    if (gone) gone();
    return;
  }
  bridge->unregister([gone](const nlohmann::json&) {
    if (gone) gone();
  });
}

}  // namespace

SettingWindow::SettingWindow()
    : Window(WIDTH, HEIGHT, std::vector<std::string>{"popUpWindow.png", "settingWindow_new.png"}) {}

std::string SettingWindow::supportLink(const std::string& email) {
  // The form of a mail address link: "mailto:" directly followed by the address.
  return email.empty() ? std::string() : "mailto:" + email;
}

void SettingWindow::show() {
  if (closing()) return;  // closed while its atlases loaded
  const int w = declaredWidth();
  AssetHelper& atlas = assetHelper();
  auto back = addChild(std::make_shared<eng::Image>(own(
      DisplayObjectHelper::makeRoundRectTexture(w, HEIGHT - 20, 0xFFFFFF, 1, 40, 0x111111, 4))));
  back->setY(20);
  auto header = addChild(std::make_shared<PanelHeader>(
      w, atlas, "confirmWindowHeaderLeft.png", "confirmWindowHeaderMid.png",
      "confirmWindowHeaderRight.png", "", "closeBtn"));
  if (header->closeBtn()) wire(*header->closeBtn(), [this] { close(); });

  const std::shared_ptr<FacebookMe> me = services_.me();
  for (const Row& row : {MUSIC, SOUND, VIBRATION, MESSAGES, LANGUAGE}) {
    auto label = addChild(std::make_shared<eng::TextField>(LABEL_WIDTH, 30, tr(row.label), "num_2",
                                                           30, GameConfig::TEXT_COLOR));
    label->setName(std::string("label") + row.name);
    label->setHAlign(eng::HAlign::Right);
    label->setTouchable(false);
    label->setPosition(LABEL_X, row.y);
  }
  music_ = makeToggle("music", MUSIC.y - 20, GameHelper::bgmVolume() == 1);
  sound_ = makeToggle("sound", SOUND.y - 20, GameHelper::soundEffectVolume() == 1);
  vibration_ = makeToggle("vibration", VIBRATION.y - 20, GameHelper::vibration() == 1);
  messages_ = makeToggle("messages", MESSAGES.y - 20, !(me && me->message_blocked()));
  for (const auto& shadowed : {vibration_, messages_})
    shadowed->setFilter(
        std::make_shared<eng::DropShadowFilter>(2.0f, 0.785f, 0x000000, 0.5f, 1.0f));
  if (!me) messages_->setEnabled(false);
  music_->setToggleFunc([this](bool) { toggleMusic(); });
  sound_->setToggleFunc([this](bool) { toggleSound(); });
  vibration_->setToggleFunc([this](bool) { toggleVibration(); });
  messages_->setToggleFunc([this](bool) { toggleMessages(); });

  // The language spoken, in its own words; a press goes on to the next one.
  const auto& translations = Translations::current();
  auto language = addChild(makeButton(own(DisplayObjectHelper::makeRoundRectTexture(
                                          LANGUAGE_WIDTH, LANGUAGE_HEIGHT, LANGUAGE_COLOR, 1, 30)),
                                      "languageButton", LANGUAGE_WIDTH, LANGUAGE_HEIGHT, ""));
  auto languageName = std::make_shared<eng::TextField>(
      float(LANGUAGE_WIDTH), float(LANGUAGE_HEIGHT),
      translations.languageName(translations.language()), "num_2", 26, 0xFFFFFF);
  languageName->setName("languageName");
  languageName->setTouchable(false);
  language->addChild(languageName);
  language->setPosition(TOGGLE_X, LANGUAGE.y - 20);
  language->setEnabled(translations.languages().size() > 1);
  wire(*language, [this] { nextLanguage(); });

  auto support = addChild(
      makeButton(atlas.getTexture("setting_center"), "setting_center", 360, 76, tr("SUPPORT")));
  support->alignPivot();
  support->setPosition(CENTER_X, SUPPORT_Y);
  wire(*support, [this] { mailSupport(); });

  const char* signName = me ? "setting_kakao_logout" : "setting_kakao_login";
  auto sign = addChild(makeButton(atlas.getTexture(signName), signName, 360, 76,
                                  me ? tr("SIGN OUT") : tr("SIGN IN")));
  sign->alignPivot();
  sign->setPosition(CENTER_X, SIGN_Y);
  wire(*sign, [this, signedIn = me != nullptr] { signedIn ? signOut() : signIn(); });

  if (me) {
    auto leave = addChild(makeButton(atlas.getTexture("setting_withdraw"), "setting_withdraw", 360,
                                     60, tr("WITHDRAW")));
    leave->alignPivot();
    leave->setPosition(CENTER_X, WITHDRAW_Y);
    wire(*leave, [this] { askToWithdraw(); });
  }
}

std::shared_ptr<ToggleButton> SettingWindow::makeToggle(const std::string& name, float y, bool on) {
  AssetHelper& atlas = assetHelper();
  auto toggle = std::make_shared<ToggleButton>(
      makeButton(atlas.getTexture("setting_on_btn"), name + "On", 150, 60, tr("ON")),
      makeButton(atlas.getTexture("setting_off_btn"), name + "Off", 150, 60, tr("OFF")));
  toggle->setName(name);
  toggle->setBool(on);
  toggle->setPosition(TOGGLE_X, y);
  addChild(toggle);
  return toggle;
}

void SettingWindow::toggleMusic() {
  const double volume = flipped(GameHelper::bgmVolume());
  music_->setBool(volume == 1);
  SoundManager::current().fadeBGM(volume);
  GameHelper::writeSetting(StoreKeys::BGM_VOLUME, volume);
}

void SettingWindow::toggleSound() {
  const double volume = flipped(GameHelper::soundEffectVolume());
  sound_->setBool(volume == 1);
  SoundManager::current().setSoundEffectVolume(volume);
  GameHelper::writeSetting(StoreKeys::SOUND_EFFECT_VOLUME, volume);
}

void SettingWindow::toggleVibration() {
  const double value = GameHelper::vibration() == 1 ? 0 : 1;
  vibration_->setBool(value == 1);
  GameHelper::writeSetting(StoreKeys::VIBRATION, value);
}

void SettingWindow::toggleMessages() {
  const std::shared_ptr<FacebookMe> me = services_.me();
  if (!me) {
    messages_->setBool(true);
    return;
  }
  const bool block = !me->message_blocked();
  ParseExtension* bridge = account_.bridge ? account_.bridge() : nullptr;
  if (!bridge) {
    me->set_message_blocked(block);
    messages_->setBool(!block);
    return;
  }
  if (host()) host()->showProgress(true);
  std::weak_ptr<DisplayObject> weak = ptr();
  IWindowHost* const where = host();
  bridge->blockMessage(
      [weak, where, player = std::weak_ptr<FacebookMe>(me), block] {
        if (auto p = player.lock()) p->set_message_blocked(block);
        if (auto self = std::static_pointer_cast<SettingWindow>(weak.lock());
            self && self->messages_)
          self->messages_->setBool(!block);
        if (where) where->showProgress(false);
      },
      block);
}

void SettingWindow::signOut() {
  if (host()) host()->showProgress(true);
  ParseExtension* bridge = account_.bridge ? account_.bridge() : nullptr;
  auto done = [signedOut = account_.signedOut](const nlohmann::json&) {
    if (signedOut) signedOut();
  };
  if (!bridge) return done(nlohmann::json::object());
  bridge->logout(done);
}

void SettingWindow::signIn() {
  if (host()) host()->showProgress(true);
  if (account_.openSignIn) account_.openSignIn();
}

void SettingWindow::mailSupport() {
  const std::string link = supportLink(account_.supportEmail);
  if (link.empty()) {
    eng::log::warn("settings: no support address is set (support_email)");
    return;
  }
  if (account_.openURL) account_.openURL(link);
}

void SettingWindow::askToWithdraw() {
  if (!host()) return;
  std::weak_ptr<DisplayObject> weak = ptr();
  host()->openWindow(std::make_shared<NewConfirmWindow>(tr(WindowTexts::UNREGISTER), [weak] {
    if (auto self = std::static_pointer_cast<SettingWindow>(weak.lock())) self->withdraw();
  }));
}

void SettingWindow::withdraw() {
  if (host()) host()->showProgress(true);
  ParseExtension* bridge = account_.bridge ? account_.bridge() : nullptr;
  if (!bridge) {
    unregister();
    return;
  }
  // A refused or failed deletion is answered by the bridge's error window, whose CLOSE takes the
  // progress window down; the player then stays signed in, the record kept.
  bridge->deleteMe(
      [bridge, gone = account_.withdrawn](const nlohmann::json&) { unregisterThen(bridge, gone); });
}

void SettingWindow::nextLanguage() {
  const auto& translations = Translations::current();
  const std::vector<std::string> codes = translations.languages();
  if (codes.size() < 2) return;
  auto at = std::find(codes.begin(), codes.end(), translations.language());
  const std::string next = (at == codes.end() || at + 1 == codes.end()) ? codes.front() : *(at + 1);
  if (account_.changeLanguage) {
    account_.changeLanguage(next);
  } else {
    Translations::current().use(next);
    GameHelper::writeLanguage(next);
  }
}

void SettingWindow::unregister() {
  unregisterThen(account_.bridge ? account_.bridge() : nullptr, account_.withdrawn);
}

}  // namespace pairora
