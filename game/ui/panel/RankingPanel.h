#pragma once
// The first tab of the panel stack: the player and the friends who play, ordered by season
// score, the time left in the season, and a heart for each friend at most every six hours.
// Built afresh each time it is put on the stage; ticked once a second while there. When the
// season ends while it is shown, every score starts again from 0 (the player's own closes its
// season, the friends' were of the season before) and the ranking is loaded again.
#include <memory>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/text/TextField.h"
#include "game/core/object/ITickable.h"
#include "game/lobby/HeartGifts.h"
#include "game/toolkit/Panel.h"
#include "game/toolkit/Scroller.h"
#include "game/ui/symbol/RankingSymbol.h"

namespace pairora {

struct LobbyServices;

class RankingPanel : public Panel, public ITickable {
 public:
  static constexpr int SCROLLER_X = 40;
  static constexpr int SCROLLER_Y = 70;
  // The season countdown's box: 120 x 40, its right edge this far from the panel's, between the
  // top of the stack's white field and the first row.
  static constexpr int SEASON_RIGHT = 40;
  static constexpr int SEASON_Y = 30;
  static constexpr double SEASON_BOX_ALPHA = 0.5;

  // services outlives the panel.
  RankingPanel(int w, int h, const LobbyServices& services);

  const ScrollerPtr& scroller() const { return scroller_; }
  // The rows in the order shown.
  const std::vector<RankingSymbolPtr>& rows() const { return rows_; }
  std::string seasonText() const { return seasonText_ ? seasonText_->text() : ""; }

  // Rewrites the season countdown; closes a season that ended.
  void tick() override;
  // Asks to send the row's friend a heart (the confirmation first).
  void sendHeart(RankingSymbol& row);
  // The request dialog inviting the friend of a row who does not play yet.
  void invite(RankingSymbol& row);
  // The alert for a gift that was not sent.
  static std::string alertText(HeartGifts::Outcome outcome);

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  void fillRows();
  void refreshRows();
  // Starts the season over when the clock passed its end since the scores were loaded.
  bool closeEndedSeason();
  void send(const FacebookGameFriendPtr& row);

  const LobbyServices& services_;
  ScrollerPtr scroller_;
  eng::TexturePtr box_;
  RankingSymbol::Context rowContext_;  // with the rows' faces, made while on the stage
  eng::TextFieldPtr seasonText_;
  std::vector<RankingSymbolPtr> rows_;
  eng::Connection ticking_;
  eng::Connection sending_;
  eng::Connection inviting_;
  eng::Connection syncing_;
  eng::Connection reloading_;
};

using RankingPanelPtr = std::shared_ptr<RankingPanel>;

}  // namespace pairora
