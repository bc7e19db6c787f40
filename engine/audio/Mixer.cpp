#include "engine/audio/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/core/Log.h"

namespace eng::audio {

Mixer& Mixer::instance() {
  static Mixer mixer;
  return mixer;
}

bool Mixer::open() {
  if (tried_) return open_;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    eng::log::warn(std::string("audio: no sound device (") + SDL_GetError() +
                   "); playing silently");
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    eng::log::warn(std::string("audio: no sound device (") + Mix_GetError() +
                   "); playing silently");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int frequency = 0, channels = 0;
  Uint16 sampleFormat = 0;
  Mix_QuerySpec(&frequency, &sampleFormat, &channels);
  format_.frequency = frequency;
  format_.channels = channels;
  format_.bytesPerFrame = channels * static_cast<int>(SDL_AUDIO_BITSIZE(sampleFormat) / 8);
  channelCount_ = Mix_AllocateChannels(32);
  open_ = true;
  // The device closes before SDL does.
  if (Application* app = Application::current())
    app->addShutdownHook([] { Mixer::instance().shutdown(); });
  return true;
}

void Mixer::shutdown() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  open_ = false;
  tried_ = false;
  channelCount_ = 0;
}

int Mixer::freeChannel() {
  if (!open_) return -1;
  for (int i = 0; i < channelCount_; ++i) {
    if (!Mix_Playing(i)) {
      Mix_UnregisterAllEffects(i);
      return i;
    }
  }
  // Every channel busy: grow, so overlapping effects never cut each other off.
  const int first = channelCount_;
  channelCount_ = Mix_AllocateChannels(channelCount_ * 2);
  if (channelCount_ <= first) return -1;
  Mix_UnregisterAllEffects(first);
  return first;
}

}  // namespace eng::audio
