#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <vector>

#include "TestScene.h"
#include "engine/core/Random.h"
#include "engine/display/Button.h"
#include "engine/display/ColorMatrixFilter.h"
#include "engine/display/DropShadowFilter.h"
#include "engine/display/Image.h"
#include "engine/render/DeviceRegistry.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SoftwareCopies.h"
#include "engine/render/TextureData.h"
#include "engine/render/WaitingDraws.h"

using namespace eng;
using eng::test::quad;
using eng::test::solidTexture;

namespace {

// A software renderer on a 200 x 200 surface, attached as the device's renderer.
class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
    render::attach(renderer_);
    painter_ = std::make_unique<Painter>();
    stage_ = std::make_shared<Stage>(200, 200, 0x000000);
  }
  void TearDown() override {
    stage_.reset();
    painter_.reset();
    render::detach();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  Pixels frame() {
    painter_->renderFrame(*stage_, stage_->color());
    return painter_->readPixels();
  }
  int drawCalls() {
    painter_->renderFrame(*stage_, stage_->color());
    return painter_->drawCalls();
  }
  // Channels of 0xRRGGBBAA.
  static int red(std::uint32_t c) { return int(c >> 24); }
  static int green(std::uint32_t c) { return int((c >> 16) & 0xFF); }
  static int blue(std::uint32_t c) { return int((c >> 8) & 0xFF); }
  static int alpha(std::uint32_t c) { return int(c & 0xFF); }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
  std::shared_ptr<Stage> stage_;
};

// The largest difference of a red, green or blue channel between two pictures of a's size.
int worstColourDifference(const Pixels& a, const Pixels& b) {
  int worst = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int shift : {8, 16, 24}) {
        const int ca = int((a.at(x, y) >> shift) & 0xFF), cb = int((b.at(x, y) >> shift) & 0xFF);
        worst = std::max(worst, std::abs(ca - cb));
      }
  return worst;
}

std::shared_ptr<Quad> coloured(float x, float y, float w, float h, std::uint32_t rgb) {
  auto q = quad(x, y, w, h);
  q->setColor(rgb);
  return q;
}

}  // namespace

TEST_F(RenderFixture, OnlyWhatCanBeSeenCostsDrawCalls) {
  struct Case {
    const char* what;
    std::function<void(Stage&)> build;
    int calls;
  };
  const Case cases[] = {
      {"one quad", [](Stage& s) { s.addChild(quad(10, 10, 10, 10)); }, 1},
      {"invisible", [](Stage& s) { s.addChild(quad(10, 10, 10, 10))->setVisible(false); }, 0},
      {"alpha 0", [](Stage& s) { s.addChild(quad(10, 10, 10, 10))->setAlpha(0); }, 0},
      {"alpha 0 parent",
       [](Stage& s) {
         auto p = s.addChild(std::make_shared<Sprite>());
         p->setAlpha(0);
         p->addChild(quad(10, 10, 10, 10));
         p->addChild(std::make_shared<Image>(solidTexture(4, 4, 0xFFFFFFFF)));
       },
       0},
      {"off the screen", [](Stage& s) { s.addChild(quad(300, 10, 10, 10)); }, 0},
      {"scaled to nothing", [](Stage& s) { s.addChild(quad(10, 10, 10, 10))->setScaleX(0); }, 0},
      {"outside its clip",
       [](Stage& s) {
         auto list = s.addChild(std::make_shared<Sprite>());
         list->setClipRect(Rect(0, 0, 50, 50));
         list->addChild(quad(60, 0, 10, 10));
         list->addChild(std::make_shared<Image>(solidTexture(4, 4, 0xFFFFFFFF)))
             ->setPosition(0, 80);
         list->addChild(quad(40, 40, 20, 20));  // partly inside
       },
       1},
      {"clip scrolled away entirely",
       [](Stage& s) {
         auto list = s.addChild(std::make_shared<Sprite>());
         list->setClipRect(Rect(0, 0, 50, 50));
         list->setPosition(-100, 0);
         list->addChild(quad(0, 0, 50, 50));
       },
       0},
      {"image of a disposed texture",
       [](Stage& s) {
         auto t = solidTexture(4, 4, 0xFFFFFFFF);
         s.addChild(std::make_shared<Image>(t));
         t->dispose();
       },
       0},
      {"rotated image partly on screen",
       [](Stage& s) {
         auto img = s.addChild(std::make_shared<Image>(solidTexture(40, 10, 0xFFFFFFFF)));
         img->setRotation(0.5f);
       },
       1},
  };
  for (const Case& c : cases) {
    stage_->removeChildren(0, -1, true);
    c.build(*stage_);
    EXPECT_EQ(drawCalls(), c.calls) << c.what;
  }
}

TEST_F(RenderFixture, FrameStatsCountCopiedAndBlendedPixels) {
  stage_->addChild(coloured(0, 0, 10, 10, 0xFF0000));
  stage_->addChild(coloured(5, 0, 20, 10, 0x00FF00))->setAlpha(0.5f);
  stage_->addChild(coloured(15, 0, 20, 10, 0x0000FF))->setAlpha(0.5f);
  frame();
  EXPECT_EQ(painter_->frameStats().copiedPixels, 200 * 200 + 100);  // the clear, the red quad
  EXPECT_EQ(painter_->frameStats().blendedPixels, 400);
  EXPECT_EQ(painter_->frameStats().blendCoverage, -1);
  painter_->measureCoverage(true);
  frame();
  EXPECT_EQ(painter_->frameStats().blendCoverage, 300);  // x 5 to 35: each pixel once
}

