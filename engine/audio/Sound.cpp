#include "engine/audio/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace eng::audio {

struct ChunkFree {
  void operator()(Mix_Chunk* c) const {
    if (c) Mix_FreeChunk(c);
  }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

struct Sound::Data {
  ChunkPtr chunk;
};

struct Channel::Play {
  std::string soundName;
  std::shared_ptr<Sound::Data> data;  // the decoded samples stay while the play may run
  ChunkPtr view;                      // the part from the start time on, when not 0
  int mixChannel = -1;
  double volume = 1;
  double panning = 0;
  double startMs = 0;
  double lengthMs = 0;
  double bytesPerMs = 0;
  // Written by the audio thread.
  std::atomic<std::uint64_t> bytesMixed{0};
  std::atomic<bool> done{false};
};

namespace {

// The play that owns each mixing channel; only the application thread touches this list.
// At exit every channel is halted before the plays are freed, since the audio thread still
// counts into them while they run.
struct Slots {
  std::vector<std::shared_ptr<Channel::Play>> list;
  ~Slots() {
    if (Mixer::instance().available()) Mix_HaltChannel(-1);
  }
};

std::vector<std::shared_ptr<Channel::Play>>& slots() {
  static Slots s;
  return s.list;
}

void SDLCALL countMixed(int, void*, int len, void* udata) {
  static_cast<Channel::Play*>(udata)->bytesMixed.fetch_add(static_cast<std::uint64_t>(len));
}

void SDLCALL playEnded(int, void* udata) { static_cast<Channel::Play*>(udata)->done = true; }

bool owns(const Channel::Play& p) {
  auto& s = slots();
  return p.mixChannel >= 0 && static_cast<std::size_t>(p.mixChannel) < s.size() &&
         s[static_cast<std::size_t>(p.mixChannel)].get() == &p && !p.done;
}

int mixVolume(double v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME));
}

void applyPanning(int channel, double pan) {
  const double left = pan > 0 ? 1 - pan : 1;
  const double right = pan < 0 ? 1 + pan : 1;
  Mix_SetPanning(channel, static_cast<Uint8>(std::lround(left * 255)),
                 static_cast<Uint8>(std::lround(right * 255)));
}

}  // namespace

std::shared_ptr<Sound> Sound::fromData(std::string name, SoundKind kind,
                                       std::span<const std::uint8_t> encoded) {
  std::shared_ptr<Sound> sound(new Sound());
  sound->name_ = std::move(name);
  sound->kind_ = kind;
  sound->data_ = std::make_shared<Data>();
  if (!Mixer::instance().open()) return sound;  // silent, but it plays (and is traced)
  SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    eng::log::warn("audio: cannot decode sound '" + sound->name_ + "': " + Mix_GetError());
    return nullptr;
  }
  sound->data_->chunk.reset(chunk);
  return sound;
}

Sound::~Sound() = default;

double Sound::lengthMs() const {
  if (!data_->chunk) return 0;
  const auto& f = Mixer::instance().format();
  return static_cast<double>(data_->chunk->alen) / f.bytesPerFrame / f.frequency * 1000.0;
}

std::shared_ptr<Channel> Sound::play(double startMs, int loops, double volume, double panning) {
  eng::trace::emit("sound",
                   {{"name", name_}, {"type", kind_ == SoundKind::Music ? "music" : "effect"}});
  auto p = std::make_shared<Channel::Play>();
  p->soundName = name_;
  p->data = data_;
  p->volume = std::clamp(volume, 0.0, 1.0);
  p->panning = std::clamp(panning, -1.0, 1.0);
  p->startMs = std::max(0.0, startMs);
  p->lengthMs = lengthMs();
  p->done = true;
  Mixer& mixer = Mixer::instance();
  if (!data_->chunk || !mixer.available() || p->startMs >= p->lengthMs)
    return std::make_shared<Channel>(p);

  const auto& f = mixer.format();
  p->bytesPerMs = static_cast<double>(f.bytesPerFrame) * f.frequency / 1000.0;
  Mix_Chunk* source = data_->chunk.get();
  if (p->startMs > 0) {
    const Uint32 skip = static_cast<Uint32>(p->startMs * f.frequency / 1000.0) *
                        static_cast<Uint32>(f.bytesPerFrame);
    p->view.reset(Mix_QuickLoad_RAW(source->abuf + skip, source->alen - skip));
    if (!p->view) return std::make_shared<Channel>(p);
    source = p->view.get();
  }
  const int ch = mixer.freeChannel();
  if (ch < 0) return std::make_shared<Channel>(p);
  auto& s = slots();
  if (s.size() <= static_cast<std::size_t>(ch)) s.resize(static_cast<std::size_t>(ch) + 1);
  s[static_cast<std::size_t>(ch)] = p;  // the previous owner has ended: its effects are gone
  p->mixChannel = ch;
  p->done = false;
  Mix_Volume(ch, mixVolume(p->volume));
  if (p->panning != 0) applyPanning(ch, p->panning);
  Mix_RegisterEffect(ch, countMixed, playEnded, p.get());
  if (Mix_PlayChannel(ch, source, std::max(loops, 1) - 1) < 0) {
    Mix_UnregisterAllEffects(ch);
    p->done = true;
  }
  return std::make_shared<Channel>(p);
}

Channel::Channel(std::shared_ptr<Play> play) : play_(std::move(play)) {}
Channel::~Channel() = default;

std::shared_ptr<Channel> Channel::idle() {
  auto p = std::make_shared<Play>();
  p->done = true;
  return std::make_shared<Channel>(p);
}

double Channel::volume() const { return play_->volume; }

void Channel::setVolume(double volume) {
  play_->volume = std::clamp(volume, 0.0, 1.0);
  if (owns(*play_)) Mix_Volume(play_->mixChannel, mixVolume(play_->volume));
}

double Channel::panning() const { return play_->panning; }

void Channel::setPanning(double panning) {
  play_->panning = std::clamp(panning, -1.0, 1.0);
  if (owns(*play_)) applyPanning(play_->mixChannel, play_->panning);
}

void Channel::stop() {
  if (owns(*play_)) Mix_HaltChannel(play_->mixChannel);
  play_->done = true;
}

bool Channel::playing() const { return owns(*play_); }

double Channel::position() const {
  const Play& p = *play_;
  if (p.bytesPerMs <= 0 || p.lengthMs <= 0) return p.startMs;
  const double played = static_cast<double>(p.bytesMixed.load()) / p.bytesPerMs;
  const double span = p.lengthMs - p.startMs;
  return p.startMs + (span > 0 ? std::fmod(played, span) : 0);
}

const std::string& Channel::soundName() const { return play_->soundName; }

}  // namespace eng::audio
