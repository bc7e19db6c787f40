#include <gtest/gtest.h>

#include <numbers>

#include "TestScene.h"
#include "engine/display/Image.h"

using namespace eng;
using eng::test::quad;

namespace {

void expectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

TEST(Geometry, BoundsFollowPivotScaleAndRotation) {
  struct Case {
    const char* what = "";
    float x = 0, y = 0, pivotX = 0, pivotY = 0, scaleX = 1, scaleY = 1, rotation = 0;
    Rect inParent;
  };
  // A 40 x 20 quad.
  const Case cases[] = {
      {"plain", 10, 5, 0, 0, 1, 1, 0, {10, 5, 40, 20}},
      {"centre pivot", 100, 100, 20, 10, 1, 1, 0, {80, 90, 40, 20}},
      {"scaled around pivot", 100, 100, 20, 10, 2, 0.5f, 0, {60, 95, 80, 10}},
      {"mirrored", 100, 0, 0, 0, -1, 1, 0, {60, 0, 40, 20}},
      {"quarter turn", 100, 100, 0, 0, 1, 1, kPi / 2, {80, 100, 20, 40}},
      {"quarter turn about centre", 100, 100, 20, 10, 1, 1, kPi / 2, {90, 80, 20, 40}},
      {"half turn scaled", 0, 0, 0, 0, 2, 2, kPi, {-80, -40, 80, 40}},
  };
  for (const Case& c : cases) {
    auto parent = std::make_shared<Sprite>();
    parent->setPosition(1000, 2000);
    auto q = quad(c.x, c.y, 40, 20);
    q->setPivot(c.pivotX, c.pivotY);
    q->setScaleX(c.scaleX);
    q->setScaleY(c.scaleY);
    q->setRotation(c.rotation);
    parent->addChild(q);
    expectRect(q->getBounds(parent.get()), c.inParent, c.what);
    const Rect g = c.inParent;
    expectRect(q->getBounds(nullptr), Rect(g.x + 1000, g.y + 2000, g.width, g.height), c.what);
    expectRect(q->getBounds(q.get()), Rect(0, 0, 40, 20), c.what);
    EXPECT_NEAR(q->width(), c.inParent.width, 1e-3) << c.what;
    // Round trip through the stage space.
    const Point local(7, 3);
    const Point back = q->globalToLocal(q->localToGlobal(local));
    EXPECT_NEAR(back.x, local.x, 1e-3) << c.what;
    EXPECT_NEAR(back.y, local.y, 1e-3) << c.what;
  }
}

TEST(Geometry, BoundsBetweenSiblingSpacesAndOfContainers) {
  auto root = std::make_shared<Sprite>();
  auto a = std::make_shared<Sprite>();
  a->setPosition(10, 10);
  a->setScale(2);
  auto b = std::make_shared<Sprite>();
  b->setPosition(100, 0);
  root->addChild(a);
  root->addChild(b);
  auto q = quad(5, 5, 10, 10);
  a->addChild(q);
  a->addChild(quad(-5, 0, 1, 1));
  expectRect(q->getBounds(b.get()), Rect(-80, 20, 20, 20), "into a sibling's space");
  expectRect(a->getBounds(root.get()), Rect(0, 10, 40, 30), "container: union of children");
  auto empty = std::make_shared<Sprite>();
  empty->setPosition(3, 4);
  expectRect(empty->getBounds(nullptr), Rect(3, 4, 0, 0), "empty container: its origin");

  // Clip rectangles limit a sprite's bounds.
  auto clipped = std::make_shared<Sprite>();
  clipped->addChild(quad(0, 0, 100, 100));
  clipped->setClipRect(Rect(10, 10, 30, 20));
  expectRect(clipped->getBounds(nullptr), Rect(10, 10, 30, 20), "clipped");

  // Setting a size scales.
  auto r = quad(0, 0, 40, 20);
  r->setWidth(100);
  r->setHeight(10);
  EXPECT_FLOAT_EQ(r->scaleX(), 2.5f);
  EXPECT_FLOAT_EQ(r->scaleY(), 0.5f);
  r->alignPivot();
  EXPECT_FLOAT_EQ(r->pivotX(), 20);
  EXPECT_FLOAT_EQ(r->pivotY(), 10);
}

TEST(Geometry, HitTestsRespectTransformsAndVisibility) {
  auto stage = std::make_shared<Stage>(500, 500);
  auto card = quad(200, 200, 120, 138, "card");
  card->setPivot(60, 69);
  card->setRotation(kPi / 2);  // now 138 wide, 120 high around (200, 200)
  stage->addChild(card);
  struct Probe {
    Point at;
    DisplayObject* expected = nullptr;
  };
  const Probe probes[] = {{{200, 200}, card.get()},
                          {{200 + 65, 200}, card.get()},
                          {{200, 200 + 65}, stage.get()},
                          {{200 - 68, 200 - 59}, card.get()},
                          {{200 + 70, 200}, stage.get()}};
  for (const Probe& p : probes)
    EXPECT_EQ(stage->hitTest(p.at), p.expected) << p.at.x << "," << p.at.y;
  card->setVisible(false);
  EXPECT_EQ(stage->hitTest({200, 200}), stage.get());
  card->setVisible(true);
  card->setScale(0);  // collapsed objects are never hit
  EXPECT_EQ(stage->hitTest({200, 200}), stage.get());
}

TEST(Geometry, MatrixInverseAndRotationRange) {
  Matrix m = Matrix::scaling(2, 3);
  m.rotate(0.3f).translate(5, -7);
  Matrix inv = m.inverted();
  const Point p = inv.transformPoint(m.transformPoint(11, 13));
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.y, 13, 1e-4);
  Matrix singular(0, 0, 0, 0, 1, 1);
  EXPECT_FALSE(singular.invert());
  EXPECT_EQ(singular, Matrix());

