#include "engine/app/RendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"

#if defined(__linux__)
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#endif

namespace eng {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
// How long the child that asks OpenGL may take: a driver that hangs longer is not used.
constexpr int kProbeMs = 5000;

// The first driver SDL_CreateRenderer would pick for an accelerated renderer.
std::string acceleratedDriver() {
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
        info.name)
      return info.name;
  }
  return "";
}

bool usesOpenGl(const std::string& driver) { return driver.rfind("opengl", 0) == 0; }

bool driverNamed() {
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return named && *named;
}

// What a child process found out about OpenGL.
struct Probe {
  enum class Outcome : std::uint8_t { NotAsked, Answered, NoAnswer } outcome = Outcome::NotAsked;
  std::string glRenderer;
};

#if defined(__linux__)
// Whether this process runs a single thread: only then may a child forked from it go on to
// start SDL (another thread may hold a lock the child would wait for forever).
bool singleThreaded() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) {
      const std::size_t digit = line.find_first_not_of(" \t", 8);
      return digit != std::string::npos && digit == line.find_last_not_of(" \t") &&
             line[digit] == '1';
    }
  return false;
}

// Asks OpenGL in a child process, which starts SDL's video of its own (this process has not
// yet), so that whatever OpenGL loads stays in the child.
Probe probeApart() {
  if (!singleThreaded()) return {};
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return {};
  }
  if (child == 0) {
    ::close(ends[0]);
    std::string name = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? openGlRenderer() : "";
    name += '\n';  // an answer, even an empty one
    for (std::size_t done = 0; done < name.size();) {
      const ssize_t n = ::write(ends[1], name.data() + done, name.size() - done);
      if (n <= 0) break;
      done += std::size_t(n);
    }
    // Nothing of this process's own ends runs in the child.
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string answer;
  const Uint64 until = SDL_GetTicks64() + kProbeMs;
  bool complete = false;
  while (!complete) {
    const Sint64 left = Sint64(until) - Sint64(SDL_GetTicks64());
    pollfd in{ends[0], POLLIN, 0};
    if (left <= 0 || ::poll(&in, 1, int(left)) <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    answer.append(buffer, std::size_t(n));
    complete = answer.find('\n') != std::string::npos;
  }
  ::close(ends[0]);
  if (!complete) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!complete) return {Probe::Outcome::NoAnswer, ""};
  answer.resize(answer.find('\n'));
  return {Probe::Outcome::Answered, answer};
}
#else
Probe probeApart() { return {}; }
#endif

}  // namespace

// Made on a window of its own, so the game's window never becomes an OpenGL one when the answer
// is a software rasteriser.
std::string openGlRenderer() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return "";
  std::string name;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      if (const unsigned char* s = get(kGlRenderer)) name = reinterpret_cast<const char*>(s);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return name;
}

bool softwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* name : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader",
                           "lavapipe", "microsoft basic render", "apple software renderer"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

RendererChoice settleRendererChoice(RendererChoice choice) {
  if (choice != RendererChoice::Automatic || driverNamed()) return choice;
  if (!usesOpenGl(acceleratedDriver())) return RendererChoice::Gpu;
  const Probe probe = probeApart();
  switch (probe.outcome) {
    case Probe::Outcome::NotAsked:
      return RendererChoice::Automatic;
    case Probe::Outcome::NoAnswer:
      log::warn("renderer: OpenGL gave no answer within " + std::to_string(kProbeMs / 1000) +
                " s; SDL's software renderer draws instead");
      return RendererChoice::Software;
    case Probe::Outcome::Answered:
      break;
  }
  if (!softwareRasteriser(probe.glRenderer)) return RendererChoice::Gpu;
  log::info("renderer: OpenGL runs on " + probe.glRenderer +
            "; SDL's software renderer draws instead");
  return RendererChoice::Software;
}

SDL_Renderer* createRenderer(SDL_Window* window, RendererChoice choice) {
  constexpr Uint32 kTargets = SDL_RENDERER_TARGETTEXTURE;
  bool accelerated = choice != RendererChoice::Software;
  if (choice == RendererChoice::Automatic && !driverNamed()) {
    const std::string driver = acceleratedDriver();
    if (usesOpenGl(driver)) {
      const std::string gl = openGlRenderer();
      if (softwareRasteriser(gl)) {
        log::info("renderer: OpenGL runs on " + gl + "; SDL's software renderer draws instead");
        accelerated = false;
      }
    }
  }
  SDL_Renderer* renderer =
      accelerated ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | kTargets) : nullptr;
  if (!renderer) {
    // The window's pixels go to the screen as they are, not through an OpenGL texture (the
    // environment's SDL_FRAMEBUFFER_ACCELERATION still wins).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | kTargets);
  }
  return renderer;
}

}  // namespace eng
