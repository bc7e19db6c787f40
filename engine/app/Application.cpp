#include "engine/app/Application.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/anim/Tween.h"
#include "engine/app/KeyMapping.h"
#include "engine/app/RendererChoice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Trace.h"
#include "engine/display/KeyboardEvent.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderDevice.h"
#include "engine/store/LocalStore.h"
#include "engine/text/TextField.h"
#include "engine/time/Clock.h"
#include "engine/time/Timer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {
namespace {

Application* g_current = nullptr;

constexpr double kVirtualFrame = 1.0 / 60.0;
// How long the start waits for the window manager's frame, and how long the frames still look
// for it afterwards (a frame known late fits the window then).
constexpr Uint64 kFrameWaitMs = 200;
constexpr double kFrameLateSeconds = 3;
// The smallest window the player can drag it to (its controls stay large enough to touch).
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 180;
// Real time the headless run waits, per advance, for answers of requests in flight, so a
// backend answer arrives within the frames that were asked for (virtual time stands still).
[[maybe_unused]] constexpr double kNetworkSettleSeconds = 10.0;
// Heap blocks from this size on get a memory mapping of their own (glibc's first threshold,
// kept: the memory run of the page switch benchmark peaks about 4 MiB lower than at 256 KiB
// and 7 MiB lower than at 1 MiB, at the same frame times).
[[maybe_unused]] constexpr int kOwnMappingBytes = 128 << 10;

bool hasScheme(const std::string& url, const char* scheme) {
  const std::size_t n = std::char_traits<char>::length(scheme);
  if (url.size() <= n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

// Whether SDL found a display to show a window on. Without one (neither DISPLAY nor
// WAYLAND_DISPLAY), SDL 2.26 falls back to its offscreen or dummy driver unasked, and a window
// would "open" where nobody sees it; those drivers count only when asked for by name
// (SDL_VIDEODRIVER, as tests and QA runs do).
bool hasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked != nullptr && *asked != '\0';
}

// Without a driver named, SDL tries the drivers of real displays and then falls back to its
// offscreen and dummy ones: names only the former for it, leaving Wayland out where no Wayland
// session can be (its library would complain on the terminal before SDL gives up on it).
void chooseRealVideoDrivers() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked != nullptr && *asked != '\0') return;
  const bool waylandPossible =
      SDL_getenv("WAYLAND_DISPLAY") != nullptr || SDL_getenv("XDG_RUNTIME_DIR") != nullptr;
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !waylandPossible) continue;
    list += (list.empty() ? "" : ",") + name;
  }
  if (!list.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
}

// The address without its query and fragment, for log lines.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace

Application::Application(int argc, const char* const* argv)
    : Application(parseOptions(argc, argv)) {}

Application::Application(AppOptions options)
    : options_(std::move(options)), mouse_([this](TouchPhase phase, float x, float y) {
        if (stage_) stage_->processTouch(0, phase, x, y);
      }) {
  if (g_current) {
    error_ = "only one application can run at a time";
    return;
  }
  g_current = this;
  if (!start() && error_.empty()) error_ = "start-up failed";
}

Application::~Application() {
  shutdown();
  if (g_current == this) g_current = nullptr;
}

Application* Application::current() { return g_current; }

