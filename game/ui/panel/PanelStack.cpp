#include "game/ui/panel/PanelStack.h"

#include "engine/display/Image.h"
#include "game/conf/GameConfig.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/lobby/Upgrades.h"
#include "game/log/FacebookMe.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/panel/LobbyServices.h"

namespace pairora {

PanelStack::PanelStack(int w, int h, const LobbyServices& services)
    : Panel(w, h),
      services_(services),
      rankingPanel_(std::make_shared<RankingPanel>(w, h, services)),
      messagePanel_(std::make_shared<MsgPanel>(w, h, services, [this] { showMsgNum(); })) {}

eng::ButtonPtr PanelStack::makeTab(const char* texture, int index) {
  auto button = addChild(std::make_shared<eng::Button>(
      services_.assets ? services_.assets->getTexture(texture) : nullptr));
  button->setName(texture);
  button->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  button->setPivot(button->faceWidth() / 2, button->faceHeight() / 2);
  button->setScale(TAB_SCALE);
  button->setPosition(100 + 120 * float(index), TAB_Y);
  return button;
}

void PanelStack::addedToStage() {
  Panel::addedToStage();
  const int w = declaredWidth(), h = declaredHeight();
  textures_.push_back(DisplayObjectHelper::makeRoundRectTexture(w - 40, h - 40, 0x000000, 0.5, 40));
  auto back = addChild(std::make_shared<eng::Image>(textures_.back()));
  back->setPosition(20, 20);
  textures_.push_back(DisplayObjectHelper::makeRoundRectTexture(w - 60, h - 110, 0xFFFFFF, 1, 30));
  auto field = addChild(std::make_shared<eng::Image>(textures_.back()));
  field->setPosition(30, 30);
  panelContainer_ = addChild(std::make_shared<eng::Sprite>());

  rankingButton_ = makeTab("rankingBtn", 0);
  inviteButton_ = makeTab("inviteBtn", 1);
  messageButton_ = makeTab("messageBtn", 2);
  shopMenuButton_ = makeTab("shopMenuBtn", 3);
  settingButton_ = makeTab("settingBtn", 4);
  // The badge: the count in white on a red disc ringed in white, on the inbox button's top right
  // corner, where it stands out from the button's pink.
  badgeDisc_ = messageButton_->addChild(std::make_shared<eng::Sprite>());
  badgeDisc_->setName("messageBadge");
  badgeDisc_->setTouchable(false);
  badgeDisc_->setPosition(messageButton_->faceWidth() - BADGE_SIZE / 2 + 4, BADGE_SIZE / 2 - 6);
  textures_.push_back(DisplayObjectHelper::makeRoundRectTexture(
      BADGE_SIZE, BADGE_SIZE, BADGE_COLOR, 1, BADGE_SIZE, 0xFFFFFF, BADGE_RING));
  auto disc = badgeDisc_->addChild(std::make_shared<eng::Image>(textures_.back()));
  disc->alignPivot();
  badge_ = badgeDisc_->addChild(std::make_shared<eng::TextField>(
      float(BADGE_SIZE), float(BADGE_SIZE), "", "num_2", 24, 0xFFFFFF, true));
  badge_->setHAlign(eng::HAlign::Center);
  badge_->setVAlign(eng::VAlign::Center);
  badge_->setPosition(-float(BADGE_SIZE) / 2, -float(BADGE_SIZE) / 2);
  badgeDisc_->setVisible(false);

  EventManager& events = EventManager::current();
  events.addTouchEvent_3(
      whileOnStage(), *rankingButton_, [this](eng::Event&) { chooseRanking(); }, services_.click);
  events.addTouchEvent_3(
      whileOnStage(), *inviteButton_, [this](eng::Event&) { invite(); }, services_.click);
  events.addTouchEvent_3(
      whileOnStage(), *messageButton_, [this](eng::Event&) { chooseMessages(); }, services_.click);
  events.addTouchEvent_3(
      whileOnStage(), *shopMenuButton_,
      [this](eng::Event&) {
        if (services_.showPrepare) services_.showPrepare(true);
      },
      services_.click);
  events.addTouchEvent_3(
      whileOnStage(), *settingButton_,
      [this](eng::Event&) {
        if (services_.openSettingWindow) services_.openSettingWindow();
      },
      services_.click);

  if (services_.me()) showMsgNum();
  selected_.reset();
  select(rankingButton_);
}

void PanelStack::chooseRanking() {
  if (!services_.me()) {
    if (services_.openGuestAlert) services_.openGuestAlert();
    return;
  }
  select(rankingButton_);
}

void PanelStack::chooseMessages() {
  if (!services_.me()) {
    if (services_.openGuestAlert) services_.openGuestAlert();
    return;
  }
  select(messageButton_);
}

void PanelStack::select(const eng::ButtonPtr& button) {
  if (!button || button == selected_ || !panelContainer_) return;
  const PanelPtr panel = button == rankingButton_   ? PanelPtr(rankingPanel_)
                         : button == messageButton_ ? PanelPtr(messagePanel_)
                                                    : nullptr;
  if (!panel) return;
  selected_ = button;
  for (const auto& child : panelContainer_->children()) child->setVisible(false);
  if (panel->parent() != panelContainer_.get()) panelContainer_->addChild(panel);
  panel->setVisible(true);
}

void PanelStack::showMsgNum() {
  const auto me = services_.me();
  const std::string count = messageBadgeText(me ? me->messages.size() : 0);
  if (badge_) badge_->setText(count);
  if (badgeDisc_) badgeDisc_->setVisible(!count.empty());
}

void PanelStack::invite() {
  const auto me = services_.me();
  if (!me || me->id().empty()) return;
  if (services_.showProgress) services_.showProgress(true);
  auto ended = [this] {
    if (services_.showProgress) services_.showProgress(false);
  };
  if (!services_.invite) {
    ended();
    return;
  }
  inviting_ = services_.invite(tr(INVITE_MESSAGE), tr(INVITE_TITLE), ended);
}

void PanelStack::removedFromStage() {
  if (inviting_.connected() && services_.showProgress) services_.showProgress(false);
  inviting_.reset();
  // The tab panels are the stack's own: taken out, not disposed.
  if (panelContainer_) panelContainer_->removeChildren();
  if (badgeDisc_) badgeDisc_->removeFromParent(true);
  badgeDisc_.reset();
  badge_.reset();
  selected_.reset();
  rankingButton_.reset();
  inviteButton_.reset();
  messageButton_.reset();
  shopMenuButton_.reset();
  settingButton_.reset();
  panelContainer_.reset();
  Panel::removedFromStage();
  for (auto& t : textures_) t->dispose();
  textures_.clear();
}

}  // namespace pairora
