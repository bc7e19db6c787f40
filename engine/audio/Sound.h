#pragma once
// A named sound, decoded once, and the channels its plays run on.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/SoundLibrary.h"

namespace eng::audio {

class Channel;

class Sound {
 public:
  // Decodes an encoded sound file (Ogg Vorbis, WAV). Without a device the sound is silent but
  // usable; none with a warning when the data cannot be decoded.
  static std::shared_ptr<Sound> fromData(std::string name, SoundKind kind,
                                         std::span<const std::uint8_t> encoded);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  const std::string& name() const { return name_; }
  SoundKind kind() const { return kind_; }
  // Length of one play in milliseconds (0 when silent).
  double lengthMs() const;

  // Starts a play at startMs into the sound, `loops` plays in all (1 or less: once), at a volume
  // of 0 to 1 and a panning of -1 (left) to 1 (right). Every play is reported to the trace.
  std::shared_ptr<Channel> play(double startMs = 0, int loops = 1, double volume = 1,
                                double panning = 0);

  struct Data;

 private:
  Sound() = default;
  std::string name_;
  SoundKind kind_ = SoundKind::Effect;
  std::shared_ptr<Data> data_;  // shared with the plays still running
};

// One play of a sound on a mixing channel.
class Channel {
 public:
  struct Play;
  explicit Channel(std::shared_ptr<Play> play);
  ~Channel();
  // A channel that has played nothing (volume 1, centred).
  static std::shared_ptr<Channel> idle();

  double volume() const;
  void setVolume(double volume);  // clamped to 0..1, applies at once
  double panning() const;
  void setPanning(double panning);  // clamped to -1..1
  void stop();
  // True from the play until it ends or is stopped (always false without a device).
  bool playing() const;
  // Milliseconds into the sound of what has been mixed.
  double position() const;
  const std::string& soundName() const;

 private:
  std::shared_ptr<Play> play_;
};

}  // namespace eng::audio
