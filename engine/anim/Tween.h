#pragma once
// The tween engine: property tweens, delayed calls and timelines on a clock of their own.
//
// Time moves only through TweenEngine::advance(dt); every callback runs inside advance() (or
// inside setTime of the tween concerned, which renders but never completes). Times within
// 1e-9 s of a due time count as reached, so 120 steps of 1/60 s reach 2 s.
//
// Targets are identity keys (const void*) used by killTweensOf and isTweening; the engine never
// dereferences them. Properties are reached through get/set functions, so the owner of the
// tweened object decides how (and whether, once the object is gone) a value is written.
//
// Callbacks may create, pause or kill tweens freely, the running one included, and may call
// killAll. A killed tween runs no further callback.
//
// Owners make their tweens through a TweenGroup (a page, a window, a panel keeps one as a
// member): everything made through a group ends when the group is cleared or destroyed, so its
// callbacks may capture the owner. The engine's pauseAll, resumeAll and killAll act on every
// tween, whichever group made it.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Ease.h"

namespace eng {

class Tween;
class Timeline;
class TweenEngine;
class TweenGroup;
using TweenPtr = std::shared_ptr<Tween>;
using TimelinePtr = std::shared_ptr<Timeline>;

struct BezierPoint {
  double x = 0;
  double y = 0;
};

enum class BezierPath {
  Through,    // the curve passes through every point, ending on the last
  Quadratic,  // control point, anchor, control point, anchor...; the curve passes the anchors
  Cubic,      // two control points then an anchor, repeated
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Getter = std::function<double()>;
  using Setter = std::function<void(double)>;
  using Callback = std::function<void()>;

  // Drives one property from its value at the start (read after the delay) to `end`.
  Tween& prop(Getter get, Setter set, double end);
  // Drives a pair of properties (x, y) from their start values along a path of points. The
  // eased progress is spread over the path's length, so the speed along it is even.
  Tween& bezier(Getter getX, Setter setX, Getter getY, Setter setY, std::vector<BezierPoint> points,
                BezierPath path = BezierPath::Through);

  Tween& ease(Ease curve);
  Tween& delay(double seconds);
  Tween& onStart(Callback fn);
  Tween& onUpdate(Callback fn);
  Tween& onComplete(Callback fn);
  // Extra runs after the first; -1 repeats forever. With yoyo every second run goes backwards.
  Tween& repeat(int count);
  Tween& yoyo(bool on = true);

  void kill();
  void pause();
  void resume();
  bool paused() const { return paused_; }
  // Not yet completed and not killed (a tween still in its delay is active).
  bool active() const { return state_ != State::Done; }
  // The delay is over and the start values have been read.
  bool started() const { return state_ == State::Running; }

  // The length of one run. Changing it keeps the time already run, so the tween carries on
  // from where it is towards the new end.
  double duration() const { return duration_; }
  void setDuration(double seconds);
  // Time run in the current run, in [0, duration], not counting the delay. Setting it moves
  // the tween there (values are written at once when the tween has started); completion, if
  // the new time reaches the end, happens on the next advance.
  double time() const { return runTime_; }
  void setTime(double seconds);
  // time / duration (1 for a zero-length tween that has run).
  double progress() const;
  double delayTime() const { return delay_; }
  const void* target() const { return target_; }

  // Whole length including the delay and every repeat; infinity when repeating forever.
  double totalLength() const;

  Tween(const void* target, double duration);  // made by TweenEngine::to or Timeline::to
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  ~Tween();

 private:
  friend class TweenEngine;
  friend class Timeline;
  friend class TweenGroup;
  struct Track;
  struct Curve;

  enum class State { Waiting, Running, Done };
  enum class Owner { None, Engine, Timeline };

  // Adds dt of this tween's own time; returns true once it is done (completed or killed).
  bool step(double dt);
  // As if made anew for `target` and `duration` (TweenGroup::again), keeping its memory.
  void renew(const void* target, double duration);
  void begin();
  void render();
  void finish();
  void release();
  static void call(const Callback& fn);

  const void* target_;
  double duration_;
  double delay_ = 0;
  int repeat_ = 0;
  bool yoyo_ = false;
  bool paused_ = false;
  bool held_ = false;  // paused by TweenEngine::pauseAll
  bool killed_ = false;
  State state_ = State::Waiting;
  Owner owner_ = Owner::None;
  const Timeline* timeline_ = nullptr;  // the timeline driving it, when owner_ is Timeline
  const TweenGroup* group_ = nullptr;   // the group it was made through, if any
  double waited_ = 0;                   // delay time consumed
  double runTime_ = 0;                  // time within the current run
  int run_ = 0;                         // index of the current run
  Ease ease_;
  Callback onStart_, onUpdate_, onComplete_;
  std::vector<Track> tracks_;
  std::vector<Curve> curves_;
  int busy_ = 0;
  bool releasePending_ = false;
};

// A sequence of tweens and calls placed on one time line.
//
// Positions: a number is an absolute time; "+=1.5" / "-=0.5" is relative to the current end of
// the sequence; "name", "name+=1" or "name-=1" is relative to a label (an unknown label is
// placed at the current end). Children start on the advance that reaches their position and
// are driven only by the timeline, never by the engine on their own.
class Timeline : public std::enable_shared_from_this<Timeline> {
 public:
  class Position {
   public:
    // Implicit on purpose: a call writes its position as a plain time or text, add(t, 0.5) or
    // add(t, "label+=1"); the int form keeps a literal 0 a time rather than a null text.
    Position(double seconds) : absolute_(seconds) {}  // NOLINT(google-explicit-constructor)
    Position(int seconds) : absolute_(seconds) {}     // NOLINT(google-explicit-constructor)
    // NOLINTNEXTLINE(google-explicit-constructor)
    Position(const char* text) : text_(text), relative_(true) {}
    // NOLINTNEXTLINE(google-explicit-constructor)
    Position(std::string text) : text_(std::move(text)), relative_(true) {}

