#include "game/ui/window/LevelUpWindow.h"

#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/conf/GameConfig.h"
#include "game/data/Item.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/DialogParts.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {
namespace {

constexpr std::uint32_t TITLE_COLOR = 0xFFCC33;

eng::TextFieldPtr label(float x, float y, float w, float h, const std::string& text,
                        const std::string& font, float size, std::uint32_t color) {
  auto field = std::make_shared<eng::TextField>(w, h, text, font, size, color);
  field->setHAlign(eng::HAlign::Center);
  field->setVAlign(eng::VAlign::Center);
  field->setTouchable(false);
  field->setPosition(x, y);
  return field;
}

}  // namespace

LevelUpWindow::LevelUpWindow(std::shared_ptr<LevelUpReward> reward, std::function<void()> nextFunc)
    : Window(WIDTH, HEIGHT), reward_(std::move(reward)), nextFunc_(std::move(nextFunc)) {}

void LevelUpWindow::addedToStage() {
  Window::addedToStage();
  const int w = declaredWidth();
  const int h = declaredHeight();
  const auto half = static_cast<float>(w) / 2;
  addChild(std::make_shared<eng::Image>(own(DisplayObjectHelper::makeRoundRectTexture(
      w, h, 0xFFFFFF, 1, dialog::CORNER, GameConfig::TEXT_COLOR, dialog::OUTLINE))));
  addChild(label(80, 20, 480, 64, tr("LEVEL UP"), "stroke", 56, TITLE_COLOR))->setName("title");
  addChild(label(160, 140, half, 80, tr("Level Up Reward"), "num_2", 30, 0x000000));
  const Item* ruby = Item::find(Item::RUBY_ID);
  auto picture = addChild(std::make_shared<eng::Image>(
      ruby ? GameAssetManager::current().itemAssetHelper().getTexture(ruby->tKey()) : nullptr));
  picture->alignPivot();
  picture->setPosition(half, 280);
  addChild(label(160, 360, half, 56, "x" + std::to_string(LevelUpReward::RUBIES), "plain", 40,
                 0x000000));

  yesBtn_ = addChild(makeButton(GameAssetManager::current().defaultAsset().getTexture("ok_btn"),
                                "ok_btn", 200, 84, tr("OK")));
  yesBtn_->alignPivot();
  yesBtn_->setPosition(half, 480);
  yesBtn_->setVisible(false);
  wire(*yesBtn_, [this] {
    if (reward_->saveState() == RecordSave::State::Saved) {
      if (nextFunc_) nextFunc_();
    } else {
      save(true);
    }
  });

  // Paid once per window, however often it is shown.
  reward_->pay();
  save(false);
}

void LevelUpWindow::save(bool thenNext) {
  if (reward_->saveState() == RecordSave::State::Saving) return;
  if (thenNext && host()) host()->showProgress(true);
  const std::weak_ptr<LevelUpWindow> self = std::static_pointer_cast<LevelUpWindow>(ptr());
  reward_->save(
      [self, thenNext] {
        const auto window = self.lock();
        if (!window) return;
        if (thenNext) {
          if (IWindowHost* h = window->host()) h->showProgress(false);
          if (window->nextFunc_) window->nextFunc_();
        } else if (window->yesBtn_) {
          window->yesBtn_->setVisible(true);
        }
      },
      [self](const ParseFailure&) {
        if (const auto window = self.lock()) window->failed();
      });
}

void LevelUpWindow::failed() {
  if (IWindowHost* h = host()) {
    h->showProgress(false);
    h->openWindow(std::make_shared<AlertWindow>(tr(WindowTexts::SAVE_FAILED_RETRY)));
  }
  // OK now saves again before going on.
  if (yesBtn_) yesBtn_->setVisible(true);
}

void LevelUpWindow::removedFromStage() {
  yesBtn_.reset();
  Window::removedFromStage();
}

}  // namespace pairora
