#include <gtest/gtest.h>

#include <memory>

#include "engine/skeleton/Armature.h"
#include "engine/skeleton/Pose.h"
#include "engine/skeleton/SkeletonXml.h"

namespace sk = eng::skeleton;

namespace {

const char* kArm = R"(<skeleton name="arm" frameRate="30" version="1">
  <armature name="arm">
    <bone name="root"/>
    <bone name="upper" parent="root" x="100" rotation="90"/>
    <bone name="hand" parent="upper" x="50" scaleX="2"/>
    <slot name="front" bone="hand" z="2"><display texture="hand_pic" pivotX="5" pivotY="6" x="1" y="2"/></slot>
    <slot name="back" bone="root" z="1"><display texture="body"/></slot>
    <animation name="wave" duration="20" loop="2">
      <timeline bone="root">
        <frame duration="10" x="0" tween="1"/>
        <frame duration="10" x="20" tween="1" ease="1"/>
        <frame duration="0" x="40"/>
      </timeline>
      <timeline bone="upper">
        <frame duration="10" rotation="0"/>
        <frame duration="10" rotation="-90" scaleY="0.5"/>
      </timeline>
      <timeline slot="front">
        <frame duration="20" alpha="1" tween="1"/>
        <frame duration="0" alpha="0"/>
      </timeline>
      <label frame="15" name="late"/>
      <label frame="5" name="early"/>
    </animation>
  </armature>
</skeleton>)";

sk::SkeletonData parsed() {
  std::string error;
  auto data = sk::parseSkeletonXml(std::string_view(kArm), &error);
  EXPECT_TRUE(data) << error;
  return data ? *data : sk::SkeletonData{};
}

void expectAt(const eng::Matrix& m, float x, float y) {
  EXPECT_NEAR(m.tx, x, 1e-3);
  EXPECT_NEAR(m.ty, y, 1e-3);
}

}  // namespace

TEST(SkeletonXml, ReadsBonesSlotsAnimationsAndLabels) {
  const auto data = parsed();
  EXPECT_EQ(data.frameRate, 30);
  const sk::ArmatureData* arm = data.armature("arm");
  ASSERT_TRUE(arm);
  ASSERT_EQ(arm->bones.size(), 3u);
  EXPECT_EQ(arm->bones[2].parent, 1);
  EXPECT_EQ(arm->bones[1].rest.rotation, 90);
  EXPECT_EQ(arm->bones[2].rest.scaleX, 2);
  EXPECT_EQ(arm->bones[2].rest.scaleY, 1);
  // Slots are kept back to front; the slot timeline follows its slot.
  ASSERT_EQ(arm->slots.size(), 2u);
  EXPECT_EQ(arm->slots[0].name, "back");
  EXPECT_EQ(arm->slots[1].display->texture, "hand_pic");
  EXPECT_EQ(arm->slots[1].display->pivotY, 6);
  const sk::AnimationData* wave = arm->animation("wave");
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->duration, 20);
  EXPECT_EQ(wave->loop, 2);
  EXPECT_EQ(wave->slotTimelines[0].slot, 1);
  ASSERT_EQ(wave->labels.size(), 2u);
  EXPECT_EQ(wave->labels[0].name, "early");
  EXPECT_FALSE(arm->animation("none"));
  EXPECT_FALSE(data.armature("leg"));
}

TEST(SkeletonXml, RefusesInconsistentDescriptions) {
  auto wrap = [](const std::string& body) {
    return "<skeleton name='s' frameRate='30'><armature name='a'><bone name='root'/>" + body +
           "</armature></skeleton>";
  };
  const std::string cases[] = {
      "<skeleton",
      "<skeletons/>",
      "<skeleton frameRate='0'/>",
      "<skeleton version='2'/>",
      wrap("<bone name='root'/>"),
      wrap("<bone name='x' parent='later'/><bone name='later'/>"),
      wrap("<bone/>"),
      wrap("<bone name='b' x='1px'/>"),
      wrap("<slot name='s' bone='nobone'/>"),
      wrap("<slot name='s' bone='root'><display/></slot>"),
      wrap("<animation name='0'><timeline bone='nobone'/></animation>"),
      wrap("<animation name='0'><timeline slot='noslot'/></animation>"),
      wrap("<animation name='0'><timeline/></animation>"),
      wrap("<animation name='0' duration='-1'/>"),
      wrap("<animation name='0'><timeline bone='root'><frame "
           "duration='-2'/></timeline></animation>"),
      wrap("<slot name='s' bone='root'/><animation name='0'><timeline slot='s'><frame "
           "alpha='1.5'/></timeline></animation>"),
      wrap("<animation name='0' duration='10'><label frame='11' name='x'/></animation>"),
      wrap("<animation name='0'/><animation name='0'/>"),
      "<skeleton><armature name='a'/><armature name='a'/></skeleton>",
  };
  for (const auto& xml : cases) {
    std::string error;
    EXPECT_FALSE(sk::parseSkeletonXml(std::string_view(xml), &error)) << xml;
    EXPECT_FALSE(error.empty()) << xml;
  }
}

