#pragma once
// The application: SDL start-up, the window and its renderer, the stage, the frame loop and the
// platform services (activation, quitting, system facts, frame rate, links, web pictures).
//
//   int main(int argc, char** argv) {
//     eng::Application app(argc, argv);
//     if (!app.ok()) return 2;
//     app.stage()->addChild(std::make_shared<Root>(app.options()));
//     return app.run();
//   }
//
// Once per frame, in this order: SDL events (mouse -> the single touch, keys -> the stage's
// key listeners, window focus -> activate/deactivate), the stationary report of a held touch,
// the running clock, eng::timers() and eng::tweens() by dt, "enterFrame" with dt on the stage,
// eng::http().poll(), then drawing. In a window dt is real time and frames are paced to
// frameRate(); headless, dt is exactly 1/60 s of a virtual clock that only moves when told
// (the driver's "advance", or advanceFrames()), and nothing is drawn except for screenshots.
//
// Events dispatched on the application (connect): "activate" and "deactivate" when
// the window gains or loses focus or is minimised, hidden and restored (windowed mode only).
//
// The window: its first size is the size asked for, shrunk (shape kept) until it fits the
// desktop's usable area with its frame; the stage keeps the drawable size the window had then.
// The player may resize the window, and F11 or Alt+Enter toggle full screen: the stage keeps
// its size and is drawn scaled to fit, centred, with bars of the stage's colour on the sides
// left over (the mouse is mapped back to stage pixels). Nothing is drawn while the window is
// minimised or hidden; the frames go on.
//
// Sound: the audio code starts SDL's audio itself (SDL_InitSubSystem(SDL_INIT_AUDIO) counts
// its callers and may fail on a machine without sound; play silently then) and registers its
// clean-up with addShutdownHook, which runs before SDL is shut down. Headless runs select SDL's
// dummy audio driver unless SDL_AUDIODRIVER says otherwise.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"
#include "engine/app/MouseTouch.h"
#include "engine/app/WindowFit.h"
#include "engine/app/WindowState.h"
#include "engine/display/EventDispatcher.h"
#include "engine/display/Stage.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Pixels.h"
#include "engine/render/Texture.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace eng {

class Painter;

class Application : public EventDispatcher {
 public:
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr double kDefaultFrameRate = 60;

  Application(int argc, const char* const* argv);
  explicit Application(AppOptions options);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The one living application, or null.
  static Application* current();