bool Application::start() {
  if (!options_.ok()) {
    error_ = options_.error;
    return false;
  }
  if (options_.seed) Random::app().seed(*options_.seed);
#if defined(__GLIBC__)
  // Pictures are large blocks that come and go with pages: each gets a mapping of its own that
  // goes back to the system when it is freed. Left to itself, glibc raises this threshold to
  // the largest block freed so far, and later pictures leave holes in the heap that it keeps.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif

  if (options_.headless) {
    // The environment still wins (SDL_VIDEODRIVER=offscreen gives an OpenGL renderer).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  // Ctrl-C ends a driver run at once instead of waiting for its next input line.
  if (options_.driver) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!options_.headless) chooseRealVideoDrivers();
  // Before SDL opens the display: asking what OpenGL runs on happens in a child process then.
  const RendererChoice renderer = settleRendererChoice(options_.renderer);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error_ = options_.headless || SDL_getenv("SDL_VIDEODRIVER") != nullptr
                 ? std::string("SDL cannot start its video: ") + SDL_GetError()
                 : std::string("no display to open a window on (") + SDL_GetError() +
                       "): run with --headless to play without a window";
    return false;
  }
  sdlStarted_ = true;
  if (!options_.headless && !hasDisplay()) {
    error_ =
        "no display to open a window on (DISPLAY and WAYLAND_DISPLAY lead to none): run with "
        "--headless to play without a window";
    return false;
  }

  // Created hidden: a visible window is shown once it fits the desktop.
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
#ifdef __EMSCRIPTEN__
  // A page's canvas has the stage's size in pixels; the page scales it to the tab.
  flags = SDL_WINDOW_HIDDEN;
  const bool desktopWindow = false;
#else
  const bool desktopWindow = !options_.headless;
#endif
  Size size{options_.width, options_.height};
  if (desktopWindow) {
    flags |= SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    fullscreen_ = options_.fullscreen;
    // The frame is unknown until the window shows; the desktop's room is known already.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
      size = fitWindowSize(size, {usable.w, usable.h});
  }
  window_ = SDL_CreateWindow("Pairora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, flags);
  if (!window_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  renderer_ = createRenderer(window_, renderer);
  if (!renderer_) {
    error_ = std::string("no renderer: ") + SDL_GetError();
    return false;
  }
  render::attach(renderer_);
  // Shown only now: making the renderer may recreate the window (for OpenGL), which would
  // undo its placement.
  if (desktopWindow) {
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    SDL_ShowWindow(window_);
    if (!fullscreen_) {
      // A window manager tells the size of its frame a moment after the window shows.
      const Uint64 until = SDL_GetTicks64() + kFrameWaitMs;
      while (!frameBorders() && SDL_GetTicks64() < until) {
        SDL_PumpEvents();
        SDL_Delay(5);
      }
      fitWindowToDesktop();
      frameFitPending_ = !frameBorders();
    }
  }
  // The start's own showing and sizing say nothing about the player: the window starts shown.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_WINDOWEVENT);

  int w = options_.width, h = options_.height;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    w = options_.width, h = options_.height;
  }
  stage_ = std::make_shared<Stage>(w, h);
  letterbox_ = eng::letterbox({w, h}, {w, h});
  painter_ = std::make_unique<Painter>();
  TextField::installButtonLabels();

  if (options_.driver) {
    trace::setEnabled(true);
    trace::setClock([this] { return time_; });
  }
  log::info("started: " + osName() + ", renderer " + rendererDescription() + ", " +
            std::to_string(w) + "x" + std::to_string(h) + (options_.headless ? ", headless" : ""));
  return true;
}

bool Application::setWindowIcon(const std::vector<std::uint8_t>& picture) {
  if (!window_ || picture.empty()) return false;
  SDL_Surface* icon =
      IMG_Load_RW(SDL_RWFromConstMem(picture.data(), static_cast<int>(picture.size())), 1);
  if (!icon) {
    log::warn(std::string("window icon not shown: ") + IMG_GetError());
    return false;
  }
  if (!options_.headless) SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
  return true;
}

