#pragma once
// A frame animation: an image that shows its frames one after another at `fps`.
//
// "complete" is dispatched each time a pass reaches the end. Looping, the animation then goes
// on from the first frame; not looping, it rests on the last frame and isPlaying() turns false
// (play() then starts a new pass from the first frame). stop() pauses and rewinds to frame 0.
// Its listeners may change the clip (stop, play, frame) and the advance respects that.
#include <memory>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/Juggler.h"

namespace eng {

class MovieClip : public Image, public IAnimatable {
 public:
  // At least one frame is needed to show anything; an empty list shows nothing.
  explicit MovieClip(std::vector<TexturePtr> frames, double fps = 12);

  int numFrames() const { return int(frames_.size()); }
  void addFrame(TexturePtr texture, double duration = -1);  // -1: 1 / fps
  const TexturePtr& getFrameTexture(int index) const;
  double getFrameDuration(int index) const;
  void setFrameDuration(int index, double seconds);

  double fps() const { return fps_; }
  // Every frame gets 1 / fps (custom durations are reset).
  void setFps(double fps);
  bool loop() const { return loop_; }
  void setLoop(bool on) { loop_ = on; }

  void play();
  void pause();
  void stop();
  bool isPlaying() const;
  // Not looping and at the end.
  bool isComplete() const;

  int currentFrame() const { return current_; }
  void setCurrentFrame(int index);  // clamped; moves the time to the frame's start
  double currentTime() const { return time_; }
  double totalTime() const;

  void advanceTime(double dt) override;
  bool animationDone() const override { return isDisposed(); }

 private:
  void showFrame(int index);
  int frameAt(double time) const;
  double startOf(int index) const;  // the time frame `index` starts at

  std::vector<TexturePtr> frames_;
  std::vector<double> durations_;
  double fps_;
  double time_ = 0;
  int current_ = 0;
  bool loop_ = true;
  bool playing_ = true;
  unsigned changes_ = 0;  // bumped by play/stop/pause/setCurrentFrame (seen across "complete")
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

}  // namespace eng
