// The renderer the window gets: software where OpenGL runs without a GPU, or as asked.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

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

}  // namespace
}  // namespace eng
