#pragma once
// The title page: the sky, the logo dropping in, the five characters rising one after another
// and jumping now and then, and the sign-in buttons (Facebook and guest, or start once signed
// in). What the buttons do and when they show is TitleSignIn's; the page only shows it.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/display/MovieClip.h"
#include "engine/skeleton/Armature.h"
#include "engine/time/Timer.h"
#include "game/signin/TitleSignIn.h"
#include "game/toolkit/CanvasFit.h"
#include "game/toolkit/Page.h"

namespace eng {
class Button;
class Image;
class Juggler;
}  // namespace eng

namespace pairora {

class ParseExtension;

class TitlePage : public Page {
 public:
  static constexpr const char* ATLAS = "title_new.png";
  static constexpr const char* CHARACTER_ATLAS = "character_all_2.png";
  static constexpr const char* LOGO_SKELETON = "title_logo.png";
  static constexpr float SKY_SCALE = 1.35f;
  static constexpr double LOGO_DROP = 480;  // design units above its place
  static constexpr double LOGO_DELAY = 0.25;
  static constexpr double ENTRANCE_TIME = 0.4;
  static constexpr double CHARACTER_STEP = 0.1;  // between two characters' entrances
  static constexpr float CHARACTER_SCALE = 0.9f;
  static constexpr double IDLE_INTERVAL_MS = 1000;
  static constexpr int BUTTON_OFFSET = 250;  // Facebook left of centre, guest right of it
  // The page is laid out for a canvas this high (16:9); a wider screen shows it scaled down to
  // its height (the logo and the characters no longer overlap), the sky still covering it all.
  static constexpr int LAYOUT_HEIGHT = 720;

  // The characters in the order they rise, with their places: x from the centre, and how much
  // higher than the others they stand.
  struct CharacterPlace {
    int id;
    int x;
    int lift;
  };
  static constexpr std::array<CharacterPlace, 5> CHARACTERS = {
      {{5, -360, 0}, {3, -180, 40}, {1, 0, 0}, {2, 180, 40}, {4, 360, 0}}};

  TitlePage(int gameWidth, int gameHeight, int parentWidth, int parentHeight);
  void close() override;

  // The bridge the sign-in goes through; without one the page offers guest play only in memory.
  void setBridge(ParseExtension* bridge) { bridge_ = bridge; }
  // The clock that runs the characters' frame animations.
  void setAnimationClock(eng::Juggler* clock) { animationClock_ = clock; }

  // The sign-in under way while the page is shown (null otherwise), for tests and tools.
  TitleSignIn* signIn() const { return signIn_.get(); }
  // Whether the logo and the characters have come on (once the device's record exists).
  bool titleShown() const { return titleShown_; }

 protected:
  void addedToStage() override;

 private:
  void addSky();
  void addButtons();
  void showTitle();
  void dropLogo();
  void raiseCharacters();
  void idle();
  void showButtons(TitleSignIn::Buttons buttons);

  ParseExtension* bridge_ = nullptr;
  eng::Juggler* animationClock_ = nullptr;
  std::unique_ptr<TitleSignIn> signIn_;
  // The screen's own design canvas, which the sky covers (the page's may be wider).
  CanvasSize screenCanvas_;
  std::vector<eng::skeleton::ArmaturePtr> armatures_;  // the sky and the logo
  eng::skeleton::ArmaturePtr logo_;
  std::vector<eng::MovieClipPtr> characters_;
  std::shared_ptr<eng::Button> startButton_;
  std::shared_ptr<eng::Image> startShadow_;
  std::shared_ptr<eng::Button> facebookButton_;
  std::shared_ptr<eng::Button> guestButton_;
  eng::Timer idleTimer_{IDLE_INTERVAL_MS};
  bool titleShown_ = false;
};

}  // namespace pairora
