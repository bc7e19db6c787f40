#pragma once
// Background music and sound effects by name: one music channel that fades between pieces, and
// separate volumes for music and effects. One instance, made on first use.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/audio/Sound.h"

namespace pairora {

class SoundManager {
 public:
  static constexpr double FADE_TIME = 1.0;  // seconds of every music fade (linear in volume)

  static SoundManager& current();

  // The sound of that name: from the table when known, else made from the sound library
  // (GameAssetManager::loadSounds) and kept; null when the library has none.
  std::shared_ptr<eng::audio::Sound> findSound(const std::string& name);

  // Plays an effect at soundEffectVolume; returns the effect's latest channel, or null. A name
  // the library lacks plays nothing. With killSameEffectSoundFirst a running play of the same
  // effect is stopped first; otherwise plays overlap.
  std::shared_ptr<eng::audio::Channel> playEffect(const std::string& name,
                                                  bool killSameEffectSoundFirst = false,
                                                  int loops = 1, double panning = 0,
                                                  double startTime = 0);

  // A volume above -1 becomes bgmVolume. Another piece than the current one (or restart):
  // the music fades to 0 in a second, then the piece starts on a new channel and fades in to
  // bgmVolume in a second. The current piece again: nothing changes.
  void playBGM(const std::string& name, int loops = 100000, double volume = -1, double panning = 0,
               bool restart = false);
  // Moves the music to `volume` in a second, then calls the completion. The volume becomes the
  // music's level (bgmVolume), so a piece started later keeps to it.
  void fadeBGM(double volume, std::function<void()> completion = {});
  void stopBGM();

  double bgmVolume() const { return bgmVolume_; }
  // Applies to the music at once (a fade under way is dropped).
  void setBgmVolume(double volume);
  double soundEffectVolume() const { return soundEffectVolume_; }
  // Applies to effects played afterwards.
  void setSoundEffectVolume(double volume);

  const std::string& currentMusicName() const { return currentMusicName_; }
  const std::shared_ptr<eng::audio::Channel>& musicChannel() const { return musicChannel_; }
  std::shared_ptr<eng::audio::Channel> effectChannel(const std::string& name) const;

  // Stops everything and returns to the state of a fresh instance (tests).
  void reset();

 private:
  SoundManager();
  void readStoredVolumes();
  void startPiece(const std::string& name, int loops, double panning);
  void fadeMusicTo(double volume, std::function<void()> completion);

  std::map<std::string, std::shared_ptr<eng::audio::Sound>> sounds_;
  std::map<std::string, std::shared_ptr<eng::audio::Channel>> effectChannels_;
  std::shared_ptr<eng::audio::Channel> musicChannel_;
  std::string currentMusicName_;
  double soundEffectVolume_ = 1;
  double bgmVolume_ = 1;
  eng::TweenGroup tweens_;  // the fades and changes of the music, which end with the manager
  eng::TweenPtr fade_;      // the running music fade
  eng::TweenPtr change_;    // the pending start of the next piece
};

}  // namespace pairora
