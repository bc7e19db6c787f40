#include "engine/anim/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Trace.h"

namespace eng {
namespace {

// Times this close to a due time count as reached (frames of 1/60 s do not sum exactly).
constexpr double kEps = 1e-9;

using Segment = std::array<BezierPoint, 4>;  // one cubic Bezier piece

BezierPoint lerp(BezierPoint a, BezierPoint b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

BezierPoint evaluate(const Segment& s, double t) {
  const double u = 1 - t;
  const double a = u * u * u;
  const double b = 3 * u * u * t;
  const double c = 3 * u * t * t;
  const double d = t * t * t;
  return {a * s[0].x + b * s[1].x + c * s[2].x + d * s[3].x,
          a * s[0].y + b * s[1].y + c * s[2].y + d * s[3].y};
}

Segment line(BezierPoint a, BezierPoint b) {
  return {a, lerp(a, b, 1.0 / 3), lerp(a, b, 2.0 / 3), b};
}

// A smooth curve through every point: Catmull-Rom tangents inside, and at the two ends the
// tangent of the parabola through the end and its neighbours, so a single middle point gives
// a round arc rather than a kink.
std::vector<Segment> throughSegments(const std::vector<BezierPoint>& p) {
  std::vector<Segment> out;
  const std::size_t n = p.size();
  if (n < 2) return out;
  if (n == 2) {
    out.push_back(line(p[0], p[1]));
    return out;
  }
  std::vector<BezierPoint> tangent(n);
  for (std::size_t i = 1; i + 1 < n; ++i)
    tangent[i] = {(p[i + 1].x - p[i - 1].x) / 2, (p[i + 1].y - p[i - 1].y) / 2};
  tangent[0] = {1.5 * (p[1].x - p[0].x) - tangent[1].x / 2,
                1.5 * (p[1].y - p[0].y) - tangent[1].y / 2};
  const BezierPoint& inner = tangent[n - 2];
  tangent[n - 1] = {1.5 * (p[n - 1].x - p[n - 2].x) - inner.x / 2,
                    1.5 * (p[n - 1].y - p[n - 2].y) - inner.y / 2};
  for (std::size_t i = 0; i + 1 < n; ++i) {
    out.push_back({p[i],
                   {p[i].x + tangent[i].x / 3, p[i].y + tangent[i].y / 3},
                   {p[i + 1].x - tangent[i + 1].x / 3, p[i + 1].y - tangent[i + 1].y / 3},
                   p[i + 1]});
  }
  return out;
}

std::vector<Segment> controlSegments(BezierPoint start, const std::vector<BezierPoint>& pts,
                                     std::size_t controls) {
  std::vector<Segment> out;
  BezierPoint from = start;
  std::size_t i = 0;
  const std::size_t group = controls + 1;
  for (; i + group <= pts.size(); i += group) {
    const BezierPoint to = pts[i + controls];
    if (controls == 1) {
      const BezierPoint c = pts[i];
      out.push_back({from, lerp(from, c, 2.0 / 3), lerp(to, c, 2.0 / 3), to});
    } else {
      out.push_back({from, pts[i], pts[i + 1], to});
    }
    from = to;
  }
  // Points left over without a full group are reached in straight lines.
  for (; i < pts.size(); ++i) {
    out.push_back(line(from, pts[i]));
    from = pts[i];
  }
  return out;
}

}  // namespace

struct Tween::Track {
  Getter get;
  Setter set;
  double start = 0;
  double end = 0;
};

struct Tween::Curve {
  static constexpr int kSamples = 32;  // per segment, for the length table

  Getter getX, getY;
  Setter setX, setY;
  std::vector<BezierPoint> points;
  BezierPath path = BezierPath::Through;
  BezierPoint start, finish;
  std::vector<Segment> segments;
  std::vector<double> lengths;  // cumulative length at every sample, first 0