void Application::shutdown() {
  for (auto it = shutdownHooks_.rbegin(); it != shutdownHooks_.rend(); ++it) {
    if (*it) (*it)();
  }
  shutdownHooks_.clear();
  LocalStore::flushAll();
  if (stage_) {
    stage_->dispose();
    stage_.reset();
  }
  painter_.reset();
  if (renderer_) {
    render::detach();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (options_.driver) {
    trace::setClock(nullptr);
    trace::setEnabled(false);
  }
  if (sdlStarted_) {
    SDL_Quit();
    sdlStarted_ = false;
  }
}

void Application::addShutdownHook(std::function<void()> hook) {
  shutdownHooks_.push_back(std::move(hook));
}

Painter& Application::painter() { return *painter_; }

// --- frames ---------------------------------------------------------------------------------

int Application::run() {
  if (!ok()) {
    log::error(error_);
    return 2;
  }
#ifdef __EMSCRIPTEN__
  return runInBrowser();
#endif
  if (options_.driver) return runDriver();

  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
  double last = now();
  double due = last;  // when the next frame should start
  while (!quitting_) {
    const double begin = now();
    const double dt = frames_ > 0 ? begin - last : 1.0 / frameRate_;
    last = begin;
    // What a frame lets out (a touch handler that throws) is logged and the game goes on; a
    // request's or a timer's own failure ends only that callback (SafeCall.h). The driver's
    // frames are not caught here: the command answers "the command failed" instead.
    safeCall("a frame", [&] { runFrame(options_.headless ? kVirtualFrame : dt); });
    // Frames start on a steady grid of the frame rate; a frame that ran late restarts the grid
    // instead of hurrying to catch up.
    const double period = options_.headless ? kVirtualFrame : 1.0 / frameRate_;
    due += period;
    const double t = now();
    if (due < t - period) due = t;
    if (due > t) SDL_Delay(static_cast<Uint32>((due - t) * 1000.0));
  }
  return exitCode_;
}

void Application::advanceFrames(long long n) {
  if (!options_.headless || !ok()) return;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // A page cannot wait inside a call: its driver waits for the answers between frames.
#ifdef __EMSCRIPTEN__
  double settleLeft = 0;
#else
  double settleLeft = kNetworkSettleSeconds;
#endif
  for (long long i = 0; i < n && !quitting_; ++i) {
    if (settleLeft > 0 && http().inFlight() > 0) {
      const Uint64 t0 = SDL_GetPerformanceCounter();
      http().pollUntil([] { return http().inFlight() == 0; }, settleLeft);
      settleLeft -= static_cast<double>(SDL_GetPerformanceCounter() - t0) / freq;
    }
    runFrame(kVirtualFrame);
  }
}

void Application::runFrames(long long n) {
  if (options_.headless || !ok()) return;
  for (long long i = 0; i < n && !quitting_; ++i) runFrame(kVirtualFrame);
}

void Application::runFrame(double dt) {
  inFrame_ = true;
  struct EndOfFrame {
    bool& inFrame;
    ~EndOfFrame() { inFrame = false; }
  } endOfFrame{inFrame_};
  pumpEvents();
  mouse_.endOfFrameInput();
  ++frames_;
  // The virtual clock counts whole frames, so it never drifts from frames / 60.
  time_ = options_.headless ? static_cast<double>(frames_) * kVirtualFrame : time_ + dt;
  advanceClock(dt);
  timers().advance(dt);
  tweens().advance(dt);
  stage_->advanceTime(dt);
  http().poll();
  // A window nobody can see is not drawn.
  if (!options_.headless && windowState_.visible()) renderFrame();
}

void Application::drawStage() {
  const Letterbox& box = letterbox_;
  if (box.scale == 1 && box.x == 0 && box.y == 0) {
    painter_->renderFrame(*stage_, stage_->color());
    return;
  }
  const Rect clip(box.x, box.y, std::round(box.width), std::round(box.height));
  painter_->renderFrame(*stage_, stage_->color(), Matrix(box.scale, 0, 0, box.scale, box.x, box.y),
                        clip);
}

void Application::renderFrame() {
  if (!ok()) return;
  drawStage();
  painter_->present();
  ++framesDrawn_;
}

void Application::quit(int exitCode) {
  if (!quitting_) exitCode_ = exitCode;
  quitting_ = true;
}

// --- input ----------------------------------------------------------------------------------

void Application::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  if (frameFitPending_ && (time_ > kFrameLateSeconds || fullscreen_)) frameFitPending_ = false;
  if (frameFitPending_ && frameBorders()) {
    frameFitPending_ = false;
    fitWindowToDesktop();
  }
}

