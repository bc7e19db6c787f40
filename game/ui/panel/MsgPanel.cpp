#include "game/ui/panel/MsgPanel.h"

#include "engine/display/Image.h"
#include "game/kakao/KakaoGameMessage.h"
#include "game/lobby/HeartInbox.h"
#include "game/log/FacebookMe.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/panel/LobbyServices.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

MsgPanel::MsgPanel(int w, int h, const LobbyServices& services,
                   std::function<void()> messagesChanged)
    : Panel(w, h), services_(services), messagesChanged_(std::move(messagesChanged)) {}

void MsgPanel::addedToStage() {
  Panel::addedToStage();
  if (eng::TexturePtr header =
          services_.assets ? services_.assets->getTexture("ready_msg_header") : nullptr) {
    auto image = addChild(std::make_shared<eng::Image>(header));
    image->setPosition((float(declaredWidth()) - image->width()) / 2, 12);
    image->setTouchable(false);
  }
  scroller_ = addChild(std::make_shared<Scroller>(declaredWidth(), declaredHeight() - 150,
                                                  ScrollerDirection::VERTICAL, 1, 0, 0));
  scroller_->setPosition(SCROLLER_X, SCROLLER_Y);
  refreshScroller();
}

void MsgPanel::clearRows() {
  if (scroller_) scroller_->clear();
  for (const auto& row : rows_) row->dispose();
  rows_.clear();
}

void MsgPanel::refreshScroller() {
  if (!scroller_) return;
  clearRows();
  const auto me = services_.me();
  if (!me) return;
  KakaoMsgSymbol::Context context;
  context.assets = services_.assets;
  context.pictures = services_.pictures;
  context.click = services_.click;
  context.receive = [this](KakaoMsgSymbol& row) { receive(row); };
  int shown = 0;
  for (auto& message : KakaoGameMessage::fromMessages(me->messages, me->appFriendIndex)) {
    auto row = KakaoMsgSymbol::make(context, std::move(message), shown++);
    rows_.push_back(row);
    scroller_->addSymbol(row);
    row->load();
  }
}

void MsgPanel::receive(KakaoMsgSymbol& row) {
  const auto me = services_.me();
  if (!me || !services_.inbox || services_.inbox->busy()) return;  // one gift at a time
  const std::string sender = row.kakaoGameMessage().sender_id;
  auto done = [this](HeartInbox::Outcome outcome) {
    if (services_.showProgress) services_.showProgress(false);
    if (outcome == HeartInbox::Outcome::Failed && services_.openWindow)
      services_.openWindow(std::make_shared<AlertWindow>(tr(WindowTexts::HEART_NOT_RECEIVED)));
    if (services_.refreshHearts) services_.refreshHearts();
    if (messagesChanged_) messagesChanged_();
    refreshScroller();
  };
  if (services_.showProgress) services_.showProgress(true);
  if (!services_.inbox->receive(me, sender, std::move(done), receiving_)) {
    if (services_.showProgress) services_.showProgress(false);
    if (services_.openWindow)
      services_.openWindow(std::make_shared<AlertWindow>(tr(WindowTexts::HEART_NOT_RECEIVED)));
  }
}

void MsgPanel::removedFromStage() {
  if (receiving_.connected() && services_.showProgress) services_.showProgress(false);
  receiving_.reset();
  clearRows();
  scroller_.reset();
  Panel::removedFromStage();
}

}  // namespace pairora