  auto q = quad(0, 0, 1, 1);
  q->setRotation(3 * kPi / 2);
  EXPECT_NEAR(q->rotation(), -kPi / 2, 1e-5);
  q->setRotation(-kPi);
  EXPECT_NEAR(q->rotation(), kPi, 1e-5);
}

TEST(Geometry, SubTexturesKeepTheirFrame) {
  Pixels atlas(8, 8);
  atlas.fill(0x000000FF);
  atlas.set(2, 3, 0xFF0000FF);
  auto root = Texture::fromPixels(atlas, "atlas");
  // A 4 x 4 region at (2, 3), trimmed out of a 6 x 6 frame (region sits at 1, 2 inside it).
  auto sub = Texture::fromTexture(root, Rect(2, 3, 4, 4), Rect(-1, -2, 6, 6), "card_1_mc0000");
  EXPECT_EQ(sub->name(), "card_1_mc0000");
  EXPECT_FLOAT_EQ(sub->width(), 6);
  EXPECT_FLOAT_EQ(sub->height(), 6);
  const Pixels p = sub->pixels();
  ASSERT_EQ(p.width, 6);
  EXPECT_EQ(p.at(1, 2), 0xFF0000FFu);  // the region's first pixel
  EXPECT_EQ(p.at(0, 0), 0u);           // trimmed away
  EXPECT_EQ(p.at(2, 2), 0x000000FFu);
  Image image(sub);
  EXPECT_FLOAT_EQ(image.width(), 6);

  root->dispose();
  EXPECT_TRUE(sub->disposed());
  EXPECT_TRUE(sub->pixels().empty());
}

TEST(Geometry, AliasesShareThePictureButNotItsLife) {
  auto root = eng::test::solidTexture(4, 4, 0x112233FF, "atlas");
  auto alias = root->alias("ok_btn");
  EXPECT_EQ(alias->name(), "ok_btn");
  EXPECT_EQ(alias->pixels().data, root->pixels().data);
  alias->dispose();
  EXPECT_FALSE(root->disposed());
  EXPECT_TRUE(alias->disposed());
  auto sub = Texture::fromTexture(root, Rect(1, 1, 2, 2), std::nullopt, "sub");
  sub->setPivot(Point(1, 1));
  auto subAlias = sub->alias("renamed");
  EXPECT_EQ(subAlias->region(), sub->region());
  EXPECT_EQ(subAlias->pivot(), sub->pivot());
  root->dispose();
  EXPECT_TRUE(subAlias->disposed());
}
