#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AudioFixtures.h"
#include "LogCapture.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

using eng::audio::Mixer;
using eng::audio::Sound;
using eng::audio::SoundKind;

namespace {

// Opens the mixer on the given SDL audio driver (tests switch drivers inside one process).
struct DriverScope {
  explicit DriverScope(const char* driver) {
    Mixer::instance().shutdown();
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~DriverScope() {
    Mixer::instance().shutdown();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

// Waits (real time, only as a bound) until the play is over.
bool waitUntilEnded(const eng::audio::Channel& ch) {
  for (int i = 0; i < 10000 && ch.playing(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return !ch.playing();
}

}  // namespace

TEST(Audio, NoDeviceMeansOneWarningAndSilentPlays) {
  DriverScope driver("no-such-driver");
  LogCapture log;
  eng::trace::setEnabled(true);
  eng::trace::drain();
  EXPECT_FALSE(Mixer::instance().open());
  EXPECT_FALSE(Mixer::instance().open());
  auto sound = Sound::fromData("click", SoundKind::Effect, fixtures::constantWav(100, 1000));
  ASSERT_TRUE(sound);
  auto ch = sound->play(0, 3, 2.0, -5);
  ASSERT_TRUE(ch);
  EXPECT_FALSE(ch->playing());
  EXPECT_EQ(ch->volume(), 1.0);
  EXPECT_EQ(ch->panning(), -1.0);
  ch->setVolume(0.25);
  EXPECT_EQ(ch->volume(), 0.25);
  ch->stop();
  EXPECT_EQ(log.lines.size(), 1u);
  const auto events = eng::trace::drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["kind"], "sound");
  EXPECT_EQ(events[0]["name"], "click");
  EXPECT_EQ(events[0]["type"], "effect");
  eng::trace::setEnabled(false);
}

TEST(Audio, OggSoundsDecodeAndPlayOnChannels) {
  DriverScope driver("dummy");
  ASSERT_TRUE(Mixer::instance().open()) << SDL_GetError();
  auto sound = Sound::fromData("mainBgm", SoundKind::Music, fixtures::oggTone(0.5));
  ASSERT_TRUE(sound);
  EXPECT_NEAR(sound->lengthMs(), 500, 5);
  eng::trace::setEnabled(true);
  eng::trace::drain();
  auto a = sound->play(0, 100000, 0.5);
  auto b = sound->play(0, 100000);
  EXPECT_TRUE(a->playing());
  EXPECT_TRUE(b->playing());
  EXPECT_EQ(eng::trace::drain()[1]["type"], "music");
  eng::trace::setEnabled(false);
  a->setVolume(-1);
  EXPECT_EQ(a->volume(), 0.0);
  a->stop();
  EXPECT_FALSE(a->playing());
  EXPECT_TRUE(b->playing());
  // Far more overlapping plays than the mixer starts with: none is cut off.
  std::vector<std::shared_ptr<eng::audio::Channel>> many;
  for (int i = 0; i < 70; ++i) many.push_back(sound->play(0, 100000));
  for (auto& ch : many) EXPECT_TRUE(ch->playing());
  EXPECT_TRUE(b->playing());
  EXPECT_FALSE(Sound::fromData("broken", SoundKind::Effect, std::vector<std::uint8_t>(100, 3)));
}

// The disk driver writes the mix to a file, so the samples a play produced can be measured.
TEST(Audio, MixedSamplesFollowVolumePanningStartAndLoops) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("pairora-mix-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  struct Play {
    double startMs;
    int loops;
    double volume, panning;
    std::size_t frames;  // expected nonzero frames
    double left, right;  // expected sample values
  };
  const Play plays[] = {
      {0, 1, 1.0, 0, 4410, 8000, 8000},
      {0, 1, 0.5, 0.5, 4410, 8000 * 0.5 * 128 / 255, 4000},
      {50, 1, 1.0, -1, 2205, 8000, 0},
      {0, 3, 0.25, 0, 3 * 4410, 2000, 2000},
  };
  for (const auto& p : plays) {
    {
      DriverScope driver("disk");
      ASSERT_TRUE(Mixer::instance().open()) << SDL_GetError();
      auto sound = Sound::fromData("tone", SoundKind::Effect, fixtures::constantWav(4410, 8000));
      ASSERT_TRUE(sound);
      auto ch = sound->play(p.startMs, p.loops, p.volume, p.panning);
      ASSERT_TRUE(waitUntilEnded(*ch));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t frame[2];
    std::size_t nonzero = 0;
    double sumL = 0, sumR = 0;
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
      if (frame[0] != 0 || frame[1] != 0) {
        ++nonzero;
        sumL += frame[0];
        sumR += frame[1];
      }
    }
    SCOPED_TRACE("start " + std::to_string(p.startMs) + " loops " + std::to_string(p.loops));
    EXPECT_EQ(nonzero, p.frames);
    ASSERT_GT(nonzero, 0u);
    EXPECT_NEAR(sumL / nonzero, p.left, 20);
    EXPECT_NEAR(sumR / nonzero, p.right, 20);
    std::filesystem::remove(file);
  }
}
