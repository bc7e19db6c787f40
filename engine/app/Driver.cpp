#include "engine/app/Driver.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include "engine/app/Application.h"
#include "engine/app/DriverProtocol.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace eng {
namespace {

constexpr float kDesignWidth = 1280;

template <class... Ts>
struct Overload : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overload(Ts...) -> Overload<Ts...>;

enum class LineRead { Line, TooLong, End };

// One line of `in` without its end; a line longer than `limit` is skipped to its end unkept, so
// no input can make the driver hold more than `limit` bytes of it.
LineRead readLine(std::istream& in, std::string& line, std::size_t limit) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  bool tooLong = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      if (tooLong) return LineRead::TooLong;
      return line.empty() ? LineRead::End : LineRead::Line;
    }
    if (c == '\n') return tooLong ? LineRead::TooLong : LineRead::Line;
    if (line.size() < limit)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
}

}  // namespace

std::string Driver::handle(std::string_view line) {
  using nlohmann::json;
  try {
    auto parsed = driver::parseCommand(line);
    if (auto* error = std::get_if<std::string>(&parsed))
      return driver::encodeAnswer(driver::errorAnswer(*error));
    const driver::Command& command = std::get<driver::Command>(parsed);
    const float s = static_cast<float>(app_.stage()->stageWidth()) / kDesignWidth;
    auto timeAnswer = [this] { return json{{"ok", true}, {"time", app_.time()}}; };

    json answer = std::visit(
        Overload{
            [&](const driver::Advance& a) {
              app_.advanceFrames(a.frames);
              return timeAnswer();
            },
            [&](const driver::Tap& t) {
              if (app_.mouse().down()) return driver::errorAnswer("a touch is down; end it first");
              const float x = static_cast<float>(t.x) * s, y = static_cast<float>(t.y) * s;
              app_.mouse().buttonDown(x, y);
              app_.advanceFrames(1);
              app_.mouse().buttonUp(x, y);
              return timeAnswer();
            },
            [&](const driver::TouchAt& t) {
              const float x = static_cast<float>(t.x) * s, y = static_cast<float>(t.y) * s;
              const bool down = app_.mouse().down();
              switch (t.phase) {
                case TouchPhase::Began:
                  if (down) return driver::errorAnswer("a touch is down already");
                  app_.mouse().buttonDown(x, y);
                  break;
                case TouchPhase::Moved:
                  if (!down) return driver::errorAnswer("no touch is down");
                  app_.mouse().motion(x, y);
                  break;
                default:
                  if (!down) return driver::errorAnswer("no touch is down");
                  app_.mouse().buttonUp(x, y);
                  break;
              }
              return timeAnswer();
            },
            [&](const driver::Key& k) {
              const bool prevented = app_.pressKey(k.code);
              return json{{"ok", true}, {"prevented", prevented}};
            },
            [&](const driver::Tree&) {
              return json{{"ok", true}, {"nodes", dumpTree(*app_.stage(), ids_, kDesignWidth)}};
            },
            [&](const driver::Shot& shot) {
              std::string error;
              if (!app_.saveScreenshot(shot.path, &error)) return driver::errorAnswer(error);
              return json{{"ok", true},
                          {"path", shot.path},
                          {"width", app_.stage()->stageWidth()},
                          {"height", app_.stage()->stageHeight()}};
            },
            [&](const driver::TraceDrain&) {
              return json{{"ok", true}, {"events", trace::drain()}};
            },
            [&](const driver::Quit&) {
              app_.quit(0);
              return json{{"ok", true}};
            },
        },
        command);
    // The game may end itself during a command (the back key, a yes to the exit question).
    if (app_.quitting() && !std::holds_alternative<driver::Quit>(command) &&
        answer.value("ok", false))
      answer["quit"] = true;
    return driver::encodeAnswer(answer);
  } catch (const std::exception& e) {
    return driver::encodeAnswer(
        driver::errorAnswer(std::string("the command failed: ") + e.what()));
  } catch (...) {
    return driver::encodeAnswer(driver::errorAnswer("the command failed"));
  }
}

int Application::runDriver() {
  // Standard output carries only answers: anything else that prints there goes to standard
  // error instead, and a reader that goes away ends the run rather than killing it.
  ::signal(SIGPIPE, SIG_IGN);
  std::fflush(stdout);
  const int protocolFd = ::dup(STDOUT_FILENO);
  FILE* out = protocolFd >= 0 ? ::fdopen(protocolFd, "w") : nullptr;
  if (!out) {
    log::error("driver: cannot keep standard output for the protocol");
    return 2;
  }
  ::dup2(STDERR_FILENO, STDOUT_FILENO);

  Driver driver(*this);
  std::string line;
  while (!quitting_) {
    const LineRead read = readLine(std::cin, line, driver::kMaxLineBytes);
    if (read == LineRead::End) break;
    if (read == LineRead::Line) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos)
        continue;  // blank lines are no commands
    }
    const std::string answer =
        read == LineRead::TooLong
            ? driver::encodeAnswer(driver::errorAnswer(driver::lineTooLongError()))
            : driver.handle(line);
    if (std::fprintf(out, "%s\n", answer.c_str()) < 0 || std::fflush(out) != 0) {
      log::warn("driver: standard output closed; stopping");
      break;
    }
  }
  std::fclose(out);
  return exitCode_;
}

}  // namespace eng