  // False when start-up failed (bad options, no SDL video, no renderer); error() says why.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The parsed options; options().rest holds the ones the engine does not know.
  const AppOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }

  // The root of the display list, the size of the window's drawable area in pixels.
  const StagePtr& stage() const { return stage_; }

  // Runs frames until quit() (or, with --driver, until the driver quits or input ends).
  // Returns the exit code.
  int run();
  // Ends run() after the current frame (at once when called outside it).
  void quit(int exitCode = 0);
  bool quitting() const { return quitting_; }

  // --- services -------------------------------------------------------------------------------
  // "Linux", "Windows", "Mac OS X", "Android", "iOS"... (SDL_GetPlatform).
  static std::string osName();
  // The renderer's driver name: "software", "opengl", "opengles2", "direct3d"...
  std::string rendererDescription() const;
  // The size of the area the application fills, in pixels: the window's drawable size (the
  // whole display with --fullscreen).
  Size fullScreenSize() const;
  double frameRate() const { return frameRate_; }
  // Frames per second in a window, 1 to 240; headless frames stay 1/60 s.
  void setFrameRate(double fps);
  // Opens an http, https or mailto address in the desktop's handler; other schemes are refused
  // (false). Headless runs open nothing and record a "url" trace event instead.
  bool openURL(const std::string& url);
  using PictureCompletion = std::function<void(TexturePtr picture)>;
  // Fetches a PNG or JPEG over HTTP(S) and decodes it; the completion gets null when the
  // transfer, the status or the picture failed. The completion runs only while the returned
  // connection is held; ending it cancels the transfer.
  Connection loadPicture(PictureCompletion completion, const std::string& url);
  bool active() const { return active_; }
  // Shows a PNG or JPEG picture as the window's icon (title bar, task switcher); false when it
  // cannot be decoded. Headless runs have no icon to show and ignore it.
  bool setWindowIcon(const std::vector<std::uint8_t>& picture);

  // --- the window --------------------------------------------------------------------------------
  // Full screen on the window's display (the desktop's resolution), or back to the window.
  // Headless runs have no window and ignore it.
  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Where the stage is drawn in the window's drawable area (scale 1 at the origin while they
  // have the same size, and always headless).
  const Letterbox& letterbox() const { return letterbox_; }
  // What the window's events said: shown, minimised, focused (windowed mode).
  const WindowState& windowState() const { return windowState_; }
  // Frames drawn to the window (frames while it cannot be seen are not drawn).
  long long framesDrawn() const { return framesDrawn_; }

  // --- frames ----------------------------------------------------------------------------------
  // Runs n frames of 1/60 s on the virtual clock (headless only; ignored in a window).
  void advanceFrames(long long n);
  // Runs n frames of 1/60 s at once in a window, each drawn as the frame loop draws it
  // (benchmarks that measure a real window; ignored headless).
  void runFrames(long long n);
  // Virtual seconds since start-up (headless); real seconds of frames run (window).
  double time() const { return time_; }
  long long frameCount() const { return frames_; }

  // Touches and keys as the platform would deliver them, at stage pixels (the driver and tests
  // use these; the mouse arrives the same way).
  MouseTouch& mouse() { return mouse_; }
  // Delivers a key press and release; an unconsumed back key quits (the platform's default).
  // Returns true when a listener consumed the press (preventDefault).
  bool pressKey(std::uint32_t keyCode, std::uint32_t charCode = 0);

  // Draws the current state to the window (the frame loop's last step; benchmarks and tools
  // call it for headless frames).
  void renderFrame();
  // Draws the current state and returns its pixels (the stage's size).
  Pixels capture();
  // capture() written as PNG; false with `error` set when it cannot be written.
  bool saveScreenshot(const std::string& path, std::string* error = nullptr);

  // Runs at shutdown, last added first, before SDL is shut down.
  void addShutdownHook(std::function<void()> hook);

  Painter& painter();

#ifdef __EMSCRIPTEN__
  // Ends a run in a web page, where run() never returns: the shutdown hooks, the stores' flush,
  // SDL; then the page hears the exit code (engine/platform/web/BrowserLoop.cpp).
  void endInBrowser();
#endif

 private:
  bool start();
  void runFrame(double dt);
  void pumpEvents();
  void handleEvent(const SDL_Event& event);
  void setActive(bool active);
  // Shrinks the window to the desktop's usable area with its frame, and centres it there.
  void fitWindowToDesktop();
  // The window manager's frame around the window, once it is known.
  std::optional<FrameBorders> frameBorders() const;
  // Follows a change of the window's drawable size.
  void updateLetterbox();
  void drawStage();
  void shutdown();
  int runDriver();
#ifdef __EMSCRIPTEN__
  // The browser's animation frames drive the loop; a driver run waits for the page's commands.
  int runInBrowser();
  void browserFrame();
  double browserLast_ = 0;
  double browserDue_ = 0;
#endif

  AppOptions options_;
  std::string error_;
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
  StagePtr stage_;
  MouseTouch mouse_;
  double frameRate_ = kDefaultFrameRate;
  double time_ = 0;
  long long frames_ = 0;
  bool quitting_ = false;
  int exitCode_ = 0;
  bool active_ = true;
  WindowState windowState_;
  bool fullscreen_ = false;
  bool frameFitPending_ = false;  // the frame was not known yet when the window was fitted
  Letterbox letterbox_;
  long long framesDrawn_ = 0;
  bool inFrame_ = false;
  std::vector<std::function<void()>> shutdownHooks_;
};

}  // namespace eng
