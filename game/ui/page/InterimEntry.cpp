#include "game/ui/page/InterimEntry.h"

#include "engine/display/Button.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/conf/GameConfig.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/IPageManagable.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"
#include "game/ui/page/GamePage.h"

namespace pairora {
namespace {

constexpr float SKY_SCALE = 1.35f;  // the same sky as the game page's, covering 4:3 to 16:9

// The first game page following `page` (title, ready, game, ...).
std::shared_ptr<Page> gamePageAfter(const Page& page) {
  for (auto next = page.nextPage(); next; next = next->nextPage()) {
    if (std::dynamic_pointer_cast<GamePage>(next)) return next;
    if (next.get() == &page) break;
  }
  return nullptr;
}

}  // namespace

void InterimEntry::addSky(Page& page, const std::string& skyName) {
  auto sky = GameAssetManager::current().bgSkeletonHelper().factory().buildArmature(skyName);
  if (!sky) return;
  page.add(sky, -640, -480, "center", "center");
  sky->setScale(sky->scaleX() * SKY_SCALE);
  sky->play("0");
  eng::skeleton::clock().add(sky);
  armatures_.push_back(sky);
}

void InterimEntry::addArmature(Page& page, const std::string& name, int px, int py) {
  if (!page.skeletonHelper()) return;
  auto armature = page.skeletonHelper()->factory().buildArmature(name);
  if (!armature) return;
  page.add(armature, px, py, "center", "center");
  armature->play("0");
  eng::skeleton::clock().add(armature);
  armatures_.push_back(armature);
}

void InterimEntry::addStartButton(Page& page, const std::string& textureName, int py) {
  if (!page.assetHelper()) return;
  auto button = std::make_shared<eng::Button>(page.assetHelper()->getTexture(textureName));
  button->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  button->setName("startButton");
  page.add(button, static_cast<int>(-button->faceWidth() / 2), py, "center", "bottom");
  EventManager::current().addTouchEvent_3(
      buttons_, *button,
      [owner = &page](eng::Event&) {
        if (auto game = gamePageAfter(*owner); game && owner->pageManagable())
          owner->pageManagable()->openPage(game);
      },
      [owner = &page](eng::TouchEvent& e) {
        if (owner->pageManagable()) owner->pageManagable()->onButtonTouchBegan(e);
      });
}

void InterimEntry::close() {
  for (const auto& a : armatures_) eng::skeleton::clock().remove(a.get());
  armatures_.clear();
  buttons_.clear();
}

}  // namespace pairora