bool Application::pressKey(std::uint32_t keyCode, std::uint32_t charCode) {
  const bool consumed = stage_->processKey(keyCode, charCode, true);
  stage_->processKey(keyCode, charCode, false);
  if (!consumed && keyCode == key::BACK) quit(0);
  return consumed;
}

void Application::handleEvent(const SDL_Event& e) {
  // Window pixels to drawable pixels (they differ on high-density displays), then to the stage
  // through the letterbox.
  auto toStage = [this](int x, int y) {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    const float px =
        static_cast<float>(x) * static_cast<float>(dw) / static_cast<float>(std::max(1, ww));
    const float py =
        static_cast<float>(y) * static_cast<float>(dh) / static_cast<float>(std::max(1, wh));
    return Point(letterbox_.toStageX(px), letterbox_.toStageY(py));
  };
  switch (e.type) {
    case SDL_QUIT:
      quit(0);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        const Point p = toStage(e.button.x, e.button.y);
        mouse_.buttonDown(p.x, p.y);
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouse_.down()) {
        const Point p = toStage(e.motion.x, e.motion.y);
        mouse_.motion(p.x, p.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        const Point p = toStage(e.button.x, e.button.y);
        mouse_.buttonUp(p.x, p.y);
      }
      break;
    case SDL_KEYDOWN: {
      if (e.key.repeat) break;  // a held key is one press
      const std::uint32_t code = keyCodeFromSdl(e.key.keysym.sym);
      const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      // The window's own shortcut: the game never hears it.
      if (!options_.headless && isFullscreenShortcut(code, (e.key.keysym.mod & KMOD_ALT) != 0)) {
        setFullscreen(!fullscreen_);
        break;
      }
      const bool consumed =
          stage_->processKey(code, charCodeFromSdl(e.key.keysym.sym, shift), true);
      if (!consumed && code == key::BACK) quit(0);
      break;
    }
    case SDL_KEYUP: {
      const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      if (!options_.headless && isFullscreenShortcut(keyCodeFromSdl(e.key.keysym.sym),
                                                     (e.key.keysym.mod & KMOD_ALT) != 0))
        break;
      stage_->processKey(keyCodeFromSdl(e.key.keysym.sym), charCodeFromSdl(e.key.keysym.sym, shift),
                         false);
      break;
    }
    case SDL_WINDOWEVENT:
      if (options_.headless) break;  // a hidden window's focus means nothing
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
          windowState_.apply(WindowState::Change::Shown);
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          windowState_.apply(WindowState::Change::Hidden);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          windowState_.apply(WindowState::Change::FocusLost);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          windowState_.apply(WindowState::Change::FocusGained);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          windowState_.apply(WindowState::Change::Minimized);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          windowState_.apply(WindowState::Change::Restored);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          updateLetterbox();
          if (painter_) painter_->redrawAll();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // What the window showed may be gone (it was covered): the next frame shows it all.
          if (painter_) painter_->redrawAll();
          break;
        default:
          break;
      }
      setActive(windowState_.active());
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      windowState_.apply(WindowState::Change::EnteredBackground);
      setActive(windowState_.active());
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      windowState_.apply(WindowState::Change::EnteredForeground);
      setActive(windowState_.active());
      break;
    default:
      break;
  }
}

void Application::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (!active) {
    // A press held while the window went away must not trigger anything later.
    mouse_.cancel();
    stage_->cancelTouches();
  }
  Event event(active ? ACTIVATE : DEACTIVATE);
  dispatchEvent(event);
}

// --- the window -----------------------------------------------------------------------------

std::optional<FrameBorders> Application::frameBorders() const {
  FrameBorders f;
  if (!window_ || SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0)
    return std::nullopt;
  if (f.top == 0 && f.left == 0 && f.bottom == 0 && f.right == 0) return std::nullopt;
  return f;
}