TEST_F(RenderFixture, DrawsColoursAlphaTintAndNestedClips) {
  stage_->addChild(coloured(10, 10, 20, 20, 0xFF0000));
  stage_->addChild(coloured(40, 10, 20, 20, 0xFFFFFF))->setAlpha(0.5f);
  auto tinted = stage_->addChild(std::make_shared<Image>(solidTexture(20, 20, 0xFFFFFFFF)));
  tinted->setPosition(70, 10);
  tinted->setColor(0x00FF00);
  // Two nested clips: only their common part shows.
  auto outer = stage_->addChild(std::make_shared<Sprite>());
  outer->setPosition(100, 100);
  outer->setClipRect(Rect(0, 0, 50, 50));
  auto inner = outer->addChild(std::make_shared<Sprite>());
  inner->setPosition(20, 20);
  inner->setClipRect(Rect(0, 0, 50, 50));
  inner->addChild(coloured(-20, -20, 100, 100, 0x0000FF));
  // A quarter turn of a 20 x 10 image about its corner at (60, 150).
  auto turned = stage_->addChild(std::make_shared<Image>(solidTexture(20, 10, 0xFFFF00FF)));
  turned->setPosition(60, 150);
  turned->setRotation(std::numbers::pi_v<float> / 2);
  turned->setColor(0x00FFFF);  // yellow tinted cyan: green

  // A trimmed atlas entry: a 10 x 10 region drawn 5 px right and 8 px down inside its frame,
  // the image scaled twice.
  auto atlas = solidTexture(40, 40, 0xFF00FFFF, "atlas");
  auto trimmed = Texture::fromTexture(atlas, Rect(30, 30, 10, 10), Rect(-5, -8, 20, 20), "trimmed");
  auto framed = stage_->addChild(std::make_shared<Image>(trimmed));
  framed->setPosition(150, 10);
  framed->setScale(2);

  const Pixels p = frame();
  // The region lands at (160, 26)..(180, 46).
  EXPECT_EQ(p.at(158, 30), 0x000000FFu);  // trimmed-away margin
  EXPECT_EQ(p.at(161, 24), 0x000000FFu);
  EXPECT_EQ(p.at(161, 27), 0xFF00FFFFu);
  EXPECT_EQ(p.at(179, 45), 0xFF00FFFFu);
  EXPECT_EQ(p.at(181, 45), 0x000000FFu);
  EXPECT_FLOAT_EQ(framed->width(), 40);
  EXPECT_EQ(p.at(15, 15), 0xFF0000FFu);
  EXPECT_EQ(p.at(35, 15), 0x000000FFu);
  EXPECT_NEAR(red(p.at(45, 15)), 128, 2);
  EXPECT_EQ(p.at(75, 15), 0x00FF00FFu);
  EXPECT_EQ(p.at(125, 125), 0x0000FFFFu);  // inside both clips
  EXPECT_EQ(p.at(115, 125), 0x000000FFu);  // outside the inner one
  EXPECT_EQ(p.at(125, 155), 0x000000FFu);  // outside the outer one
  EXPECT_EQ(p.at(55, 160), 0x00FF00FFu);   // x 50..60, y 150..170 after the turn
  EXPECT_EQ(p.at(65, 160), 0x000000FFu);
  EXPECT_EQ(p.at(55, 175), 0x000000FFu);
}

TEST_F(RenderFixture, ButtonFaceGrowsWhilePressed) {
  auto button =
      stage_->addChild(std::make_shared<Button>(solidTexture(100, 50, 0xFFFFFFFF, "btn")));
  button->setPosition(50, 50);
  button->setScaleWhenDown(1.2f);
  EXPECT_EQ(frame().at(45, 75), 0x000000FFu);
  stage_->processTouch(0, TouchPhase::Began, 100, 75);
  const Pixels down = frame();
  EXPECT_EQ(down.at(45, 75), 0xFFFFFFFFu);  // grew 10 px on each side
  EXPECT_EQ(down.at(38, 75), 0x000000FFu);
  button->setEnabled(false);
  EXPECT_NEAR(red(frame().at(100, 75)), 128, 2);  // disabled: half alpha, not pressed
}

TEST_F(RenderFixture, RenderTexturesHoldWhatWasDrawnAndDrawLikeTextures) {
  auto canvas = RenderTexture::make(40, 40, "canvas");
  auto half = coloured(0, 0, 20, 40, 0xFFFFFF);
  half->setAlpha(0.5f);
  canvas->draw(*half);
  auto solid = coloured(0, 0, 10, 10, 0xFF0000);
  const Matrix moved = Matrix::translation(30, 30);
  canvas->draw(*solid, &moved);
  auto image = stage_->addChild(std::make_shared<Image>(canvas));
  image->setPosition(100, 100);
  const Pixels shown = frame();
  EXPECT_NEAR(red(shown.at(105, 105)), 128, 2);  // not darkened twice
  EXPECT_EQ(shown.at(135, 135), 0xFF0000FFu);
  // Straight alpha: a half-transparent white stays white, at half alpha.
  const Pixels p = canvas->pixels();
  EXPECT_EQ(p.at(5, 5), 0xFFFFFF80u);
  EXPECT_EQ(p.at(35, 35), 0xFF0000FFu);
  EXPECT_EQ(p.at(25, 5), 0u);

  // Drawing again on top, then clearing to a colour.
  canvas->draw(*solid);
  EXPECT_EQ(canvas->pixels().at(5, 5), 0xFF0000FFu);
  canvas->clear(0x00FF00, 1);
  EXPECT_EQ(canvas->pixels().at(25, 25), 0x00FF00FFu);
}

