#include "game/ui/panel/RankingPanel.h"

#include "engine/display/Image.h"
#include "game/core/manager/Ticker.h"
#include "game/data/GameInfo.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/lobby/RankingRules.h"
#include "game/log/FacebookMe.h"
#include "game/log/PlayerEconomy.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/panel/LobbyServices.h"
#include "game/ui/panel/PanelStack.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

RankingPanel::RankingPanel(int w, int h, const LobbyServices& services)
    : Panel(w, h), services_(services) {}

std::string RankingPanel::alertText(HeartGifts::Outcome outcome) {
  switch (outcome) {
    case HeartGifts::Outcome::Sent:
      return {};
    case HeartGifts::Outcome::TooEarly:
      return tr(WindowTexts::HEART_SENT_ALREADY);
    case HeartGifts::Outcome::Blocked:
      return tr(WindowTexts::HEART_REFUSED_BY_FRIEND);
    case HeartGifts::Outcome::Unknown:
      return tr(WindowTexts::HEART_NOT_DELIVERABLE);
    case HeartGifts::Outcome::Failed:
      return tr(WindowTexts::HEART_NOT_SENT);
  }
  return {};
}

void RankingPanel::addedToStage() {
  Panel::addedToStage();
  const float w = float(declaredWidth());
  if (eng::TexturePtr header =
          services_.assets ? services_.assets->getTexture("ready_ranking_header") : nullptr) {
    auto image = addChild(std::make_shared<eng::Image>(header));
    image->setPosition((w - image->width()) / 2, 12);
    image->setTouchable(false);
  }
  // The season countdown at the top right of the panel's white field (the panel stack's, 30
  // units in from the edges), beside the title; a guest, who has no ranking, sees none.
  const auto me = services_.me();
  // Dark enough for its white text on the white field.
  box_ = DisplayObjectHelper::makeRoundRectTexture(120, 40, 0x000000, SEASON_BOX_ALPHA, 40);
  auto box = addChild(std::make_shared<eng::Image>(box_));
  box->setName("seasonBox");
  box->setPosition(w - SEASON_RIGHT - 120, SEASON_Y);
  box->setVisible(me != nullptr);
  seasonText_ = addChild(std::make_shared<eng::TextField>(120, 26, "", "plain", 24, 0xFFFFFF));
  seasonText_->setName("seasonText");
  seasonText_->setHAlign(eng::HAlign::Center);
  seasonText_->setVAlign(eng::VAlign::Center);
  seasonText_->setTouchable(false);
  seasonText_->setPosition(w - SEASON_RIGHT - 120, SEASON_Y + 7);

  if (!me) return;
  rowContext_.assets = services_.assets;
  rowContext_.itemAssets = services_.itemAssets;
  rowContext_.pictures = services_.pictures;
  rowContext_.click = services_.click;
  rowContext_.sendHeart = [this](RankingSymbol& row) { sendHeart(row); };
  rowContext_.invite = [this](RankingSymbol& row) { invite(row); };
  auto face = [](int faceWidth, int faceHeight, std::uint32_t rgb) {
    return DisplayObjectHelper::makeRoundRectTexture(faceWidth, faceHeight, rgb, 1, 0);
  };
  rowContext_.ownFace = face(RankingSymbol::WIDTH, RankingSymbol::HEIGHT, RankingRules::OWN_ROW);
  rowContext_.oddFace = face(RankingSymbol::WIDTH, RankingSymbol::HEIGHT, RankingRules::ODD_ROW);
  rowContext_.evenFace = face(RankingSymbol::WIDTH, RankingSymbol::HEIGHT, RankingRules::EVEN_ROW);
  rowContext_.frameFace = face(90, 90, 0xFFFFFF);
  seasonText_->setText(RankingRules::seasonLeft(Ticker::current().currentTime()));
  scroller_ = addChild(std::make_shared<Scroller>(declaredWidth(), declaredHeight() - 150,
                                                  ScrollerDirection::VERTICAL, 1, 0, 0));
  scroller_->setPosition(SCROLLER_X, SCROLLER_Y);
  closeEndedSeason();
  fillRows();
  // The backend's gift times make the buttons right even when this device lost its own.
  if (services_.gifts) syncing_ = services_.gifts->syncTimes(me, [this](bool) { refreshRows(); });
  ticking_ = Ticker::current().add(this, false);
}

