#include "game/ui/window/ResultWindow.h"

#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/helper/StringHelper.h"
#include "game/log/FacebookMe.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/DialogParts.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {
namespace {

constexpr std::uint32_t SCORE_COLOR = 0xFFCC33;
constexpr std::uint32_t XP_COLOR = 0x00E4FF;
constexpr std::uint32_t COIN_COLOR = 0xFFF000;
constexpr std::uint32_t SCORE_ADDED_COLOR = 0xD99A00;
constexpr std::uint32_t BONUS_COLOR = 0x1A73C8;
constexpr float BONUS_Y = 314;

// What the character added to a value: "(+924)"; nothing when it added nothing.
std::string addedText(long long added) {
  return added > 0 ? "(+" + StringHelper::getDigitString(double(added)) + ")" : std::string();
}

std::string spaced(const std::string& text) { return text.empty() ? text : " " + text; }

}  // namespace

ResultWindow::ResultWindow(std::shared_ptr<GameResult> result, std::function<void()> next)
    : Window(WIDTH, HEIGHT), result_(std::move(result)), next_(std::move(next)) {}

eng::TextFieldPtr ResultWindow::text(float x, float y, float w, float h, const std::string& value,
                                     const std::string& font, float size, std::uint32_t color,
                                     eng::HAlign align) {
  auto field = std::make_shared<eng::TextField>(w, h, value, font, size, color);
  field->setHAlign(align);
  field->setVAlign(eng::VAlign::Center);
  field->setTouchable(false);
  field->setPosition(x, y);
  addChild(field);
  return field;
}

std::string ResultWindow::bonusLine(const CharacterBonus& bonus) {
  const Character* character = bonus.character();
  if (!character) return {};
  std::string line = tr(character->name) + " Lv." + std::to_string(bonus.level());
  for (std::size_t i = 0; i < character->effectNames().size(); ++i)
    line += " · " + character->effectLine(i, bonus.level());
  return line;
}

void ResultWindow::build(float okX) {
  const int w = declaredWidth();
  const int h = declaredHeight();
  addChild(std::make_shared<eng::Image>(own(dialog::backTexture(w, h))));
  const GameResult& r = *result_;
  using eng::HAlign;
  using Digits = StringHelper;
  text(120, 20, 480, 64, tr("RESULT"), "stroke", 56, 0xFFFFFF, HAlign::Center)->setName("title");
  text(60, 120, 600, 72, Digits::getDigitString(double(r.score())), "stroke", 64, SCORE_COLOR,
       HAlign::Center)
      ->setName("score");
  // What the character added to each value follows it in brackets.
  text(60, 188, 600, 30, addedText(r.scoreAdded()), "num_2", 26, SCORE_ADDED_COLOR, HAlign::Center)
      ->setName("scoreAdded");
  text(60, 220, 240, 40, tr("Best Score : "), "num_2", 27, GameConfig::TEXT_BLACK, HAlign::Right);
  text(310, 220, 360, 40, Digits::getDigitString(double(r.bestScore())), "plain", 36,
       GameConfig::TEXT_BLACK, HAlign::Left)
      ->setName("bestScore");
  text(60, 270, 240, 40, tr("Season Score : "), "num_2", 27, GameConfig::TEXT_BLACK, HAlign::Right);
  text(310, 270, 360, 40, Digits::getDigitString(double(r.seasonScore())), "plain", 36,
       GameConfig::TEXT_BLACK, HAlign::Left)
      ->setName("seasonScore");
  // The character that played and its effects, as its card writes them.
  text(60, BONUS_Y, 600, 48, bonusLine(r.bonus()), "num_2", 20, BONUS_COLOR, HAlign::Center)
      ->setName("character");

  AssetHelper& shared = GameAssetManager::current().defaultAsset();
  auto xpIcon = addChild(std::make_shared<eng::Image>(shared.getTexture("mid_xp")));
  xpIcon->setScale(0.8f);
  xpIcon->setPosition(240, 370);
  text(310, 365, 360, 56,
       "+ " + Digits::getDigitString(double(r.xp())) + spaced(addedText(r.xpAdded())), "stroke", 48,
       XP_COLOR, HAlign::Left)
      ->setName("xp");
  auto coinIcon = addChild(std::make_shared<eng::Image>(shared.getTexture("mid_coin")));
  coinIcon->setScale(0.9f);
  coinIcon->setPosition(240, 450);
  text(310, 445, 360, 56,
       "+ " + Digits::getDigitString(double(r.coin())) + spaced(addedText(r.coinAdded())), "stroke",
       48, COIN_COLOR, HAlign::Left)
      ->setName("coin");

  okButton_ = addChild(makeButton(shared.getTexture("ok_btn"), "ok_btn", 200, 84, tr("OK")));
  okButton_->alignPivot();
  okButton_->setPosition(okX, BUTTON_Y);
  wire(*okButton_, [this] { confirm(); });
}

void ResultWindow::confirm() {
  if (result_->saveState() == RecordSave::State::Saving) return;
  confirming();
  // A guest's result is only shown: nothing to wait for.
  if (!result_->player()) {
    result_->continueTo(next_);
    return;
  }
  if (IWindowHost* h = host()) h->showProgress(true);
  const std::weak_ptr<ResultWindow> self = std::static_pointer_cast<ResultWindow>(ptr());
  result_->confirm(
      [self] {
        const auto window = self.lock();
        if (!window) return;
        if (IWindowHost* h = window->host()) h->showProgress(false);
        window->result_->continueTo(window->next_);
      },
      [self](const ParseFailure&) {
        const auto window = self.lock();
        if (!window) return;
        if (IWindowHost* h = window->host()) {
          h->showProgress(false);
          // A record that could not be loaded keeps the result until the server answers.
          const auto& player = window->result_->player();
          h->openWindow(std::make_shared<AlertWindow>(tr(player && player->awaitingLoad()
                                                             ? WindowTexts::SERVER_UNREACHABLE
                                                             : WindowTexts::SAVE_FAILED_RETRY)));
        }
      });
}

void ResultWindow::removedFromStage() {
  okButton_.reset();
  Window::removedFromStage();
}

}  // namespace pairora