TEST_F(RenderFixture, RenderTextureContentSurvivesARendererChange) {
  render::detach();  // draw on the offscreen renderer first
  auto canvas = RenderTexture::make(20, 20);
  auto q = coloured(0, 0, 20, 20, 0x00FFFF);
  canvas->draw(*q);
  auto plain = solidTexture(10, 10, 0xFF00FFFF);
  {
    Painter offscreen;
    auto holder = std::make_shared<Sprite>();
    holder->addChild(std::make_shared<Image>(plain));
    auto scratch = RenderTexture::make(10, 10);
    scratch->draw(*holder);  // uploads `plain` on the offscreen renderer
  }
  render::attach(renderer_);
  painter_ = std::make_unique<Painter>();
  stage_->addChild(std::make_shared<Image>(canvas));
  stage_->addChild(std::make_shared<Image>(plain))->setPosition(50, 0);
  const Pixels p = frame();
  EXPECT_EQ(p.at(10, 10), 0x00FFFFFFu);
  EXPECT_EQ(p.at(55, 5), 0xFF00FFFFu);
}

TEST_F(RenderFixture, FiltersDrawFromTheirCacheUntilTheContentChanges) {
  auto group = stage_->addChild(std::make_shared<Sprite>());
  group->setPosition(20, 20);
  auto body = group->addChild(coloured(0, 0, 40, 40, 0xFF0000));
  auto filter = std::make_shared<ColorMatrixFilter>();
  filter->desaturate();
  group->setFilter(filter);

  Pixels p = frame();
  const std::uint32_t grey = p.at(30, 30);
  EXPECT_NEAR(red(grey), 76, 2);  // luma of pure red
  EXPECT_EQ(red(grey), green(grey));
  EXPECT_EQ(green(grey), blue(grey));
  EXPECT_EQ(drawCalls(), 1);
  EXPECT_EQ(drawCalls(), 1);
  EXPECT_EQ(filter->redrawCount(), 1);

  group->setPosition(100, 100);  // moving the filtered object reuses the picture
  EXPECT_NEAR(red(frame().at(110, 110)), 76, 2);
  EXPECT_EQ(filter->redrawCount(), 1);

  body->setColor(0xFFFFFF);  // a change inside redraws it
  EXPECT_EQ(frame().at(110, 110), 0xFFFFFFFFu);
  EXPECT_EQ(filter->redrawCount(), 2);
  filter->reset();
  body->setColor(0x0000FF);
  EXPECT_EQ(frame().at(110, 110), 0x0000FFFFu);
  EXPECT_EQ(filter->redrawCount(), 3);

  auto brighter = std::make_shared<ColorMatrixFilter>();
  brighter->adjustBrightness(0.5f);
  body->setFilter(brighter);
  const std::uint32_t bright = frame().at(110, 110);
  EXPECT_NEAR(red(bright), 128, 2);
  EXPECT_EQ(blue(bright), 255);
}

TEST_F(RenderFixture, DropShadowFallsBehindTheObject) {
  stage_->setColor(0x808080);
  auto card = stage_->addChild(coloured(50, 50, 20, 20, 0xFFFFFF));
  card->setFilter(std::make_shared<DropShadowFilter>(6, 0, 0x000000, 1.0f, 0));
  const Pixels hard = frame();
  EXPECT_EQ(hard.at(60, 60), 0xFFFFFFFFu);  // the object on top
  EXPECT_EQ(hard.at(73, 60), 0x000000FFu);  // its shadow 6 px to the right
  EXPECT_EQ(hard.at(78, 60), 0x808080FFu);
  EXPECT_EQ(hard.at(45, 60), 0x808080FFu);

  card->setFilter(std::make_shared<DropShadowFilter>(6, 0, 0x000000, 1.0f, 4));
  const Pixels soft = frame();
  const int nearEdge = red(soft.at(72, 60)), farEdge = red(soft.at(78, 60));
  EXPECT_LT(nearEdge, farEdge);  // darker close to the object, fading outwards
  EXPECT_LT(farEdge, 0x80);
  EXPECT_EQ(soft.at(60, 60), 0xFFFFFFFFu);
}