  void build() {
    start = {getX ? getX() : 0, getY ? getY() : 0};
    finish = points.empty() ? start : points.back();
    switch (path) {
      case BezierPath::Through: {
        std::vector<BezierPoint> all{start};
        all.insert(all.end(), points.begin(), points.end());
        segments = throughSegments(all);
        break;
      }
      case BezierPath::Quadratic:
        segments = controlSegments(start, points, 1);
        break;
      case BezierPath::Cubic:
        segments = controlSegments(start, points, 2);
        break;
    }
    lengths.assign(1, 0.0);
    for (const Segment& s : segments) {
      BezierPoint prev = s[0];
      for (int k = 1; k <= kSamples; ++k) {
        const BezierPoint q = evaluate(s, static_cast<double>(k) / kSamples);
        lengths.push_back(lengths.back() + std::hypot(q.x - prev.x, q.y - prev.y));
        prev = q;
      }
    }
  }

  // The point at a fraction of the path's length; beyond the ends the end pieces carry on,
  // so an overshooting ease overshoots along the curve.
  BezierPoint at(double ratio) const {
    if (segments.empty() || lengths.back() <= 0) return ratio < 0.5 ? start : finish;
    const double total = lengths.back();
    const double s = ratio * total;
    const std::size_t samples = lengths.size() - 1;
    std::size_t idx;
    double frac;
    if (s <= 0) {
      idx = 0;
      frac = s / std::max(lengths[1], 1e-12);
    } else if (s >= total) {
      idx = samples - 1;
      frac = 1 + (s - total) / std::max(total - lengths[samples - 1], 1e-12);
    } else {
      idx = static_cast<std::size_t>(std::upper_bound(lengths.begin(), lengths.end(), s) -
                                     lengths.begin()) -
            1;
      idx = std::min(idx, samples - 1);
      const double span = lengths[idx + 1] - lengths[idx];
      frac = span > 0 ? (s - lengths[idx]) / span : 0;
    }
    const std::size_t seg = idx / kSamples;
    const double t = (static_cast<double>(idx % kSamples) + frac) / kSamples;
    return evaluate(segments[seg], t);
  }
};

Tween::Tween(const void* target, double duration)
    : target_(target), duration_(std::max(0.0, duration)), ease_(ease::defaultEase()) {}

Tween::~Tween() = default;

void Tween::renew(const void* target, double duration) {
  target_ = target;
  duration_ = std::max(0.0, duration);
  delay_ = 0;
  repeat_ = 0;
  yoyo_ = paused_ = held_ = killed_ = false;
  state_ = State::Waiting;
  owner_ = Owner::None;
  timeline_ = nullptr;
  group_ = nullptr;
  waited_ = runTime_ = 0;
  run_ = 0;
  ease_ = ease::defaultEase();
  onStart_ = onUpdate_ = onComplete_ = nullptr;
  tracks_.clear();  // the memory stays for the next tracks
  curves_.clear();
  busy_ = 0;
  releasePending_ = false;
}

Tween& Tween::prop(Getter get, Setter set, double end) {
  Track track{std::move(get), std::move(set), 0, end};
  if (state_ == State::Running && track.get) track.start = track.get();
  // Most tweens drive one property or a pair (x and y): room for two at once, so a pair takes
  // one allocation rather than two.
  if (tracks_.empty()) tracks_.reserve(2);
  tracks_.push_back(std::move(track));
  return *this;
}

Tween& Tween::bezier(Getter getX, Setter setX, Getter getY, Setter setY,
                     std::vector<BezierPoint> points, BezierPath path) {
  Curve curve;
  curve.getX = std::move(getX);
  curve.setX = std::move(setX);
  curve.getY = std::move(getY);
  curve.setY = std::move(setY);
  curve.points = std::move(points);
  curve.path = path;
  if (state_ == State::Running) curve.build();
  curves_.push_back(std::move(curve));
  return *this;
}

Tween& Tween::ease(Ease curve) {
  ease_ = curve ? std::move(curve) : Ease(ease::linear);
  return *this;
}
Tween& Tween::delay(double seconds) {
  delay_ = std::max(0.0, seconds);
  return *this;
}
Tween& Tween::onStart(Callback fn) {
  onStart_ = std::move(fn);
  return *this;
}
Tween& Tween::onUpdate(Callback fn) {
  onUpdate_ = std::move(fn);
  return *this;
}
Tween& Tween::onComplete(Callback fn) {
  onComplete_ = std::move(fn);
  return *this;
}
Tween& Tween::repeat(int count) {
  repeat_ = count < 0 ? -1 : count;
  return *this;
}
Tween& Tween::yoyo(bool on) {
  yoyo_ = on;
  return *this;
}

void Tween::kill() {
  if (state_ == State::Done) return;
  killed_ = true;
  state_ = State::Done;
  release();
}

void Tween::pause() { paused_ = true; }
void Tween::resume() { paused_ = false; }

void Tween::setDuration(double seconds) { duration_ = std::max(0.0, seconds); }

void Tween::setTime(double seconds) {
  if (state_ == State::Done) return;
  runTime_ = std::clamp(seconds, 0.0, duration_);
  if (state_ == State::Running) {
    ++busy_;
    render();
    if (--busy_ == 0 && releasePending_) release();
  }
}

double Tween::progress() const {
  if (duration_ > 0) return std::min(1.0, runTime_ / duration_);
  return state_ == State::Waiting ? 0.0 : 1.0;
}

double Tween::totalLength() const {
  if (repeat_ < 0) return std::numeric_limits<double>::infinity();
  return delay_ + duration_ * (repeat_ + 1);
}

void Tween::call(const Callback& fn) {
  if (!fn) return;
  // A copy, so the callback may replace or drop itself (or kill its tween) while it runs.
  Callback copy = fn;
  copy();
}

void Tween::begin() {
  for (Track& t : tracks_) t.start = t.get ? t.get() : 0;
  for (Curve& c : curves_) c.build();
  state_ = State::Running;
  call(onStart_);
}

void Tween::render() {
  double ratio = duration_ > 0 ? std::clamp(runTime_ / duration_, 0.0, 1.0) : 1.0;
  if (yoyo_ && (run_ % 2) == 1) ratio = 1 - ratio;
  const double k = ease_ ? ease_(ratio) : ratio;
  for (const Track& t : tracks_)
    if (t.set) t.set(t.start + (t.end - t.start) * k);
  for (const Curve& c : curves_) {
    const BezierPoint p = c.at(k);
    if (c.setX) c.setX(p.x);
    if (c.setY) c.setY(p.y);
  }
}

void Tween::finish() {
  // The last run ends exactly on its end values (its start values when a yoyo ends reversed).
  const bool reversed = yoyo_ && (run_ % 2) == 1;
  for (const Track& t : tracks_)
    if (t.set) t.set(reversed ? t.start : t.end);
  for (const Curve& c : curves_) {
    const BezierPoint p = reversed ? c.start : c.finish;
    if (c.setX) c.setX(p.x);
    if (c.setY) c.setY(p.y);
  }
  state_ = State::Done;
  call(onUpdate_);
  if (!killed_) call(onComplete_);
  release();
}

void Tween::release() {
  if (busy_ > 0) {
    releasePending_ = true;
    return;
  }
  releasePending_ = false;
  // Callbacks often hold the tween (or its owner) itself; dropping them breaks the cycle.
  onStart_ = nullptr;
  onUpdate_ = nullptr;
  onComplete_ = nullptr;
  tracks_.clear();
  curves_.clear();
}

bool Tween::step(double dt) {
  if (state_ == State::Done) return true;
  if (paused_ || held_) return false;
  if (!(dt > 0)) dt = 0;  // also drops NaN
  ++busy_;
  struct Guard {
    Tween& t;
    ~Guard() {
      if (--t.busy_ == 0 && t.releasePending_) t.release();
    }
  } guard{*this};

  double left = dt;
  if (state_ == State::Waiting) {
    const double need = delay_ - waited_;
    if (left + kEps < need) {
      waited_ += left;
      return false;
    }
    left = std::max(0.0, left - need);
    waited_ = delay_;
    begin();
    if (state_ == State::Done) return true;
    if (paused_ || held_) return false;
  }

  runTime_ += left;
  for (;;) {
    if (runTime_ + kEps < duration_) {
      render();
      call(onUpdate_);
      return state_ == State::Done;
    }
    const bool again = (repeat_ < 0 || run_ < repeat_) && duration_ > kEps;
    if (!again) {
      runTime_ = duration_;
      finish();
      return true;
    }
    runTime_ = std::max(0.0, runTime_ - duration_);
    ++run_;
  }
}

// ---------------------------------------------------------------------------------------------

double Timeline::duration() const {
  double end = 0;
  for (const Child& c : children_) end = std::max(end, c.start + c.tween->totalLength());
  return end;
}

double Timeline::labelTime(const std::string& name) const {
  for (const Label& l : labels_)
    if (l.name == name) return l.time;
  return -1;
}

double Timeline::resolve(const Position& position) const {
  if (!position.relative_) return std::max(0.0, position.absolute_);
  const std::string& text = position.text_;
  std::string name = text;
  double offset = 0;
  const std::size_t op = std::min(text.find("+="), text.find("-="));
  if (op != std::string::npos) {
    name = text.substr(0, op);
    try {
      offset = std::stod(text.substr(op + 2));
    } catch (...) {
      offset = 0;
    }
    if (text[op] == '-') offset = -offset;
  } else {
    try {
      std::size_t used = 0;
      const double value = std::stod(text, &used);
      if (used == text.size()) return std::max(0.0, value);
    } catch (...) {
    }
  }
  double base = duration();
  if (!name.empty()) {
    const double at = labelTime(name);
    if (at >= 0) base = at;
  }
  return std::max(0.0, base + offset);
}

void Timeline::insert(const TweenPtr& tween, double start) {
  if (!tween) return;
  tween->owner_ = Tween::Owner::Timeline;
  tween->timeline_ = this;
  tween->held_ = false;
  Child child{tween, start, nextOrder_++};
  auto at = std::upper_bound(
      children_.begin(), children_.end(), child, [](const Child& a, const Child& b) {
        return a.start < b.start || (a.start == b.start && a.order < b.order);
      });
  children_.insert(at, std::move(child));
}

Timeline& Timeline::add(const TweenPtr& tween, const Position& position) {
  if (done_ || !tween || !tween->active()) return *this;
  const double start = resolve(position);
  insert(tween, start);
  return *this;
}

TweenPtr Timeline::to(const void* target, double duration, const Position& position) {
  auto tween = std::make_shared<Tween>(target, duration);
  if (!done_) insert(tween, resolve(position));
  return tween;
}

Timeline& Timeline::call(std::function<void()> fn, const Position& position) {
  auto tween = std::make_shared<Tween>(nullptr, 0.0);
  tween->onComplete(std::move(fn));
  if (!done_) insert(tween, resolve(position));
  return *this;
}

Timeline& Timeline::addLabel(const std::string& name, const Position& position) {
  const double at = resolve(position);
  for (Label& l : labels_) {
    if (l.name == name) {
      l.time = at;
      return *this;
    }
  }
  labels_.push_back({name, at});
  return *this;
}

Timeline& Timeline::onComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}

void Timeline::play() { paused_ = false; }
void Timeline::pause() { paused_ = true; }

void Timeline::kill() {
  if (done_) return;
  done_ = true;
  release();
}

void Timeline::release() {
  // Children still alive are killed with the timeline; stepping works on a copy, so clearing
  // here is safe inside a child's callback.
  std::vector<Child> children;
  children.swap(children_);
  for (Child& c : children)
    if (c.tween->timeline_ == this) c.tween->kill();
  onComplete_ = nullptr;
}

bool Timeline::step(double dt) {
  if (done_) return true;
  if (paused_ || held_) return false;
  if (!(dt > 0)) dt = 0;
  const double before = time_;
  time_ += dt;
  const std::vector<Child> children = children_;  // callbacks may add, kill or clear
  for (const Child& c : children) {
    if (done_) return true;
    Tween& t = *c.tween;
    if (t.timeline_ != this || !t.active()) continue;
    const double localNow = time_ - c.start;
    if (localNow < -kEps) continue;
    const double childDt = std::max(0.0, localNow - std::max(0.0, before - c.start));
    t.step(childDt);
  }
  if (done_) return true;
  if (time_ + kEps < duration()) return false;
  for (const Child& c : children_)
    if (c.tween->timeline_ == this && c.tween->active()) return false;
  done_ = true;
  std::function<void()> fn = std::move(onComplete_);
  onComplete_ = nullptr;
  if (fn) fn();
  release();
  return true;
}

void Timeline::killTweensOf(const void* target) {
  for (const Child& c : children_)
    if (c.tween->target_ == target && c.tween->timeline_ == this) c.tween->kill();
}

bool Timeline::hasTweensOf(const void* target) const {
  if (done_) return false;
  for (const Child& c : children_)
    if (c.tween->target_ == target && c.tween->timeline_ == this && c.tween->active()) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------

TweenEngine::~TweenEngine() {
  for (TweenGroup* g : groups_) g->engine_ = nullptr;
}

TweenPtr TweenEngine::to(const void* target, double duration) {
  auto tween = std::make_shared<Tween>(target, duration);
  adopt(tween);
  return tween;
}

TweenPtr TweenEngine::delayedCall(double delay, std::function<void()> fn, const void* target) {
  auto tween = std::make_shared<Tween>(target, 0.0);
  tween->delay(delay).onComplete(std::move(fn));
  adopt(tween);
  return tween;
}

TimelinePtr TweenEngine::timeline() { return addTimeline(nullptr); }

TimelinePtr TweenEngine::addTimeline(const TweenGroup* group) {
  auto line = std::make_shared<Timeline>();
  line->group_ = group;
  line->held_ = pausedAll_;
  timelines_.push_back(line);
  return line;
}

void TweenEngine::adopt(const TweenPtr& tween, const TweenGroup* group) {
  tween->owner_ = Tween::Owner::Engine;
  tween->timeline_ = nullptr;
  tween->group_ = group;
  tween->held_ = pausedAll_;
  tweens_.push_back(tween);
}

void TweenEngine::killGroup(const TweenGroup* group) {
  // Copies: a kill releases callbacks, whose captures may end more of the group.
  const std::vector<TweenPtr> tweens = tweens_;
  for (const TweenPtr& t : tweens) {
    if (t->group_ != group) continue;
    t->group_ = nullptr;
    if (t->owner_ == Tween::Owner::Engine) t->kill();
  }
  const std::vector<TimelinePtr> lines = timelines_;
  for (const TimelinePtr& l : lines) {
    if (l->group_ != group) continue;
    l->group_ = nullptr;
    l->kill();
  }
}

void TweenEngine::killTweensOf(const void* target) {
  if (!target) return;  // a null target would mean every untargeted delayed call
  for (const TweenPtr& t : tweens_)
    if (t->owner_ == Tween::Owner::Engine && t->target_ == target) t->kill();
  for (const TimelinePtr& l : timelines_) l->killTweensOf(target);
}

bool TweenEngine::isTweening(const void* target) const {
  if (!target) return false;
  for (const TweenPtr& t : tweens_)
    if (t->owner_ == Tween::Owner::Engine && t->target_ == target && t->active()) return true;
  for (const TimelinePtr& l : timelines_)
    if (l->hasTweensOf(target)) return true;
  return false;
}

void TweenEngine::hold(bool held) {
  for (const TweenPtr& t : tweens_)
    if (t->owner_ == Tween::Owner::Engine) t->held_ = held;
  for (const TimelinePtr& l : timelines_) l->held_ = held;
  pausedAll_ = held;
  trace::emit("tweens", {{"action", held ? "pause" : "resume"}});
}

void TweenEngine::pauseAll() { hold(true); }
void TweenEngine::resumeAll() { hold(false); }

void TweenEngine::killAll() {
  std::vector<TweenPtr> tweens;
  std::vector<TimelinePtr> lines;
  tweens.swap(tweens_);
  lines.swap(timelines_);
  for (const TweenPtr& t : tweens)
    if (t->owner_ == Tween::Owner::Engine) t->kill();
  for (const TimelinePtr& l : lines) l->kill();
  pausedAll_ = false;
  trace::emit("tweens", {{"action", "kill"}});
}

void TweenEngine::advance(double dt) {
  if (depth_ > 0) return;  // a callback advancing its own engine would run tweens twice
  if (!(dt > 0)) dt = 0;
  time_ += dt;
  ++depth_;
  // Copies: callbacks may add, kill or clear; tweens made now start on the next advance.
  stepping_.assign(tweens_.begin(), tweens_.end());
  for (const TweenPtr& t : stepping_)
    if (t->owner_ == Tween::Owner::Engine && t->active()) t->step(dt);
  steppingLines_.assign(timelines_.begin(), timelines_.end());
  for (const TimelinePtr& l : steppingLines_)
    if (l->active()) l->step(dt);
  --depth_;
  std::erase_if(
      tweens_, [](const TweenPtr& t) { return t->owner_ != Tween::Owner::Engine || !t->active(); });
  std::erase_if(timelines_, [](const TimelinePtr& l) { return !l->active(); });
  // The copies let go last, as they held on while the callbacks ran.
  steppingLines_.clear();
  stepping_.clear();
}

std::size_t TweenEngine::count() const {
  std::size_t n = 0;
  for (const TweenPtr& t : tweens_)
    if (t->owner_ == Tween::Owner::Engine && t->active()) ++n;
  for (const TimelinePtr& l : timelines_)
    if (l->active()) ++n;
  return n;
}

TweenEngine& tweens() {
  static TweenEngine engine;
  return engine;
}

// ---------------------------------------------------------------------------------------------

TweenGroup::TweenGroup(TweenEngine& engine) : engine_(&engine) { engine.groups_.push_back(this); }

TweenGroup::~TweenGroup() {
  if (!engine_) return;
  engine_->killGroup(this);
  std::erase(engine_->groups_, this);
}

TweenPtr TweenGroup::to(const void* target, double duration) {
  auto tween = std::make_shared<Tween>(target, duration);
  if (engine_) engine_->adopt(tween, this);
  return tween;
}

TweenPtr TweenGroup::again(TweenPtr ended, const void* target, double duration) {
  const bool reusable = ended && engine_ && ended.use_count() == 1 && !ended->active() &&
                        ended->group_ == this && ended->owner_ != Tween::Owner::Timeline &&
                        ended->busy_ == 0;
  if (!reusable) return to(target, duration);
  ended->renew(target, duration);
  engine_->adopt(ended, this);
  return ended;
}

TweenPtr TweenGroup::delayedCall(double delay, std::function<void()> fn, const void* target) {
  auto tween = std::make_shared<Tween>(target, 0.0);
  tween->delay(delay).onComplete(std::move(fn));
  if (engine_) engine_->adopt(tween, this);
  return tween;
}

TimelinePtr TweenGroup::timeline() {
  return engine_ ? engine_->addTimeline(this) : std::make_shared<Timeline>();
}

void TweenGroup::killTweensOf(const void* target) {
  if (!engine_ || !target) return;
  // Copies: a kill releases callbacks, whose captures may make or end tweens.
  const std::vector<TweenPtr> tweens = engine_->tweens_;
  for (const TweenPtr& t : tweens)
    if (t->group_ == this && t->owner_ == Tween::Owner::Engine && t->target_ == target) t->kill();
  const std::vector<TimelinePtr> lines = engine_->timelines_;
  for (const TimelinePtr& l : lines)
    if (l->group_ == this) l->killTweensOf(target);
}

bool TweenGroup::isTweening(const void* target) const {
  if (!engine_ || !target) return false;
  for (const TweenPtr& t : engine_->tweens_)
    if (t->group_ == this && t->owner_ == Tween::Owner::Engine && t->target_ == target &&
        t->active())
      return true;
  for (const TimelinePtr& l : engine_->timelines_)
    if (l->group_ == this && l->hasTweensOf(target)) return true;
  return false;
}

void TweenGroup::clear() {
  if (engine_) engine_->killGroup(this);
}

std::size_t TweenGroup::count() const {
  if (!engine_) return 0;
  std::size_t n = 0;
  for (const TweenPtr& t : engine_->tweens_)
    if (t->group_ == this && t->owner_ == Tween::Owner::Engine && t->active()) ++n;
  for (const TimelinePtr& l : engine_->timelines_)
    if (l->group_ == this && l->active()) ++n;
  return n;
}

}  // namespace eng
