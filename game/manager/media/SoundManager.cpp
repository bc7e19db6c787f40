#include "game/manager/media/SoundManager.h"

#include <algorithm>

#include "game/helper/GameHelper.h"
#include "game/manager/media/GameAssetManager.h"

namespace pairora {

SoundManager& SoundManager::current() {
  static SoundManager instance;
  return instance;
}

SoundManager::SoundManager() : musicChannel_(eng::audio::Channel::idle()) { readStoredVolumes(); }

void SoundManager::readStoredVolumes() {
  // The device's settings hold since the last run (1 when never set).
  bgmVolume_ = std::clamp(GameHelper::bgmVolume(), 0.0, 1.0);
  soundEffectVolume_ = std::clamp(GameHelper::soundEffectVolume(), 0.0, 1.0);
}

std::shared_ptr<eng::audio::Sound> SoundManager::findSound(const std::string& name) {
  if (auto it = sounds_.find(name); it != sounds_.end()) return it->second;
  const eng::audio::SoundLibrary* lib = GameAssetManager::current().soundLibrary();
  const eng::audio::SoundEntry* entry = lib ? lib->find(name) : nullptr;
  if (!entry) return nullptr;
  auto sound = eng::audio::Sound::fromData(name, entry->kind, entry->data);
  if (sound) sounds_[name] = sound;
  return sound;
}

std::shared_ptr<eng::audio::Channel> SoundManager::effectChannel(const std::string& name) const {
  auto it = effectChannels_.find(name);
  return it == effectChannels_.end() ? nullptr : it->second;
}

std::shared_ptr<eng::audio::Channel> SoundManager::playEffect(const std::string& name,
                                                              bool killSameEffectSoundFirst,
                                                              int loops, double panning,
                                                              double startTime) {
  if (killSameEffectSoundFirst)
    if (auto running = effectChannel(name); running && running->playing()) running->stop();
  if (auto sound = findSound(name))
    effectChannels_[name] = sound->play(startTime, loops, soundEffectVolume_, panning);
  return effectChannel(name);
}

void SoundManager::fadeMusicTo(double volume, std::function<void()> completion) {
  if (fade_) fade_->kill();
  const double target = std::clamp(volume, 0.0, 1.0);
  fade_ = tweens_.to(this, FADE_TIME);
  fade_->ease(eng::ease::linear)
      .prop([this] { return musicChannel_->volume(); },
            [this](double v) { musicChannel_->setVolume(v); }, target);
  if (completion) fade_->onComplete(std::move(completion));
}

void SoundManager::playBGM(const std::string& name, int loops, double volume, double panning,
                           bool restart) {
  if (volume > -1) setBgmVolume(volume);
  if (name == currentMusicName_ && !restart) {
    // Killing every tween (a page closing) may have cut a change or a fade short: bring the
    // current piece back to its level instead of leaving it faded.
    const bool changeCut = change_ && !change_->active();
    const bool fadeCut = fade_ && !fade_->active() && musicChannel_->volume() != bgmVolume_;
    if (changeCut || fadeCut) {
      change_.reset();
      fadeMusicTo(bgmVolume_, {});
    }
    return;
  }
  // A change still pending gives way to this one.
  if (change_) change_->kill();
  fadeMusicTo(0, {});
  change_ = tweens_.delayedCall(
      FADE_TIME,
      [this, name, loops, panning] {
        change_.reset();
        startPiece(name, loops, panning);
      },
      this);
}

void SoundManager::startPiece(const std::string& name, int loops, double panning) {
  musicChannel_->stop();
  auto sound = findSound(name);
  if (!sound) return;  // the music stays silent and the current name is kept
  currentMusicName_ = name;
  const double takenOver = musicChannel_->volume();
  musicChannel_ = sound->play(0, loops, takenOver, panning);
  fadeMusicTo(bgmVolume_, {});
}

void SoundManager::fadeBGM(double volume, std::function<void()> completion) {
  bgmVolume_ = std::clamp(volume, 0.0, 1.0);
  fadeMusicTo(volume, std::move(completion));
}

void SoundManager::stopBGM() { musicChannel_->stop(); }

void SoundManager::setBgmVolume(double volume) {
  bgmVolume_ = std::clamp(volume, 0.0, 1.0);
  if (fade_) fade_->kill();
  fade_.reset();
  musicChannel_->setVolume(bgmVolume_);
}

void SoundManager::setSoundEffectVolume(double volume) {
  soundEffectVolume_ = std::clamp(volume, 0.0, 1.0);
}

void SoundManager::reset() {
  if (fade_) fade_->kill();
  if (change_) change_->kill();
  fade_.reset();
  change_.reset();
  musicChannel_->stop();
  for (auto& [name, ch] : effectChannels_) ch->stop();
  effectChannels_.clear();
  sounds_.clear();
  musicChannel_ = eng::audio::Channel::idle();
  currentMusicName_.clear();
  readStoredVolumes();
}

}  // namespace pairora