TEST_F(RenderFixture, TexturesLoadFromPictureFilesAndBytes) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  const std::uint8_t colours[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 128},     {0, 0, 255, 0},
                                      {10, 20, 30, 40}, {255, 255, 255, 255}, {0, 0, 0, 255}};
  for (int i = 0; i < 6; ++i) {
    const int x = i % 3, y = i / 3;
    std::memcpy(px + y * s->pitch + x * 4, colours[i], 4);
  }
  const auto file = std::filesystem::temp_directory_path() / "pairora_display_test.png";
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
  SDL_FreeSurface(s);

  auto fromFile = Texture::fromFile(file, "picture");
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->name(), "picture");
  EXPECT_FLOAT_EQ(fromFile->width(), 3);
  const Pixels p = fromFile->pixels();
  EXPECT_EQ(p.at(0, 0), 0xFF0000FFu);
  EXPECT_EQ(p.at(1, 0), 0x00FF0080u);
  EXPECT_EQ(p.at(0, 1), 0x0A141E28u);

  std::vector<char> bytes(std::filesystem::file_size(file));
  FILE* f = std::fopen(file.string().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  std::filesystem::remove(file);
  auto fromBytes = Texture::fromBytes(bytes.data(), bytes.size(), "bytes");
  ASSERT_NE(fromBytes, nullptr);
  EXPECT_EQ(fromBytes->pixels().data, p.data);

  const char junk[] = "not a picture";
  EXPECT_EQ(Texture::fromBytes(junk, sizeof junk, "junk"), nullptr);
  EXPECT_EQ(Texture::fromFile(file, "gone"), nullptr);
}

TEST_F(RenderFixture, AFilteredButtonRedrawsWhenItsLabelChanges) {
  // The label is part of the button, not a child; a filter on the button still sees its changes.
  Button::setLabelFactory([](const std::string&, float w, float h) -> DisplayObjectPtr {
    auto mark = quad(w / 4, h / 4, w / 2, h / 2);
    mark->setColor(0xFF0000);
    return mark;
  });
  auto button = stage_->addChild(std::make_shared<Button>(solidTexture(80, 40, 0x0000FFFF), "GO"));
  Button::setLabelFactory(nullptr);
  button->setPosition(20, 20);
  button->setFilter(std::make_shared<DropShadowFilter>(4, 0.785f, 0x000000, 0.5f, 2));
  auto& label = static_cast<Quad&>(*button->label());
  EXPECT_EQ(frame().at(60, 40), 0xFF0000FFu);
  label.setColor(0x00FF00);
  EXPECT_EQ(frame().at(60, 40), 0x00FF00FFu);
  // A shadow of the label's own falls on the face below-right of the mark.
  EXPECT_EQ(frame().at(62, 50), 0x0000FFFFu);
  label.setFilter(std::make_shared<DropShadowFilter>(4, 0.785f, 0x000000, 1.0f, 0));
  EXPECT_EQ(frame().at(62, 50), 0x000000FFu);
}

TEST_F(RenderFixture, ATextureTallerThanAnUploadBandArrivesWhole) {
  // 256 x 300 pixels: uploaded in bands of 256 rows; the frame shows rows 100 to 299.
  Pixels p(256, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 256; ++x)
      p.set(x, y,
            (std::uint32_t(x) << 24) | (std::uint32_t(y & 0xFF) << 16) | (y >> 8) << 8 | 0xFF);
  const Pixels expected = p;
  stage_->addChild(std::make_shared<Image>(Texture::fromPixels(std::move(p))))->setY(-100);
  const Pixels shown = frame();
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) wrong += shown.at(x, y) != expected.at(x, y + 100);
  EXPECT_EQ(wrong, 0);
}

TEST_F(RenderFixture, OpaquePicturesAreKnownByTheirPixels) {
  EXPECT_TRUE(solidTexture(8, 8, 0x336699FF)->isOpaque());
  EXPECT_FALSE(solidTexture(8, 8, 0x336699FE)->isOpaque());
  // An atlas with one translucent corner: only the regions that avoid it are opaque.
  Pixels p(16, 16);
  p.fill(0xFFFFFFFF);
  p.set(15, 15, 0xFFFFFF80);
  auto atlas = Texture::fromPixels(std::move(p), "atlas");
  EXPECT_FALSE(atlas->isOpaque());
  EXPECT_TRUE(Texture::fromTexture(atlas, Rect(0, 0, 15, 16))->isOpaque());
  EXPECT_FALSE(Texture::fromTexture(atlas, Rect(8, 8, 8, 8))->isOpaque());
  // New pixels are looked at again.
  Pixels solid(16, 16);
  solid.fill(0x000000FF);
  atlas->setPixels(std::move(solid));
  EXPECT_TRUE(atlas->isOpaque());
  EXPECT_FALSE(RenderTexture::make(4, 4)->isOpaque());  // its content is on the GPU
}

