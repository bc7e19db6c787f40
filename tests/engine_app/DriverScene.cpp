// A small scene for the driver test: an image that a tween moves, a text field, a button that
// changes the text and records a trace event, a disabled button, a key listener that consumes
// Backspace, and the faults of a game: a button whose handler throws, and a key ("t") that
// starts a delayed call and a timer that throw.
#include <memory>
#include <stdexcept>

#include "engine/anim/Tween.h"
#include "engine/app/Application.h"
#include "engine/core/Trace.h"
#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/display/KeyboardEvent.h"
#include "engine/display/Sprite.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/TextField.h"
#include "engine/time/Timer.h"

namespace {

eng::TexturePtr solid(int w, int h, std::uint32_t rgba, const char* name) {
  eng::Pixels p(w, h);
  p.fill(rgba);
  return eng::Texture::fromPixels(std::move(p), name);
}

class Greeting : public eng::TextField {
 public:
  using TextField::TextField;
};

}  // namespace

int main(int argc, char** argv) {
  eng::Application app(argc, argv);
  if (!app.ok()) return 2;
  eng::fonts().addTrueType("kor", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf");

  // Everything is placed in design units inside a root scaled to the stage, as the game does.
  auto root = app.stage()->addChild(std::make_shared<eng::Sprite>());
  root->setScale(static_cast<float>(app.stage()->stageWidth()) / 1280.0f);

  auto box = root->addChild(std::make_shared<eng::Image>(solid(100, 50, 0xFF0000FF, "red_box")));
  box->setName("box");
  box->setPosition(100, 100);
  eng::tweens()
      .to(box.get(), 1.0)
      ->prop([box] { return box->x(); }, [box](double v) { box->setX(float(v)); }, 200);

  auto text =
      root->addChild(std::make_shared<Greeting>(400, 60, "안녕 Pairora", "kor", 30, 0xFFFFFF));
  text->setName("greeting");
  text->setPosition(300, 100);

  auto button = root->addChild(std::make_shared<eng::Button>(solid(200, 80, 0x2040FFFF, "ok_btn")));
  button->setName("ok");
  button->setPosition(540, 500);
  const eng::Connection pressed = button->connect(eng::Event::TRIGGERED, [text](eng::Event&) {
    text->setText("pressed");
    eng::trace::emit("page", {{"name", "Pressed"}});
  });

  // Disabled, so drawn at half its alpha.
  auto off = root->addChild(std::make_shared<eng::Button>(solid(100, 40, 0x808080FF, "off_btn")));
  off->setName("off");
  off->setPosition(900, 500);
  off->setEnabled(false);

  auto boom = root->addChild(std::make_shared<eng::Button>(solid(100, 40, 0xFF8000FF, "boom_btn")));
  boom->setName("boom");
  boom->setPosition(100, 600);
  const eng::Connection booms =
      boom->connect(eng::Event::TRIGGERED, [](eng::Event&) { throw std::runtime_error("boom"); });

  eng::Connection later;
  eng::Timer ticking(100, 1);
  ticking.onTimer = [] { throw std::runtime_error("tick"); };
  const eng::Connection keys = app.stage()->connect<eng::KeyboardEvent>(
      eng::Event::KEY_DOWN, [&later, &ticking](eng::KeyboardEvent& e) {
        if (e.keyCode() == 't') {
          later = eng::delay(10, [] { throw std::runtime_error("bang"); });
          ticking.start();
          return;
        }
        if (e.keyCode() != eng::key::BACKSPACE) return;
        e.preventDefault();
        eng::trace::emit("key", {{"code", e.keyCode()}});
      });
  return app.run();
}
