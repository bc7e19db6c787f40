#pragma once
// Until sign-in and the lobby are built, the title and ready pages are plain entrances to a
// guest game: the moving sky, a picture or two and one button that starts the game page.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/skeleton/Armature.h"
#include "game/toolkit/Page.h"

namespace eng {
class Button;
}

namespace pairora {

class InterimEntry {
 public:
  // Adds the shared background armature `skyName` to `page`, playing, on the skeleton clock.
  void addSky(Page& page, const std::string& skyName);
  // Adds an armature of the page's own skeleton files, playing "0", at the given placement.
  void addArmature(Page& page, const std::string& name, int px, int py);
  // A button from the page's atlas, centred on (px, py) from the bottom centre, that opens the
  // game page (the first game page among the pages after this one) as a guest.
  void addStartButton(Page& page, const std::string& textureName, int py);
  // Takes the armatures off the skeleton clock and ends the button's wiring; the page disposes
  // the display objects.
  void close();

 private:
  std::vector<eng::skeleton::ArmaturePtr> armatures_;
  eng::Connections buttons_;
};

}  // namespace pairora