TEST_F(RenderFixture, ScaledAndTurnedPicturesLookTheSameFrameAfterFrame) {
  // A picture with an opaque and a translucent half, scaled (drawn from a scaled copy from the
  // second frame on), and the same picture turned by 30 degrees at half alpha.
  Pixels p(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) p.set(x, y, x < 10 ? 0xFF8000FFu : 0x00FF0080u);
  auto texture = Texture::fromPixels(std::move(p), "halves");
  auto scaled = stage_->addChild(std::make_shared<Image>(texture));
  scaled->setPosition(10.4f, 20.7f);
  scaled->setScale(3.3f);
  auto turned = stage_->addChild(std::make_shared<Image>(texture));
  turned->setPosition(120, 120);
  turned->setScale(2);
  turned->setRotation(std::numbers::pi_v<float> / 6);
  turned->setAlpha(0.5f);
  const Pixels first = frame();
  EXPECT_EQ(first.at(20, 30), 0xFF8000FFu);  // opaque half, drawn as it is
  EXPECT_NEAR(green(first.at(60, 30)), 128, 2);
  // Turned: a point of the opaque half (5, 5) and of the translucent half (15, 5).
  const Point opaqueAt = turned->localToGlobal(Point(5, 5)),
              clearAt = turned->localToGlobal(Point(15, 5));
  const std::uint32_t o = first.at(int(opaqueAt.x), int(opaqueAt.y)),
                      c = first.at(int(clearAt.x), int(clearAt.y));
  EXPECT_NEAR(red(o), 128, 2);
  EXPECT_NEAR(green(o), 64, 2);
  EXPECT_NEAR(green(c), 64, 2);
  EXPECT_EQ(first.at(119, 119), 0x000000FFu);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame().data, first.data) << "frame " << i + 2;
  ASSERT_NE(render::detail::softwareCopies(), nullptr);
  EXPECT_EQ(render::detail::softwareCopies()->copies(), 1u);

  // New pixels of the same size show at once, never an old copy.
  Pixels blue(20, 10);
  blue.fill(0x0000FFFF);
  texture->setPixels(std::move(blue));
  EXPECT_EQ(frame().at(20, 30), 0x0000FFFFu);
  EXPECT_EQ(frame().at(60, 30), 0x0000FFFFu);
  // A size that changes every frame is never copied.
  for (int i = 0; i < 4; ++i) {
    scaled->setScale(2.0f + 0.1f * float(i));
    frame();
  }
  EXPECT_LE(render::detail::softwareCopies()->copies(), 2u);
}

namespace {

// Gives `texture` new pixels when drawn: a change in the middle of a frame.
class Repainter : public DisplayObject {
 public:
  Repainter(TexturePtr texture, std::uint32_t rgba) : texture_(std::move(texture)), rgba_(rgba) {}
  void render(Painter&) override {
    Pixels p(int(texture_->width()), int(texture_->height()));
    p.fill(rgba_);
    texture_->setPixels(std::move(p));
  }

 private:
  TexturePtr texture_;
  std::uint32_t rgba_;
};

// A w x h card: opaque inside, a translucent ring of `ring` pixels.
TexturePtr ringedTexture(int w, int h, int ring, std::uint32_t inside, std::uint32_t edge) {
  Pixels p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.set(x, y, (x < ring || y < ring || x >= w - ring || y >= h - ring) ? edge : inside);
  return Texture::fromPixels(std::move(p), "ringed");
}

}  // namespace

TEST_F(RenderFixture, WhatLaterOpaquePicturesHideIsLeftOutUnseen) {
  // An opaque scaled background, a translucent veil, opaque-cored cards on it (some clipped or
  // faded), and a tinted card: the frame matches the same scene drawn one draw at a time into a
  // render texture, which hides nothing.
  auto back = stage_->addChild(std::make_shared<Image>(solidTexture(50, 50, 0x204060FF)));
  back->setScale(4);
  auto veil = stage_->addChild(std::make_shared<Image>(solidTexture(180, 180, 0x000000B0)));
  veil->setPosition(10, 10);
  auto cards = stage_->addChild(std::make_shared<Sprite>());
  cards->setClipRect(Rect(0, 0, 170, 200));
  const TexturePtr card = ringedTexture(48, 56, 4, 0xE0C080FF, 0xFFFFFF60);
  for (int i = 0; i < 9; ++i) {
    auto c = cards->addChild(std::make_shared<Image>(card));
    c->setPosition(float(20 + (i % 3) * 55), float(20 + (i / 3) * 60));
    if (i == 4) c->setAlpha(0.5f);
    if (i == 7) c->setColor(0x80FF80);
  }
  auto top = stage_->addChild(std::make_shared<Image>(solidTexture(30, 30, 0xFF0000FF)));
  top->setPosition(150, 150);
  for (int i = 0; i < 3; ++i) frame();  // scaled copies are in use from the second frame on

  auto reference = RenderTexture::make(200, 200);
  for (const auto& child : stage_->children()) reference->draw(*child);
  const Pixels expected = reference->pixels(), shown = frame();
  EXPECT_LE(worstColourDifference(expected, shown), 1);
  EXPECT_EQ(shown.at(160, 160), 0xFF0000FFu);
}

TEST_F(RenderFixture, ScaledCopiesGoWithTheirPicture) {
  SoftwareCopies* copies = render::detail::softwareCopies();
  ASSERT_NE(copies, nullptr);
  struct Case {
    const char* what;
    std::function<void(std::shared_ptr<Image>&, TexturePtr&)> end;
  };
  const Case cases[] = {
      {"disposed", [](std::shared_ptr<Image>&, TexturePtr& t) { t->dispose(); }},
      {"freed",
       [this](std::shared_ptr<Image>& image, TexturePtr& t) {
         stage_->removeChild(image.get());
         image.reset();
         t.reset();
       }},
  };
  for (const Case& c : cases) {
    const std::size_t before = copies->copies();
    TexturePtr t = solidTexture(30, 20, 0x20A040FF);
    auto image = stage_->addChild(std::make_shared<Image>(t));
    image->setScale(2.5f);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(copies->copies(), before + 1) << c.what;
    c.end(image, t);
    frame();
    EXPECT_EQ(copies->copies(), before) << c.what;
    if (image) stage_->removeChild(image.get());
  }
}

