#pragma once
// The tabbed area on the left of the ready page: the friends ranking and the inbox, switched by
// a row of five buttons along the bottom (ranking, invite, inbox with its badge of waiting
// gifts, the prepare panel, settings). The ranking tab is chosen each time it is put on the
// stage.
#include <memory>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/display/Button.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "game/lang/Translations.h"
#include "game/toolkit/Panel.h"
#include "game/ui/panel/MsgPanel.h"
#include "game/ui/panel/RankingPanel.h"

namespace pairora {

struct LobbyServices;

class PanelStack : public Panel {
 public:
  static constexpr float TAB_SCALE = 0.7f;
  static constexpr float TAB_Y = 590;
  static constexpr int BADGE_SIZE = 40;  // the inbox badge's disc, on the button's face
  static constexpr int BADGE_RING = 3;
  static constexpr std::uint32_t BADGE_COLOR = 0xFF2D2D;
  static constexpr const char* INVITE_MESSAGE = N_("Play my game");
  static constexpr const char* INVITE_TITLE = N_("Won't you play with me?");

  // services outlives the stack.
  PanelStack(int w, int h, const LobbyServices& services);

  const std::shared_ptr<eng::Sprite>& panelContainer() const { return panelContainer_; }
  const RankingPanelPtr& rankingPanel() const { return rankingPanel_; }
  const MsgPanelPtr& messagePanel() const { return messagePanel_; }
  // Shows the panel of a tab button (ranking or inbox); the one shown already stays as it is.
  void select(const eng::ButtonPtr& button);
  const eng::ButtonPtr& selected() const { return selected_; }
  // The badge from the player's inbox: nothing for 0, the count up to 99, "99" beyond.
  void showMsgNum();
  std::string badgeText() const { return badge_ ? badge_->text() : ""; }

  const eng::ButtonPtr& rankingButton() const { return rankingButton_; }
  const eng::ButtonPtr& inviteButton() const { return inviteButton_; }
  const eng::ButtonPtr& messageButton() const { return messageButton_; }
  const eng::ButtonPtr& shopMenuButton() const { return shopMenuButton_; }
  const eng::ButtonPtr& settingButton() const { return settingButton_; }

  // The tab actions, as the buttons give them.
  void chooseRanking();
  void chooseMessages();
  void invite();

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  eng::ButtonPtr makeTab(const char* texture, int index);

  const LobbyServices& services_;
  std::shared_ptr<eng::Sprite> panelContainer_;
  RankingPanelPtr rankingPanel_;
  MsgPanelPtr messagePanel_;
  eng::ButtonPtr rankingButton_, inviteButton_, messageButton_, shopMenuButton_, settingButton_;
  eng::ButtonPtr selected_;
  eng::TextFieldPtr badge_;
  std::shared_ptr<eng::Sprite> badgeDisc_;  // the badge's disc with its count, shown for a count
  std::vector<eng::TexturePtr> textures_;
  eng::Connection inviting_;
};

using PanelStackPtr = std::shared_ptr<PanelStack>;

}  // namespace pairora
