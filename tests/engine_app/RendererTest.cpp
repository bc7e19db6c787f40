// The renderer the window gets: software where OpenGL runs without a GPU, or as asked.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/RendererChoice.h"

namespace eng {
namespace {

TEST(RendererChoiceTest, SoftwareRasterisersAreKnownByTheirOpenGlNames) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"Mesa OffScreen", false},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"SwiftShader Device (Subzero)", true},
      {"Microsoft Basic Render Driver", true},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
      {"", false},
  };
  for (auto [name, software] : cases) EXPECT_EQ(softwareRasteriser(name), software) << name;
}

// What `run` answers in a process of its own: the system's OpenGL libraries keep memory to the
// end that the leak checker would blame on the test, and the child leaves without that check.
std::string inChild(const std::function<std::string()>& run) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    const std::string answer = run();
    const ssize_t written = ::write(ends[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  ::close(ends[1]);
  std::string answer;
  char buffer[256];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  return answer;
}

// SDL's offscreen video driver draws OpenGL through EGL, with whatever the machine has.
TEST(RendererChoiceTest, OpenGlOnTheCpuGivesWayToTheSoftwareRendererUnlessAGpuIsAskedFor) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  auto rendererFor = [](RendererChoice choice) {
    return inChild([choice] {
      AppOptions options;
      options.headless = true;
      options.renderer = choice;
      Application app(options);
      return app.ok() ? app.rendererDescription() : "failed: " + app.error();
    });
  };
  const std::string gpu = rendererFor(RendererChoice::Gpu);
  const std::string gl = inChild([] {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string();
    std::string name = openGlRenderer();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return name;
  });
  const std::string automatic = rendererFor(RendererChoice::Automatic);
  const std::string software = rendererFor(RendererChoice::Software);
  ::unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(software, "software");
  if (gl.empty() || gpu == "software") GTEST_SKIP() << "no OpenGL through the offscreen driver";
  EXPECT_EQ(gpu.rfind("opengl", 0), 0u) << gpu;
  EXPECT_EQ(automatic, softwareRasteriser(gl) ? "software" : gpu) << gl;
}

// An X server of the test's own (Xvfb picks a free display and tells it on a pipe); stopped at
// the end. Empty display when Xvfb is missing or does not start.
class XServer {
 public:
  XServer() {
    int ends[2];
    if (::pipe(ends) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[0]);
      const std::string fd = std::to_string(ends[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x900x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ends[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ends[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Puts environment variables back as they were when it goes.
class EnvironmentKept {
 public:
  explicit EnvironmentKept(std::vector<std::string> names) : names_(std::move(names)) {
    for (const auto& n : names_) {
      const char* v = std::getenv(n.c_str());
      values_.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~EnvironmentKept() {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (values_[i])
        ::setenv(names_[i].c_str(), values_[i]->c_str(), 1);
      else
        ::unsetenv(names_[i].c_str());
    }
  }
  EnvironmentKept(const EnvironmentKept&) = delete;
  EnvironmentKept& operator=(const EnvironmentKept&) = delete;

 private:
  std::vector<std::string> names_;
  std::vector<std::optional<std::string>> values_;
};

// The OpenGL and Mesa libraries this process has mapped, by file name.
std::string openGlMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line, found;
  for (const char* name : {"libGL.so", "libGLX", "libEGL", "libGLdispatch", "_dri.so", "libLLVM"}) {
    maps.clear();
    maps.seekg(0);
    while (std::getline(maps, line))
      if (line.find(name) != std::string::npos) {
        found += std::string(found.empty() ? "" : " ") + name;
        break;
      }
  }
  return found;
}

// A real window on an X display: the software renderer presents it without OpenGL, and the
// automatic choice asks what OpenGL runs on without loading it into the game's process.
TEST(RendererChoiceTest, TheSoftwareRendererInARealWindowLoadsNoOpenGl) {
  XServer x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a real window on";
  const EnvironmentKept kept({"SDL_VIDEODRIVER", "DISPLAY"});
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("DISPLAY", x.display().c_str(), 1);
  auto windowFor = [](RendererChoice choice) {
    return inChild([choice] {
      AppOptions options;
      options.renderer = choice;
      Application app(options);
      if (!app.ok()) return "failed: " + app.error();
      app.renderFrame();
      const std::string gl = openGlMapped();
      return app.rendererDescription() + " with " + (gl.empty() ? "no OpenGL" : gl);
    });
  };
  const std::string gl = inChild([] {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string();
    return openGlRenderer();
  });
  const std::string software = windowFor(RendererChoice::Software);
  const std::string automatic = windowFor(RendererChoice::Automatic);
  EXPECT_EQ(software, "software with no OpenGL");
  if (softwareRasteriser(gl))
    EXPECT_EQ(automatic, "software with no OpenGL") << gl;
  else
    EXPECT_EQ(automatic.rfind("software", 0), std::string::npos) << gl << ": " << automatic;
}

}  // namespace
}  // namespace eng
