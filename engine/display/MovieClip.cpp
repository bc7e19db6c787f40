#include "engine/display/MovieClip.h"

#include <algorithm>

namespace eng {

MovieClip::MovieClip(std::vector<TexturePtr> frames, double fps)
    : Image(frames.empty() ? nullptr : frames.front()), fps_(fps > 0 ? fps : 12) {
  frames_ = std::move(frames);
  durations_.assign(frames_.size(), 1.0 / fps_);
}

void MovieClip::addFrame(TexturePtr texture, double duration) {
  frames_.push_back(std::move(texture));
  durations_.push_back(duration > 0 ? duration : 1.0 / fps_);
  if (frames_.size() == 1) {
    setTexture(frames_.front());
    readjustSize();
  }
}

const TexturePtr& MovieClip::getFrameTexture(int index) const {
  static const TexturePtr none;
  return index >= 0 && index < numFrames() ? frames_[std::size_t(index)] : none;
}

double MovieClip::getFrameDuration(int index) const {
  return index >= 0 && index < numFrames() ? durations_[std::size_t(index)] : 0;
}

void MovieClip::setFrameDuration(int index, double seconds) {
  if (index >= 0 && index < numFrames() && seconds > 0) durations_[std::size_t(index)] = seconds;
}

void MovieClip::setFps(double fps) {
  if (!(fps > 0)) return;
  // Keep the position within the current frame.
  const double within =
      current_ < numFrames() ? (time_ - startOf(current_)) / durations_[std::size_t(current_)] : 0;
  fps_ = fps;
  std::fill(durations_.begin(), durations_.end(), 1.0 / fps_);
  time_ = (current_ + within) / fps_;
}

double MovieClip::totalTime() const {
  double t = 0;
  for (double d : durations_) t += d;
  return t;
}

void MovieClip::play() {
  if (isComplete()) {
    time_ = 0;
    showFrame(0);
  }
  playing_ = true;
  ++changes_;
}

void MovieClip::pause() {
  playing_ = false;
  ++changes_;
}

void MovieClip::stop() {
  playing_ = false;
  time_ = 0;
  showFrame(0);
  ++changes_;
}

bool MovieClip::isPlaying() const { return playing_ && !isComplete(); }

bool MovieClip::isComplete() const {
  const double total = totalTime();
  return !loop_ && total > 0 && time_ >= total;
}

void MovieClip::setCurrentFrame(int index) {
  if (frames_.empty()) return;
  index = std::clamp(index, 0, numFrames() - 1);
  time_ = startOf(index);
  showFrame(index);
  ++changes_;
}

double MovieClip::startOf(int index) const {
  double t = 0;
  for (int i = 0; i < index; ++i) t += durations_[std::size_t(i)];
  return t;
}

int MovieClip::frameAt(double time) const {
  double end = 0;
  for (int i = 0; i < numFrames(); ++i) {
    end += durations_[std::size_t(i)];
    if (time < end - 1e-9) return i;  // a frame's own start time shows that frame
  }
  return numFrames() - 1;
}

void MovieClip::showFrame(int index) {
  if (frames_.empty()) return;
  current_ = index;
  setTexture(frames_[std::size_t(index)]);
}

void MovieClip::advanceTime(double dt) {
  if (!playing_ || !(dt > 0) || frames_.empty() || isDisposed()) return;
  const double total = totalTime();
  if (!(total > 0) || isComplete()) return;
  time_ += dt;
  // Times within a nanosecond of a pass's end count as reaching it (frame steps add up inexactly).
  constexpr double eps = 1e-9;
  while (time_ >= total - eps) {
    const double rest = time_ - total;
    time_ = total;
    showFrame(numFrames() - 1);
    const unsigned before = changes_;
    if (!loop_) playing_ = false;
    dispatchEventWith(Event::COMPLETE);
    if (changes_ != before || !loop_ || isDisposed()) return;  // a listener took over, or done
    time_ = std::max(0.0, rest);
  }
  showFrame(frameAt(time_));
}

}  // namespace eng
