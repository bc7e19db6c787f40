#include "engine/app/DriverProtocol.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace eng::driver {
namespace {

using Result = std::variant<Command, std::string>;

bool number(const nlohmann::json& o, const char* key, double& out) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_number()) return false;
  out = it->get<double>();
  return std::isfinite(out);
}

bool coordinate(const nlohmann::json& o, const char* key, double& out) {
  return number(o, key, out) && std::abs(out) <= kMaxCoordinate;
}

// False when the command lacks a usable point.
bool point(const nlohmann::json& o, double& x, double& y) {
  return coordinate(o, "x", x) && coordinate(o, "y", y);
}

const char* const kPointError =
    "\"x\" and \"y\" must be numbers from -1000000 to 1000000 (design units)";

Result advance(const nlohmann::json& o) {
  const bool hasFrames = o.contains("frames"), hasSeconds = o.contains("seconds");
  if (hasFrames == hasSeconds)
    return std::string("advance needs exactly one of \"frames\" and \"seconds\"");
  double v = 0;
  if (!number(o, hasFrames ? "frames" : "seconds", v)) {
    return std::string(hasFrames ? "\"frames\" must be a number" : "\"seconds\" must be a number");
  }
  if (v < 0) return std::string("cannot advance by a negative amount");
  double frames = hasFrames ? v : v / kFrameSeconds;
  // Seconds become the nearest whole number of frames (0.5 s is exactly 30 frames).
  const double rounded = std::round(frames);
  if (hasFrames && std::abs(frames - rounded) > 1e-9)
    return std::string("\"frames\" must be a whole number");
  if (rounded > static_cast<double>(kMaxAdvanceFrames)) {
    return "advance is limited to " + std::to_string(kMaxAdvanceFrames) + " frames (" +
           std::to_string(kMaxAdvanceFrames / 60) + " seconds) per command; send several";
  }
  return Command{Advance{static_cast<long long>(rounded)}};
}

}  // namespace

std::variant<Command, std::string> parseCommand(std::string_view line) {
  if (line.size() > kMaxLineBytes) return lineTooLongError();
  // JSON texts never hold a raw NUL; the parser would take it for the end of the line.
  if (line.find('\0') != std::string_view::npos)
    return std::string("a line must not contain a NUL byte");
  nlohmann::json o = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
  if (o.is_discarded()) return std::string("not a JSON line");
  if (!o.is_object()) return std::string("a command is a JSON object");
  const auto cmd = o.find("cmd");
  if (cmd == o.end() || !cmd->is_string()) return std::string("missing \"cmd\"");
  const std::string name = cmd->get<std::string>();

  if (name == "advance") return advance(o);
  if (name == "tap") {
    Tap t;
    if (!point(o, t.x, t.y)) return std::string(kPointError);
    return Command{t};
  }
  if (name == "touch") {
    TouchAt t;
    const auto ph = o.find("phase");
    if (ph == o.end() || !ph->is_string())
      return std::string("\"phase\" must be began, moved or ended");
    const std::string p = ph->get<std::string>();
    if (p == "began")
      t.phase = TouchPhase::Began;
    else if (p == "moved")
      t.phase = TouchPhase::Moved;
    else if (p == "ended")
      t.phase = TouchPhase::Ended;
    else
      return std::string("\"phase\" must be began, moved or ended");
    if (!point(o, t.x, t.y)) return std::string(kPointError);
    return Command{t};
  }
  if (name == "key") {
    const auto c = o.find("code");
    if (c == o.end() || !c->is_number_integer() || c->get<long long>() < 0 ||
        c->get<long long>() > 0xFFFFFFFFLL) {
      return std::string("\"code\" must be a whole number from 0 to 4294967295");
    }
    return Command{Key{static_cast<std::uint32_t>(c->get<long long>())}};
  }
  if (name == "tree") return Command{Tree{}};
  if (name == "shot") {
    const auto p = o.find("path");
    if (p == o.end() || !p->is_string() || p->get<std::string>().empty()) {
      return std::string("\"path\" must be a file path");
    }
    // The file system would cut the name at the NUL and write somewhere else.
    if (p->get<std::string>().find('\0') != std::string::npos)
      return std::string("\"path\" must not contain a NUL character");
    return Command{Shot{p->get<std::string>()}};
  }
  if (name == "trace") return Command{TraceDrain{}};
  if (name == "quit") return Command{Quit{}};
  return "unknown command \"" + shortPrefix(name) + "\"";
}

std::string lineTooLongError() {
  return "a command line holds at most " + std::to_string(kMaxLineBytes) + " bytes";
}

std::string shortPrefix(std::string_view text) {
  if (text.size() <= kEchoBytes) return std::string(text);
  std::size_t cut = kEchoBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

nlohmann::json errorAnswer(const std::string& message) {
  return nlohmann::json{{"ok", false}, {"error", message}};
}

std::string encodeAnswer(const nlohmann::json& answer) {
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace eng::driver
