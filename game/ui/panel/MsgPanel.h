#pragma once
// The inbox tab of the panel stack: one row per heart gift waiting in the player's inbox whose
// sender is among the friends who play (an entry of an unknown sender gets no row but keeps its
// place), each with its receive button. Receiving takes the gift out through the backend, which
// adds its heart; the rows are then built again from the inbox the backend answered.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Connection.h"
#include "game/toolkit/Panel.h"
#include "game/toolkit/Scroller.h"
#include "game/ui/symbol/KakaoMsgSymbol.h"

namespace pairora {

struct LobbyServices;

class MsgPanel : public Panel {
 public:
  static constexpr int SCROLLER_X = 40;
  static constexpr int SCROLLER_Y = 70;

  // services outlives the panel; messagesChanged runs after the inbox changed (the badge).
  MsgPanel(int w, int h, const LobbyServices& services, std::function<void()> messagesChanged);

  // Empties the list and builds the rows again from the player's inbox.
  void refreshScroller();
  // Receives the row's gift.
  void receive(KakaoMsgSymbol& row);

  const ScrollerPtr& scroller() const { return scroller_; }
  const std::vector<KakaoMsgSymbolPtr>& rows() const { return rows_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  void clearRows();

  const LobbyServices& services_;
  std::function<void()> messagesChanged_;
  ScrollerPtr scroller_;
  std::vector<KakaoMsgSymbolPtr> rows_;
  eng::Connection receiving_;
};

using MsgPanelPtr = std::shared_ptr<MsgPanel>;

}  // namespace pairora
