#pragma once
// The audio device. Opening it tolerates failure: without a device the application still runs,
// every play is silent, and one warning line says so.
#include <cstdint>

namespace eng::audio {

struct DeviceFormat {
  int frequency = 44100;
  int channels = 2;
  int bytesPerFrame = 4;  // one sample of every channel
};

class Mixer {
 public:
  static Mixer& instance();

  // Opens the device on first call; later calls answer whether it is open.
  bool open();
  bool available() const { return open_; }
  const DeviceFormat& format() const { return format_; }

  // Halts every channel and closes the device (at the application's end, or in tests).
  void shutdown();

  // A free mixing channel, prepared for a new play (old effects cleared); -1 when closed.
  int freeChannel();

 private:
  Mixer() = default;
  bool tried_ = false;
  bool open_ = false;
  DeviceFormat format_;
  int channelCount_ = 0;
};

}  // namespace eng::audio