TEST_F(RenderFixture, APictureChangedLaterInTheFrameShowsAsItWasWhenDrawn) {
  auto texture = solidTexture(20, 20, 0x00FF00FF);
  stage_->addChild(std::make_shared<Image>(texture))->setPosition(10, 10);
  stage_->addChild(std::make_shared<Repainter>(texture, 0xFF0000FF));
  stage_->addChild(std::make_shared<Image>(texture))->setPosition(50, 10);
  const Pixels p = frame();
  EXPECT_EQ(p.at(15, 15), 0x00FF00FFu);
  EXPECT_EQ(p.at(55, 15), 0xFF0000FFu);
}

namespace {

// Counts how often a texture asks for the draws that wait for it.
struct CountingHolder final : WaitingDraws {
  int flushes = 0;
  void flushWaiting() override { ++flushes; }
};

}  // namespace

TEST(WaitingDraws, ATextureCarriesOutTheDrawsWaitingForItBeforeItChangesOrGoes) {
  struct Case {
    const char* what;
    std::function<void(TexturePtr&)> change;
    int flushes;
  };
  const Case cases[] = {
      {"new pixels", [](TexturePtr& t) { t->setPixels(Pixels(4, 4)); }, 1},
      {"disposed", [](TexturePtr& t) { t->dispose(); }, 1},
      {"gone", [](TexturePtr& t) { t.reset(); }, 1},
      {"only read", [](TexturePtr& t) { EXPECT_FALSE(t->pixels().empty()); }, 0},
  };
  for (const Case& c : cases) {
    CountingHolder holder;
    TexturePtr t = solidTexture(4, 4, 0xFFFFFFFF);
    t->data()->markWaiting(&holder);
    c.change(t);
    EXPECT_EQ(holder.flushes, c.flushes) << c.what;
    if (t) t->data()->markWaiting(nullptr);  // the holder goes first
  }

  // Draws of two holders never wait for one texture at once: the first one's go out first.
  CountingHolder first, second;
  TexturePtr t = solidTexture(4, 4, 0xFFFFFFFF);
  t->data()->markWaiting(&first);
  t->data()->markWaiting(&first);
  EXPECT_EQ(first.flushes, 0);
  t->data()->markWaiting(&second);
  EXPECT_EQ(first.flushes, 1);
  EXPECT_EQ(second.flushes, 0);
  EXPECT_EQ(t->data()->waitingDraws(), &second);
  t->data()->markWaiting(nullptr);
}

namespace {

// One scene of every kind of draw: an opaque scaled background, a translucent veil, cards with
// opaque cores (one faded, one tinted), solid rectangles between pictures, a clip, turned
// pictures (one tinted and faded, one partly hidden by an opaque card, one clipped), a mirrored
// one and one whose size changes every frame; drawn for a few frames so scaled copies are in use.
Pixels drawScene(Painter& painter) {
  auto stage = std::make_shared<Stage>(200, 160, 0x102030);
  auto back = stage->addChild(std::make_shared<Image>(solidTexture(50, 40, 0x406080FF)));
  back->setScale(4);
  stage->addChild(coloured(5, 5, 60, 40, 0xFF8000))->setAlpha(0.6f);
  auto veil = stage->addChild(std::make_shared<Image>(solidTexture(150, 120, 0x00000090)));
  veil->setPosition(20, 20);
  auto cards = stage->addChild(std::make_shared<Sprite>());
  cards->setClipRect(Rect(0, 0, 150, 160));
  const TexturePtr card = ringedTexture(40, 48, 4, 0xE0C080FF, 0xFFFFFF60);
  for (int i = 0; i < 6; ++i) {
    auto c = cards->addChild(std::make_shared<Image>(card));
    c->setPosition(float(25 + (i % 3) * 45), float(25 + (i / 3) * 55));
    if (i == 1) c->setAlpha(0.5f);
    if (i == 4) c->setColor(0x80FF80);
  }
  stage->addChild(coloured(60, 60, 30, 30, 0x00FF00));
  auto turned =
      stage->addChild(std::make_shared<Image>(ringedTexture(30, 20, 3, 0xFF00FFFF, 0x00FFFF80)));
  turned->setPosition(160, 110);
  turned->setRotation(0.6f);
  const TexturePtr wheel = ringedTexture(36, 36, 6, 0x20A0F0FF, 0xF0F02070);
  auto tinted = stage->addChild(std::make_shared<Image>(wheel));
  tinted->setPosition(175, 20);
  tinted->setScale(1.4f);
  tinted->setRotation(-0.9f);
  tinted->setColor(0xFF8040);
  tinted->setAlpha(0.7f);
  auto under = cards->addChild(std::make_shared<Image>(wheel));
  under->setPosition(80, 95);
  under->setRotation(2.5f);
  cards->addChild(std::make_shared<Image>(solidTexture(40, 40, 0x808000FF)))->setPosition(90, 100);
  auto clipped = cards->addChild(std::make_shared<Image>(wheel));
  clipped->setPosition(140, 130);
  clipped->setRotation(0.3f);
  // A size that changes every frame (never kept as a copy), and a mirrored picture.
  auto growing = stage->addChild(std::make_shared<Image>(card));
  growing->setPosition(150, 5);
  Pixels halves(20, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x)
      halves.set(x, y, x < 8 ? 0xFF2020FFu : (y < 4 ? 0x2020FF90u : 0x20FF20FFu));
  auto mirrored = stage->addChild(std::make_shared<Image>(Texture::fromPixels(std::move(halves))));
  mirrored->setPosition(60, 150);
  mirrored->setScale(-1.3f);
  Pixels p;
  for (int i = 0; i < 3; ++i) {
    growing->setScale(0.8f + 0.15f * float(i));
    painter.renderFrame(*stage, stage->color());
    p = painter.readPixels();
  }
  return p;
}

}  // namespace