void Application::fitWindowToDesktop() {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  // Known once the window shows under a window manager; none without one.
  const FrameBorders frame = frameBorders().value_or(FrameBorders{});
  const Size size = fitWindowSize({options_.width, options_.height}, {usable.w, usable.h}, frame);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w != size.width || h != size.height) SDL_SetWindowSize(window_, size.width, size.height);
  // Centred in the usable area, frame included, so the title bar never sits off the desktop.
  const int x =
      usable.x + frame.left + std::max(0, (usable.w - frame.left - frame.right - size.width) / 2);
  const int y =
      usable.y + frame.top + std::max(0, (usable.h - frame.top - frame.bottom - size.height) / 2);
  SDL_SetWindowPosition(window_, x, y);
}

void Application::setFullscreen(bool on) {
  if (options_.headless || !window_ || on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warn(std::string("full screen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
  updateLetterbox();
}

void Application::updateLetterbox() {
  if (!renderer_ || !stage_) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  letterbox_ = eng::letterbox({stage_->stageWidth(), stage_->stageHeight()}, {w, h});
}

// --- services -------------------------------------------------------------------------------

std::string Application::osName() { return SDL_GetPlatform(); }

std::string Application::rendererDescription() const {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
  return info.name;
}

Size Application::fullScreenSize() const {
  if (!stage_) return {options_.width, options_.height};
  return {stage_->stageWidth(), stage_->stageHeight()};
}

void Application::setFrameRate(double fps) {
  if (!(fps > 0)) return;
  frameRate_ = std::clamp(fps, 1.0, 240.0);
}

bool Application::openURL(const std::string& url) {
  const bool allowed =
      hasScheme(url, "http://") || hasScheme(url, "https://") || hasScheme(url, "mailto:");
  const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (!allowed || !clean) {
    log::warn("openURL: refused an address that is not http, https or mailto");
    return false;
  }
  if (options_.headless) {
    trace::emit("url", {{"url", url}});
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::warn(std::string("openURL: the desktop could not open it: ") + SDL_GetError());
    return false;
  }
  return true;
}

Connection Application::loadPicture(PictureCompletion completion, const std::string& url) {
  HttpRequest request;
  request.url = url;
  request.timeoutSeconds = 60;
  return http().request(
      std::move(request), [completion = std::move(completion), url](const HttpResponse& r) {
        TexturePtr picture;
        const std::string where = withoutQuery(url);
        if (r.status < 200 || r.status >= 300) {
          log::warn("loadPicture " + where + ": " +
                    (r.status == 0 ? r.error : "status " + std::to_string(r.status)));
        } else if (!r.body.empty()) {
          picture = Texture::fromBytes(r.body.data(), r.body.size(),
                                       where);  // warns when it is no picture
        }
        if (completion) completion(picture);
      });
}

// --- pictures of the frame ------------------------------------------------------------------

Pixels Application::capture() {
  if (!ok()) return {};
  drawStage();
  return painter_->readPixels();
}

bool Application::saveScreenshot(const std::string& path, std::string* error) {
  Pixels pixels = capture();
  if (pixels.empty()) {
    if (error) *error = "nothing to capture";
    return false;
  }
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data.data(), pixels.width, pixels.height, 32,
                                         pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // The file is closed by hand: a full disk or a device that refuses the bytes shows only
  // there, and must not pass for a written picture.
  bool saved = false;
  if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb")) {
    const bool encoded = IMG_SavePNG_RW(s, file, 0) == 0;
    std::string why = encoded ? "" : IMG_GetError();
    const bool closed = SDL_RWclose(file) == 0;
    if (encoded && !closed) why = SDL_GetError();
    saved = encoded && closed;
    if (!saved && error) *error = "cannot write " + path + ": " + why;
  } else if (error) {
    *error = "cannot write " + path + ": " + SDL_GetError();
  }
  SDL_FreeSurface(s);
  return saved;
}

}  // namespace eng
