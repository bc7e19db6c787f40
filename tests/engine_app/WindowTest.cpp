// The window: its first size on the desktop, the letterbox of the stage in a window of another
// shape, the full-screen shortcut, what its events say, and a real window (SDL's dummy video
// driver) that stops drawing while minimised and maps the mouse through the letterbox.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/WindowFit.h"
#include "engine/app/WindowState.h"
#include "engine/display/Event.h"
#include "engine/display/KeyboardEvent.h"

namespace eng {
namespace {

TEST(WindowFitTest, TheFirstWindowFitsTheDesktopWithItsFrameAndKeepsItsShape) {
  struct Case {
    Size requested, usable;
    FrameBorders frame;
    Size expected;
  };
  const std::vector<Case> cases = {
      // Room enough: kept as asked, also when it touches the edges exactly.
      {{1280, 720}, {1920, 1050}, {30, 1, 1, 1}, {1280, 720}},
      {{1280, 720}, {1280, 720}, {}, {1280, 720}},
      // A 1280 x 720 screen with a 30-pixel panel and a 28-pixel title bar: 16:9 inside.
      {{1280, 720}, {1280, 690}, {28, 0, 0, 0}, {1176, 662}},
      // The frame's sides take width too.
      {{1280, 720}, {1280, 720}, {24, 4, 4, 4}, {1230, 692}},
      // Too wide for the screen: the width runs out first (20:9 on a 16:9 desktop).
      {{2400, 1080}, {1920, 1080}, {}, {1920, 864}},
      {{2560, 1080}, {1366, 738}, {}, {1366, 576}},
      // 4:3 on a wide but low desktop: the height runs out first.
      {{1024, 768}, {1920, 700}, {}, {933, 700}},
      // A desktop smaller than its frame still leaves a window.
      {{1280, 720}, {10, 10}, {30, 10, 10, 10}, {1, 1}},
  };
  for (const Case& c : cases) {
    const Size got = fitWindowSize(c.requested, c.usable, c.frame);
    EXPECT_EQ(got, c.expected) << c.requested.width << "x" << c.requested.height << " in "
                               << c.usable.width << "x" << c.usable.height << ": got " << got.width
                               << "x" << got.height;
    // Never larger than asked, never sticking out of the desktop.
    EXPECT_LE(got.width, c.requested.width);
    EXPECT_LE(got.height, c.requested.height);
    if (c.expected.width > 1) {
      EXPECT_LE(got.width + c.frame.left + c.frame.right, c.usable.width);
      EXPECT_LE(got.height + c.frame.top + c.frame.bottom, c.usable.height);
    }
  }
}

TEST(WindowFitTest, TheStageIsDrawnAsLargeAsItFitsCentredBetweenBars) {
  struct Case {
    Size stage, drawable;
    Letterbox expected;
  };
  const std::vector<Case> cases = {
      {{1280, 720}, {1280, 720}, {1, 0, 0, 1280, 720}},
      // Full screen on a larger display of the same shape: scaled, no bars.
      {{1280, 720}, {1920, 1080}, {1.5f, 0, 0, 1920, 1080}},
      // A window made taller: bars above and below.
      {{1280, 720}, {1280, 1024}, {1, 0, 152, 1280, 720}},
      // A window made wider: bars left and right.
      {{1280, 720}, {2560, 1080}, {1.5f, 320, 0, 1920, 1080}},
      // A 4:3 stage full screen on a 16:9 display.
      {{1024, 768}, {1920, 1080}, {1.40625f, 240, 0, 1440, 1080}},
      // Smaller than the stage: scaled down.
      {{1280, 720}, {640, 480}, {0.5f, 0, 60, 640, 360}},
  };
  for (const Case& c : cases) {
    const Letterbox got = letterbox(c.stage, c.drawable);
    EXPECT_EQ(got, c.expected) << c.drawable.width << "x" << c.drawable.height << ": scale "
                               << got.scale << " at " << got.x << "," << got.y;
  }
  // The mouse goes back to stage pixels; the bars lie outside the stage.
  const Letterbox wide = letterbox({1280, 720}, {2560, 1080});
  EXPECT_FLOAT_EQ(wide.toStageX(320 + 1920), 1280);
  EXPECT_FLOAT_EQ(wide.toStageY(540), 360);
  EXPECT_LT(wide.toStageX(100), 0);
}

TEST(WindowFitTest, F11AndAltEnterToggleFullScreen) {
  constexpr std::uint32_t F11 = 122, F10 = 121;
  EXPECT_TRUE(isFullscreenShortcut(F11, false));
  EXPECT_TRUE(isFullscreenShortcut(F11, true));
  EXPECT_TRUE(isFullscreenShortcut(key::ENTER, true));
  EXPECT_FALSE(isFullscreenShortcut(key::ENTER, false));  // the game's own Enter
  EXPECT_FALSE(isFullscreenShortcut(F10, false));
  EXPECT_FALSE(isFullscreenShortcut(key::BACK, true));
}

TEST(WindowStateTest, DrawnWhileSeenActiveWhileFocused) {
  using C = WindowState::Change;
  struct Case {
    std::vector<C> changes;
    bool visible, active;
  };
  const std::vector<Case> cases = {
      {{}, true, true},
      {{C::FocusLost}, true, false},
      {{C::Minimized}, false, false},
      {{C::Minimized, C::Restored}, true, true},
      // Restored without the focus: drawn, not active until it comes back.
      {{C::FocusLost, C::Minimized, C::Restored}, true, false},
      {{C::Hidden}, false, false},
      {{C::Hidden, C::Shown, C::FocusGained}, true, true},
      // Minimised and hidden: showing it again is not enough while it is minimised.
      {{C::Minimized, C::Hidden, C::Shown}, false, false},
      {{C::EnteredBackground}, false, false},
      {{C::EnteredBackground, C::EnteredForeground}, true, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    WindowState state;
    for (C change : cases[i].changes) state.apply(change);
    EXPECT_EQ(state.visible(), cases[i].visible) << "case " << i;
    EXPECT_EQ(state.active(), cases[i].active) << "case " << i;
  }
}

void pushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// A real window on SDL's dummy video driver: the frame loop as it runs on a desktop.
TEST(WindowTest, AMinimisedWindowIsNotDrawnAndTheMouseFollowsTheLetterbox) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  AppOptions options;
  options.width = 640;
  options.height = 360;
  Application app(options);
  ASSERT_TRUE(app.ok()) << app.error();
  ASSERT_EQ(app.fullScreenSize(), (Size{640, 360}));

  // Frame by frame, from each frame's enterFrame: the frames drawn so far and the application's
  // activity. Window events pushed in one frame are handled at the start of the next.
  std::vector<long long> drawn;
  std::vector<bool> active;
  std::vector<Point> touches;
  const Connection frames = app.stage()->connect(Event::ENTER_FRAME, [&](Event&) {
    const std::size_t frame = drawn.size();
    drawn.push_back(app.framesDrawn());
    active.push_back(app.active());
    if (frame == 1) pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    if (frame == 4) pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    if (frame == 6) {
      // Twice as wide: the stage is drawn at 360 pixels high, 320 pixels from the left.
      SDL_SetWindowSize(SDL_GetWindowFromID(1), 1280, 360);
    }
    if (frame == 8) {
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = 320 + 160;
      e.button.y = 90;
      SDL_PushEvent(&e);
    }
    if (frame == 9) {
      for (const Touch& t : app.stage()->touches()) touches.emplace_back(t.globalX, t.globalY);
      app.quit();
    }
  });
  EXPECT_EQ(app.run(), 0);
  ASSERT_EQ(drawn.size(), 10u);
  // Frame 0 is drawn; frames 2 to 4 (minimised) are not; drawing goes on from frame 5.
  EXPECT_EQ(drawn[1], 1);
  EXPECT_EQ(drawn[2], 2);
  EXPECT_EQ(drawn[5], 2);
  EXPECT_EQ(drawn[6], 3);
  EXPECT_EQ(active,
            (std::vector<bool>{true, true, false, false, false, true, true, true, true, true}));
  EXPECT_EQ(app.letterbox(), (Letterbox{1, 320, 0, 640, 360}));
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_FLOAT_EQ(touches[0].x, 160);
  EXPECT_FLOAT_EQ(touches[0].y, 90);
  // The capture shows the window: the bars in the stage's colour around the stage.
  EXPECT_EQ(app.capture().width, 1280);
}

}  // namespace
}  // namespace eng