TEST(WindowRender, DrawingIntoTheWindowsOwnPixelsShowsWhatSdlDraws) {
  // The painter draws into a software window's pixels itself; SDL draws the same scene on a
  // surface of its own.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 200, 160, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* windowRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(windowRenderer, nullptr) << SDL_GetError();
  render::attach(windowRenderer);
  Pixels direct;
  {
    Painter painter;
    direct = drawScene(painter);
  }
  render::detach();
  SDL_DestroyRenderer(windowRenderer);
  SDL_DestroyWindow(window);

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 160, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* surfaceRenderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(surfaceRenderer, nullptr);
  render::attach(surfaceRenderer);
  Pixels bySdl;
  {
    Painter painter;
    bySdl = drawScene(painter);
  }
  render::detach();
  SDL_DestroyRenderer(surfaceRenderer);
  SDL_FreeSurface(surface);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);

  ASSERT_EQ(direct.width, bySdl.width);
  ASSERT_EQ(direct.height, bySdl.height);
  EXPECT_LE(worstColourDifference(direct, bySdl), 6);  // rounding of the blend arithmetic only
  EXPECT_EQ(direct.at(75, 75), 0x00FF00FFu);           // the solid rectangle over the cards
}

namespace {

// A board of 30 cards turning at once, each at a width of its own that changes every frame (so
// none is kept as a scaled copy), drawn for a few frames.
Pixels drawTurningCards(Painter& painter, const TexturePtr& card) {
  auto stage = std::make_shared<Stage>(200, 160, 0x102030);
  std::vector<std::shared_ptr<Image>> cards;
  for (int i = 0; i < 30; ++i) {
    auto c = stage->addChild(std::make_shared<Image>(card));
    c->setPosition(float(5 + (i % 6) * 32), float(5 + (i / 6) * 31));
    cards.push_back(c);
  }
  Pixels p;
  for (int frame = 0; frame < 3; ++frame) {
    for (std::size_t i = 0; i < cards.size(); ++i)
      cards[i]->setScaleX(0.3f + 0.02f * float(i) + 0.1f * float(frame));
    painter.renderFrame(*stage, stage->color());
    p = painter.readPixels();
  }
  return p;
}

}  // namespace

