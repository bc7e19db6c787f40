#pragma once
// The lobby: the page between games. It shows the player's standing (experience, coins, rubies,
// hearts), the panel stack (friends ranking and inbox), the current character, and, in its
// preparation mode, the prepare panel; its start button spends a heart and opens the card game.
// The page object lives for the whole run and builds its contents afresh at every opening.
//
// What it uses of the application comes in as LobbyServices (the screen manager hands in its
// part with setServices); the page adds its own: its atlas, the picture cache of the run, the
// gift and inbox calls, its modes and counters.
#include <memory>

#include "engine/core/Connection.h"
#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/skeleton/Armature.h"
#include "game/lobby/HeartGifts.h"
#include "game/lobby/HeartInbox.h"
#include "game/lobby/ProfilePictures.h"
#include "game/lobby/StartSequence.h"
#include "game/toolkit/Page.h"
#include "game/ui/gage/ReadyCountGage.h"
#include "game/ui/gage/ReadyXpGage.h"
#include "game/ui/panel/HeartPanel.h"
#include "game/ui/panel/LobbyServices.h"
#include "game/ui/panel/PanelStack.h"
#include "game/ui/panel/PreparePanel.h"
#include "game/ui/panel/ReadyCharacterPanel.h"

namespace pairora {

class ParseManager;

class ReadyPage : public Page {
 public:
  static constexpr const char* ATLAS = "ready_2.png";
  static constexpr const char* WINDOW_ATLAS = "popUpWindow.png";
  static constexpr float BACKGROUND_SCALE = 1.35f;
  static constexpr int STACK_WIDTH = 680;
  static constexpr int STACK_HEIGHT = 640;
  static constexpr int CHARACTER_SIZE = 440;
  static constexpr int TOP_BAR = 64;  // the top bar's height, with its margins
  // The character panel's bottom edge above the canvas's: the buttons below it, and room for its
  // level gauge and button, which overhang its edge.
  static constexpr int CHARACTER_BELOW = 230;
  static constexpr int CHARACTER_TOP = 50;  // just below the top bar's counters

  ReadyPage(int gameWidth, int gameHeight, int parentWidth, int parentHeight);
  ~ReadyPage() override;

  // What the page takes from the application: the player, the windows of the other screens,
  // the backend (may be null: no gifts, no inbox). Handed in once by the screen manager.
  void setServices(LobbyServices services, ParseManager* parse);
  const LobbyServices& services() const { return services_; }

  // true: the prepare panel, the start button and the ranking button; false: the panel stack and
  // the ready button.
  void showPrepare(bool show = true);
  bool preparing() const;
  // The coin and ruby counters move to the player's values.
  void refreshGages();
  // The start button's action.
  void startGame();
  void close() override;

  const std::shared_ptr<HeartPanel>& heartPanel() const { return heartPanel_; }
  const std::shared_ptr<ReadyXpGage>& xpGage() const { return xpGage_; }
  const std::shared_ptr<ReadyCoinGage>& coinGage() const { return coinGage_; }
  const std::shared_ptr<ReadyRubyGage>& rubyGage() const { return rubyGage_; }
  const PanelStackPtr& panelStack() const { return panelStack_; }
  const ReadyCharacterPanelPtr& characterPanel() const { return characterPanel_; }
  const PreparePanelPtr& preparePanel() const { return preparePanel_; }
  const eng::ButtonPtr& startBtn() const { return startBtn_; }
  const eng::ButtonPtr& readyBtn() const { return readyBtn_; }
  const eng::ButtonPtr& rankingBtn() const { return rankingBtn_; }
  const eng::ButtonPtr& selectCharacterBtn() const { return selectCharacterBtn_; }
  ProfilePictures& pictures() { return pictures_; }
  HeartInbox* inbox() { return inbox_.get(); }

  // When true, the page opens in its preparation mode (the bonus game returns this way).
  bool isPreparePanelOpened() const { return isPreparePanelOpened_; }
  void setPreparePanelOpened(bool opened) { isPreparePanelOpened_ = opened; }

 protected:
  void addedToStage() override;
  void onKeyDown(eng::KeyboardEvent& event) override;

 private:
  template <class P>
  std::shared_ptr<P> placeStack(std::shared_ptr<P> panel);
  void buildBackground();
  void buildTopBar();
  void buildButtons();
  eng::ButtonPtr addButton(const char* texture, int px, int py, std::function<void()> action);
  eng::ImagePtr addShadow(const char* texture, int px, int py);
  std::shared_ptr<FacebookMe> me() const { return services_.me(); }

  LobbyServices services_;
  ProfilePictures pictures_;
  std::unique_ptr<HeartGifts> gifts_;
  std::unique_ptr<HeartInbox> inbox_;

  eng::skeleton::ArmaturePtr background_;
  std::shared_ptr<HeartPanel> heartPanel_;
  std::shared_ptr<ReadyXpGage> xpGage_;
  std::shared_ptr<ReadyCoinGage> coinGage_;
  std::shared_ptr<ReadyRubyGage> rubyGage_;
  PanelStackPtr panelStack_;
  ReadyCharacterPanelPtr characterPanel_;
  PreparePanelPtr preparePanel_;
  eng::ButtonPtr readyBtn_, startBtn_, selectCharacterBtn_, rankingBtn_;
  eng::ImagePtr startShadow_, rankingShadow_;
  bool isPreparePanelOpened_ = false;
};

}  // namespace pairora
