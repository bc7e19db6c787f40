#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/TextField.h"
#include "tests/engine_app/TestFonts.h"

namespace eng {
namespace {

class TextFieldTest : public ::testing::Test {
 protected:
  // A software renderer on a surface of the stage's size, as the window's would be.
  static void SetUpTestSuite() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    render::attach(renderer_);
  }
  static void TearDownTestSuite() {
    render::detach();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  void SetUp() override {
    ASSERT_NE(renderer_, nullptr);
    fonts().add("block", testfonts::blockFont(), false);
    ASSERT_TRUE(fonts().addTrueType("kor", testfonts::kNanumGothic));
  }
  void TearDown() override { fonts().clear(); }

  // Draws a frame with `object` alone on the stage; returns the draw calls it took.
  int draw(const DisplayObjectPtr& object) {
    if (object->parent() != stage_.get()) {
      stage_->removeChildren();
      stage_->addChild(object);
    }
    painter_.renderFrame(*stage_, stage_->color());
    return painter_.drawCalls();
  }

  static inline SDL_Surface* surface_ = nullptr;
  static inline SDL_Renderer* renderer_ = nullptr;
  StagePtr stage_ = std::make_shared<Stage>(400, 300);
  Painter painter_;
};

TEST_F(TextFieldTest, AnUnchangedFieldIsDrawnFromItsCache) {
  auto fieldPtr = std::make_shared<TextField>(200, 40, "SCORE 100", "block", 20, 0xFF0000);
  TextField& field = *fieldPtr;
  EXPECT_EQ(draw(fieldPtr), 1);
  EXPECT_EQ(draw(fieldPtr), 1);
  EXPECT_EQ(field.rasterizations(), 1);

  // Colour is a tint and moving is a transform: neither redraws the text.
  field.setColor(0x00FF00);
  field.setX(30);
  field.setText("SCORE 100");  // the same text
  draw(fieldPtr);
  EXPECT_EQ(field.rasterizations(), 1);

  // What changes the laid-out text redraws it, once.
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"text", [&] { field.setText("SCORE 200"); }},
      {"size", [&] { field.setFontSize(10); }},
      {"bold", [&] { field.setBold(true); }},
      {"box", [&] { field.setWidth(120); }},
      {"alignment", [&] { field.setHAlign(HAlign::Left); }},
      {"font", [&] { field.setFontName("kor"); }},
  };
  int expected = 1;
  for (const auto& c : changes) {
    c.apply();
    draw(fieldPtr);
    draw(fieldPtr);
    EXPECT_EQ(field.rasterizations(), ++expected) << c.what;
  }
  // Replacing a registered font redraws the fields that use it.
  fonts().addTrueType("kor", testfonts::kNanumGothic);
  draw(fieldPtr);
  EXPECT_EQ(field.rasterizations(), ++expected);
}

TEST_F(TextFieldTest, ScaledUpTextIsRedrawnOnlyWhenTheScaleChangesMuch) {
  auto holder = std::make_shared<Sprite>();
  auto field = holder->addChild(std::make_shared<TextField>(100, 30, "AB", "block", 20, 0xFFFFFF));
  struct Step {
    float scale;
    int rasterizations;
  } steps[] = {
      {1.0f, 1}, {0.5f, 1},   // smaller than 1: the cached text is drawn smaller
      {1.5f, 2}, {1.56f, 2},  // pressed a little: the same step
      {3.0f, 3}, {1.0f, 4},
  };
  for (const Step& s : steps) {
    holder->setScale(s.scale);
    draw(holder);
    EXPECT_EQ(field->rasterizations(), s.rasterizations) << s.scale;
  }
}

TEST_F(TextFieldTest, SizeAndBoundsFollowTheBoxAndTheText) {
  TextField field(300, 100, "AB CD", "block", 20, 0x000000);
  field.setHAlign(HAlign::Center);
  field.setVAlign(VAlign::Center);
  EXPECT_EQ(field.textBounds(), Rect(125, 40, 50, 20));
  EXPECT_FLOAT_EQ(field.width(), 300);

  field.setAutoSize(AutoSize::Both);
  EXPECT_FLOAT_EQ(field.width(), 50);
  EXPECT_FLOAT_EQ(field.height(), 20);
  EXPECT_EQ(field.textBounds(), Rect(0, 0, 50, 20));

  // Scaled, the reported width is on screen; setting the width sets the box, not the scale.
  field.setAutoSize(AutoSize::None);
  field.setScale(2);
  EXPECT_FLOAT_EQ(field.width(), 600);
  field.setWidth(200);
  EXPECT_FLOAT_EQ(field.scaleX(), 2);
  EXPECT_FLOAT_EQ(field.boxWidth(), 100);

  // Hits inside the box, not outside it.
  EXPECT_EQ(field.hitTest(Point(99, 50)), &field);
  EXPECT_EQ(field.hitTest(Point(101, 50)), nullptr);
}

TEST_F(TextFieldTest, EmptyOrInvisibleTextCostsNoDrawCall) {
  EXPECT_EQ(draw(std::make_shared<TextField>(100, 30, "", "block", 20)), 0);
  auto hidden = std::make_shared<TextField>(100, 30, "HI", "block", 20);
  hidden->setVisible(false);
  EXPECT_EQ(draw(hidden), 0);
  // An unknown font name draws with the fallback face instead of nothing.
  EXPECT_EQ(draw(std::make_shared<TextField>(200, 40, "한글", "no-such-font", 20)), 1);
}

TEST_F(TextFieldTest, KoreanTextIsRenderedByTheTrueTypeFace) {
  auto field = std::make_shared<TextField>(200, 40, "한국어", "kor", 24, 0xFFFFFF);
  field->setAutoSize(AutoSize::Both);
  EXPECT_GT(field->width(), 60);  // three full-width syllables
  EXPECT_EQ(draw(field), 1);
}

}  // namespace
}  // namespace eng