TEST(WindowRender, ManyPicturesStretchedInOneFrameStayInTheWindowsOwnPixels) {
  // More stretched draws wait in one frame than there are scratch pictures to keep: the waiting
  // draws go out to free them, and the card's picture never goes to SDL as a texture.
  const TexturePtr card = ringedTexture(30, 29, 3, 0xE0C080FF, 0xFFFFFF60);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 200, 160, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* windowRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(windowRenderer, nullptr) << SDL_GetError();
  render::attach(windowRenderer);
  Pixels direct;
  {
    Painter painter;
    direct = drawTurningCards(painter, card);
  }
  EXPECT_FALSE(card->data()->hasGpuCopy());
  render::detach();
  SDL_DestroyRenderer(windowRenderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 160, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* surfaceRenderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(surfaceRenderer, nullptr);
  render::attach(surfaceRenderer);
  Pixels bySdl;
  {
    Painter painter;
    bySdl = drawTurningCards(painter, card);
  }
  render::detach();
  SDL_DestroyRenderer(surfaceRenderer);
  SDL_FreeSurface(surface);
  EXPECT_LE(worstColourDifference(direct, bySdl), 6);
}

namespace {

// A scene of every kind of draw, changed a little every frame by a seeded hand: pictures moved
// (by whole and by part pixels), faded, tinted, turned, stretched, mirrored, hidden, raised,
// given new pixels, solid rectangles recoloured, a clip moved, pictures added and taken away.
class ChangingScene {
 public:
  ChangingScene() : stage_(std::make_shared<Stage>(200, 160, 0x102030)), random_(11) {
    auto back = stage_->addChild(std::make_shared<Image>(solidTexture(50, 40, 0x406080FF)));
    back->setScale(4);
    objects_.push_back(back);
    objects_.push_back(stage_->addChild(coloured(5, 5, 60, 40, 0xFF8000)));
    objects_.back()->setAlpha(0.6f);
    auto veil = stage_->addChild(std::make_shared<Image>(solidTexture(150, 120, 0x00000090)));
    veil->setPosition(20, 20);
    objects_.push_back(veil);
    clipped_ = stage_->addChild(std::make_shared<Sprite>());
    clipped_->setClipRect(Rect(0, 0, 150, 160));
    card_ = ringedTexture(40, 48, 4, 0xE0C080FF, 0xFFFFFF60);
    for (int i = 0; i < 6; ++i) {
      auto c = clipped_->addChild(std::make_shared<Image>(card_));
      c->setPosition(float(25 + (i % 3) * 45), float(25 + (i / 3) * 55));
      objects_.push_back(c);
    }
    wheel_ = ringedTexture(36, 36, 6, 0x20A0F0FF, 0xF0F02070);
    auto turned = stage_->addChild(std::make_shared<Image>(wheel_));
    turned->setPosition(160, 110);
    turned->setRotation(0.6f);
    objects_.push_back(turned);
    repainted_ = solidTexture(20, 12, 0x20FF20FF);
    auto mirrored = stage_->addChild(std::make_shared<Image>(repainted_));
    mirrored->setPosition(60, 150);
    mirrored->setScale(-1.3f);
    objects_.push_back(mirrored);
    auto plain = stage_->addChild(std::make_shared<Image>(repainted_));
    plain->setPosition(150, 10);
    objects_.push_back(plain);
    objects_.push_back(stage_->addChild(coloured(90, 70, 30, 30, 0x00FF00)));
  }

  Stage& stage() { return *stage_; }

  // A few changes of the next frame.
  void change() {
    const int n = 1 + next(3);
    for (int k = 0; k < n; ++k) {
      const auto& o = objects_[std::size_t(next(int(objects_.size())))];
      switch (next(11)) {
        case 0:
          o->setPosition(o->x() + float(next(7) - 3), o->y() + float(next(5) - 2));
          break;
        case 1:
          o->setPosition(o->x() + 0.5f, o->y() + 0.25f);
          break;
        case 2:
          o->setAlpha(o->alpha() > 0.5f ? 0.3f : 0.9f);
          break;
        case 3:
          if (auto* image = dynamic_cast<Image*>(o.get()))
            image->setColor(next(2) ? 0x80FF80 : 0xFFFFFF);
          if (auto* q = dynamic_cast<Quad*>(o.get())) q->setColor(next(2) ? 0xFF00FF : 0x00FFFF);
          break;
        case 4:
          o->setRotation(o->rotation() + 0.2f);
          break;
        case 5:
          o->setScaleX(o->scaleX() * (next(2) ? 1.1f : 0.9f));
          break;
        case 6:
          o->setVisible(!o->visible());
          break;
        case 7:
          if (DisplayObjectContainer* parent = o->parent())
            parent->setChildIndex(o.get(), next(parent->numChildren()));
          break;
        case 8: {
          Pixels p(20, 12);
          p.fill(next(2) ? 0xFF2020FFu : 0x2020FF80u);
          repainted_->setPixels(std::move(p));
          break;
        }
        case 9:
          clipped_->setClipRect(Rect(float(next(20)), float(next(20)), 150, 140));
          break;
        default:
          if (extra_) {
            extra_->removeFromParent();
            extra_.reset();
          } else {
            extra_ = clipped_->addChild(std::make_shared<Image>(wheel_));
            extra_->setPosition(float(next(120)), float(next(120)));
          }
          break;
      }
    }
  }

 private:
  int next(int n) { return int(random_.next() * double(n)) % std::max(n, 1); }

  std::shared_ptr<Stage> stage_;
  Random random_;
  std::vector<DisplayObjectPtr> objects_;
  std::shared_ptr<Sprite> clipped_;
  DisplayObjectPtr extra_;
  TexturePtr card_, wheel_, repainted_;
};

}  // namespace

TEST(WindowRender, AFrameDrawnOnlyWhereItChangedShowsWhatAWholeFrameShows) {
  // Two painters on one window: one draws only what changed since its last frame, the other
  // then draws the same frame whole; each frame they must show the same pixels.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 200, 160, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  render::attach(renderer);
  {
    ChangingScene scene;
    Painter changes, whole;
    whole.drawOnlyChanges(false);
    long redrawn = 0, frames = 0;
    for (int frame = 0; frame < 150; ++frame) {
      if (frame > 0) scene.change();
      changes.renderFrame(scene.stage(), scene.stage().color());
      changes.present();
      const Pixels partly = changes.readPixels();
      for (const PixelRect& r : changes.redrawn()) redrawn += r.area();
      ++frames;
      whole.renderFrame(scene.stage(), scene.stage().color());
      const Pixels expected = whole.readPixels();
      ASSERT_EQ(worstColourDifference(expected, partly), 0) << "frame " << frame;
    }
    // It did draw less than every pixel of every frame.
    EXPECT_LT(redrawn, frames * 200 * 160 / 2);

    // Nothing changed: nothing is drawn; the window uncovered: everything is.
    changes.renderFrame(scene.stage(), scene.stage().color());
    changes.renderFrame(scene.stage(), scene.stage().color());
    EXPECT_TRUE(changes.redrawn().empty());
    changes.redrawAll();
    changes.renderFrame(scene.stage(), scene.stage().color());
    ASSERT_EQ(changes.redrawn().size(), 1u);
    EXPECT_EQ(changes.redrawn().front(), (PixelRect{0, 0, 200, 160}));
  }
  render::detach();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