void RankingPanel::fillRows() {
  const auto me = services_.me();
  if (!me || !scroller_) return;
  scroller_->clear();
  rows_.clear();
  RankingRules::order(me->appFriendIndex);
  rowContext_.ownUserId = me->user_id();
  int rank = 0;
  for (const auto& row : me->appFriendIndex.all()) {
    // Friends who do not play come last, without a rank.
    auto symbol = RankingSymbol::make(rowContext_, row, row->installed() ? ++rank : 0);
    rows_.push_back(symbol);
    scroller_->addSymbol(symbol);
  }
  // The rows in view load their pictures now, the others as they scroll into view.
  scroller_->hideOutSymbols();
}

void RankingPanel::refreshRows() {
  for (const auto& row : rows_) row->tick();
}

void RankingPanel::tick() {
  if (!seasonText_) return;
  seasonText_->setText(RankingRules::seasonLeft(Ticker::current().currentTime()));
  if (closeEndedSeason()) fillRows();
}

bool RankingPanel::closeEndedSeason() {
  const auto me = services_.me();
  if (!me || !PlayerEconomy::rollSeason(*me, Ticker::current().currentTime())) return false;
  // The friends' scores were loaded with the player's record, in the season that ended.
  for (const auto& row : me->appFriendIndex.all()) {
    if (row->user_id() == me->user_id()) continue;
    row->set_last_season_score(row->season_score());
    row->set_season_score(0);
  }
  if (services_.reloadRanking) reloading_ = services_.reloadRanking([this] { fillRows(); });
  return true;
}

void RankingPanel::sendHeart(RankingSymbol& row) {
  if (!services_.openWindow) return;
  const std::weak_ptr<FacebookGameFriend> friendRow = row.kakaoGameFriend();
  const std::weak_ptr<RankingPanel> panel = std::static_pointer_cast<RankingPanel>(ptr());
  services_.openWindow(
      std::make_shared<NewConfirmWindow>(tr(WindowTexts::SEND_HEART), [panel, friendRow] {
        const auto p = panel.lock();
        const auto f = friendRow.lock();
        if (p && f && p->stage()) p->send(f);
      }));
}

void RankingPanel::invite(RankingSymbol& row) {
  const FacebookGameFriendPtr& friendRow = row.kakaoGameFriend();
  if (!friendRow || !services_.inviteFriend) return;
  if (services_.showProgress) services_.showProgress(true);
  inviting_ = services_.inviteFriend(friendRow->user_id(), tr(PanelStack::INVITE_MESSAGE), [this] {
    if (services_.showProgress) services_.showProgress(false);
  });
}

void RankingPanel::send(const FacebookGameFriendPtr& row) {
  const auto me = services_.me();
  if (!me || !services_.gifts) return;
  if (services_.showProgress) services_.showProgress(true);
  sending_ = services_.gifts->send(*me, row, [this, me](HeartGifts::Outcome outcome) {
    if (services_.showProgress) services_.showProgress(false);
    if (outcome == HeartGifts::Outcome::Sent) {
      SoundManager::current().playEffect("popup");
    } else {
      if (services_.openWindow)
        services_.openWindow(std::make_shared<AlertWindow>(alertText(outcome)));
      // The backend knows when the last gift went: the buttons follow it.
      if (outcome == HeartGifts::Outcome::TooEarly && services_.gifts)
        syncing_ = services_.gifts->syncTimes(me, [this](bool) { refreshRows(); });
    }
    refreshRows();
  });
}

void RankingPanel::removedFromStage() {
  ticking_.reset();
  // A gift whose answer no longer comes must not leave the progress window up.
  if (sending_.connected() && services_.showProgress) services_.showProgress(false);
  sending_.reset();
  if (inviting_.connected() && services_.showProgress) services_.showProgress(false);
  inviting_.reset();
  syncing_.reset();
  reloading_.reset();
  if (scroller_) scroller_->clear();
  for (const auto& row : rows_) row->dispose();
  rows_.clear();
  scroller_.reset();
  seasonText_.reset();
  Panel::removedFromStage();
  if (box_) box_->dispose();
  box_.reset();
  for (eng::TexturePtr* t : {&rowContext_.ownFace, &rowContext_.oddFace, &rowContext_.evenFace,
                             &rowContext_.frameFace}) {
    if (*t) (*t)->dispose();
    t->reset();
  }
  rowContext_ = {};
}

}  // namespace pairora