   private:
    friend class Timeline;
    double absolute_ = 0;
    std::string text_;
    bool relative_ = false;
  };

  // Places an existing tween (taking it away from the engine if it was running there).
  Timeline& add(const TweenPtr& tween, const Position& position = "+=0");
  // Makes a tween placed at `position`; configure it through the returned pointer.
  TweenPtr to(const void* target, double duration, const Position& position = "+=0");
  Timeline& call(std::function<void()> fn, const Position& position = "+=0");
  Timeline& addLabel(const std::string& name, const Position& position = "+=0");
  // The time of a label, or -1 when there is none.
  double labelTime(const std::string& name) const;
  Timeline& onComplete(std::function<void()> fn);

  void play();  // resumes after pause()
  void pause();
  void kill();
  bool paused() const { return paused_; }
  bool active() const { return !done_; }
  double duration() const;  // end of the last child
  double time() const { return time_; }

  Timeline() = default;  // made by TweenEngine::timeline
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

 private:
  friend class TweenEngine;
  friend class TweenGroup;
  struct Child {
    TweenPtr tween;
    double start = 0;
    std::uint64_t order = 0;
  };
  struct Label {
    std::string name;
    double time = 0;
  };

  double resolve(const Position& position) const;
  void insert(const TweenPtr& tween, double start);
  bool step(double dt);  // returns true once done
  void killTweensOf(const void* target);
  bool hasTweensOf(const void* target) const;
  void release();

  std::vector<Child> children_;
  std::vector<Label> labels_;
  std::function<void()> onComplete_;
  double time_ = 0;
  std::uint64_t nextOrder_ = 0;
  bool paused_ = false;
  bool held_ = false;
  bool done_ = false;
  const TweenGroup* group_ = nullptr;
};

class TweenEngine {
 public:
  TweenEngine() = default;
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;
  // Groups still alive keep working as empty groups that make nothing.
  ~TweenEngine();

  // A tween of `duration` seconds on `target`; it starts counting on the next advance.
  TweenPtr to(const void* target, double duration);
  // Calls fn once `delay` seconds from now (a tween of length 0 with that delay).
  TweenPtr delayedCall(double delay, std::function<void()> fn, const void* target = nullptr);
  TimelinePtr timeline();

  // Kills every tween and delayed call of the target, inside timelines too.
  void killTweensOf(const void* target);
  bool isTweening(const void* target) const;

  // Holds every tween, delayed call and timeline, in every group, those made while held
  // included; resumeAll lets them go on from where they stood. A tween paused on its own stays
  // paused through resumeAll.
  void pauseAll();
  void resumeAll();
  // Kills every tween, delayed call and timeline at once, in every group; no callback of theirs
  // runs. The groups stay usable.
  void killAll();
  bool pausedAll() const { return pausedAll_; }

  void advance(double dt);
  double time() const { return time_; }
  // Live tweens and timelines driven directly by the engine (children of timelines not counted).
  std::size_t count() const;

 private:
  friend class Timeline;
  friend class TweenGroup;
  void adopt(const TweenPtr& tween, const TweenGroup* group = nullptr);
  TimelinePtr addTimeline(const TweenGroup* group);
  void hold(bool held);  // pauseAll / resumeAll
  void killGroup(const TweenGroup* group);

  std::vector<TweenPtr> tweens_;
  std::vector<TimelinePtr> timelines_;
  std::vector<TweenGroup*> groups_;
  // What advance() steps: copies, since callbacks may add, kill or clear. Kept between frames
  // so that a frame allocates nothing for them.
  std::vector<TweenPtr> stepping_;
  std::vector<TimelinePtr> steppingLines_;
  double time_ = 0;
  bool pausedAll_ = false;
  int depth_ = 0;  // nesting of advance() (a callback may advance another engine, never this one)
};

// The application's tween engine, advanced once per frame by the frame loop.
TweenEngine& tweens();

// The tweens, delayed calls and timelines of one owner. Everything made through the group
// (timelines with their children) is killed when the group is cleared or destroyed, even from
// inside one of its own callbacks: the running callback finishes, no other runs. Tweens keep
// their place among all the engine's tweens (the engine steps them in the order they were
// made, whatever their group) and obey its global pause, resume and kill.
class TweenGroup {
 public:
  explicit TweenGroup(TweenEngine& engine = tweens());
  TweenGroup(const TweenGroup&) = delete;
  TweenGroup& operator=(const TweenGroup&) = delete;
  ~TweenGroup();

  // As TweenEngine::to, delayedCall and timeline, owned by this group.
  TweenPtr to(const void* target, double duration);
  // As to(), made from `ended` when that is a tween of this group that has ended (completed or
  // killed, and let go by the engine) and that nobody else holds: something that tweens again
  // and again (a gauge moving to each new value) then allocates nothing.
  TweenPtr again(TweenPtr ended, const void* target, double duration);
  TweenPtr delayedCall(double delay, std::function<void()> fn, const void* target = nullptr);
  TimelinePtr timeline();

  // Kills the group's tweens and delayed calls of one target (inside its timelines too).
  void killTweensOf(const void* target);
  bool isTweening(const void* target) const;
  // Kills everything made through the group so far; it goes on making new ones.
  void clear();
  // Live tweens, delayed calls and timelines of the group (children of timelines not counted).
  std::size_t count() const;

 private:
  friend class TweenEngine;
  TweenEngine* engine_;  // null once the engine is gone
};

}  // namespace eng