TEST(SkeletonPose, EasesBendTheProgressAsDocumented) {
  struct Case {
    double p, ease, expected;
  };
  const Case cases[] = {{0.5, 0, 0.5}, {0.5, 1, 0.75}, {0.5, -1, 0.25}, {0.5, 0.5, 0.625},
                        {0, 1, 0},     {1, -1, 1},     {1.5, 0, 1},     {0.5, 7, 0.75}};
  for (const auto& c : cases)
    EXPECT_NEAR(sk::easeProgress(c.p, c.ease), c.expected, 1e-12) << c.p << " " << c.ease;
}

TEST(SkeletonPose, KeyframesTweenHoldAndEnd) {
  const auto data = parsed();
  const auto& wave = *data.armature("arm")->animation("wave");
  const auto& root = wave.boneTimelines[0].frames;
  const auto& upper = wave.boneTimelines[1].frames;
  struct Case {
    double t, rootX, upperRotation, upperScaleY;
  };
  const Case cases[] = {
      {0, 0, 0, 1},       {5, 10, 0, 1},  // linear tween halfway; the upper bone holds (no tween)
      {10, 20, -90, 0.5}, {15, 35, -90, 0.5},  // ease out: 0.75 of the way from 20 to 40
      {20, 40, -90, 0.5},                      // the closing frame
      {99, 40, -90, 0.5},                      // past the end the last values hold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(sk::sampleBone(root, c.t).x, c.rootX, 1e-9);
    EXPECT_NEAR(sk::sampleBone(upper, c.t).rotation, c.upperRotation, 1e-9);
    EXPECT_NEAR(sk::sampleBone(upper, c.t).scaleY, c.upperScaleY, 1e-9);
    EXPECT_EQ(sk::sampleBone(upper, c.t).scaleX, 1);  // left out: the identity
  }
  EXPECT_NEAR(sk::sampleAlpha(wave.slotTimelines[0].frames, 5), 0.75, 1e-9);
  EXPECT_EQ(sk::sampleBone({}, 3), sk::Transform{});
}

TEST(SkeletonPose, BonesLandWhereTheChainPutsThem) {
  const auto data = parsed();
  const auto& arm = *data.armature("arm");
  sk::Pose pose;
  sk::computePose(arm, nullptr, 0, pose);
  expectAt(pose.world[0], 0, 0);
  expectAt(pose.world[1], 100, 0);
  expectAt(pose.world[2], 100, 50);  // upper turns 90 degrees clockwise: +x points down
  // The hand's own x axis is twice as long and points down.
  EXPECT_NEAR(pose.world[2].transformPoint(1, 0).y - pose.world[2].ty, 2, 1e-4);

  const auto* wave = arm.animation("wave");
  sk::computePose(arm, wave, 5, pose);
  expectAt(pose.world[1], 110, 0);
  expectAt(pose.world[2], 110, 50);
  sk::computePose(arm, wave, 15, pose);
  // Root at 35; upper straightened (90 - 90) with scaleY 0.5: the hand lies on the x axis.
  expectAt(pose.world[1], 135, 0);
  expectAt(pose.world[2], 185, 0);
  EXPECT_NEAR(pose.alpha[1], 0.25, 1e-9);
  EXPECT_NEAR(pose.alpha[0], 1, 1e-9);
}

// A step that passes a huge number of plays (a malformed, nearly zero-length animation) ends at
// once and reports a bounded number of labels instead of looping through every play.
TEST(SkeletonArmature, ManyPlaysInOneStepReportABoundedNumberOfLabels) {
  const char* xml = R"(<skeleton name="s" frameRate="30" version="1">
  <armature name="a">
    <bone name="root"/>
    <animation name="blink" duration="0.0000001" loop="0"><label frame="0" name="tick"/></animation>
  </armature>
</skeleton>)";
  std::string error;
  auto data = sk::parseSkeletonXml(std::string_view(xml), &error);
  ASSERT_TRUE(data) << error;
  auto shared = std::make_shared<const sk::SkeletonData>(std::move(*data));
  auto armature = std::make_shared<sk::Armature>(shared, shared->armatures[0], nullptr);
  int ticks = 0;
  armature->setOnLabel([&](const std::string&) { ++ticks; });
  ASSERT_TRUE(armature->play("blink"));
  for (double dt : {1.0 / 60, 1e6}) {
    ticks = 0;
    armature->advanceTime(dt);
    EXPECT_GT(ticks, 0);
    EXPECT_LE(ticks, 64);
  }
}
