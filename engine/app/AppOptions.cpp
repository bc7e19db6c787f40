#include "engine/app/AppOptions.h"

#include <algorithm>
#include <charconv>

namespace eng {
namespace {

constexpr int kMaxSide = 16384;  // larger than any renderer's texture limit

bool parseU64(const std::string& text, std::uint64_t& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool parseSide(const std::string& text, int& out) {
  std::uint64_t v = 0;
  if (!parseU64(text, v) || v == 0 || v > kMaxSide) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return parseSide(text.substr(0, x), w) && parseSide(text.substr(x + 1), h);
}

// "--name=value" splits into name and value; anything else keeps value empty.
bool splitInline(const std::string& arg, std::string& name, std::string& value) {
  const auto eq = arg.find('=');
  if (arg.rfind("--", 0) != 0 || eq == std::string::npos) return false;
  name = arg.substr(0, eq);
  value = arg.substr(eq + 1);
  return true;
}

// "--name=value" for this name.
bool isInlineOf(const std::string& arg, const std::string& name) {
  return arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
         arg[name.size()] == '=';
}

}  // namespace

AppOptions parseOptions(const std::vector<std::string>& args) {
  AppOptions o;
  auto fail = [&o](std::string message) {
    if (o.error.empty()) o.error = std::move(message);
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    const bool inlineValue = splitInline(args[i], name, value);
    // Takes the option's value from "--name=value" or from the next argument.
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };

    if (name == "--headless" && !inlineValue) {
      o.headless = true;
    } else if (name == "--driver" && !inlineValue) {
      o.driver = true;
      o.headless = true;
    } else if (name == "--fullscreen" && !inlineValue) {
      o.fullscreen = true;
    } else if (name == "--seed") {
      std::uint64_t seed = 0;
      if (!takeValue() || !parseU64(value, seed)) {
        fail("--seed needs a whole number from 0 to 18446744073709551615");
      } else {
        o.seed = seed;
      }
    } else if (name == "--size") {
      int w = 0, h = 0;
      if (!takeValue() || !parseSize(value, w, h)) {
        fail("--size needs WIDTHxHEIGHT in pixels, each from 1 to 16384 (for example 1280x720)");
      } else {
        o.width = w;
        o.height = h;
      }
    } else {
      o.rest.push_back(args[i]);
    }
  }
  return o;
}

AppOptions parseOptions(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return parseOptions(args);
}

std::optional<std::string> AppOptions::value(const std::string& name) const {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == name) {
      if (i + 1 < rest.size()) return rest[i + 1];
      return std::nullopt;
    }
    if (isInlineOf(rest[i], name)) return rest[i].substr(name.size() + 1);
  }
  return std::nullopt;
}

bool AppOptions::has(const std::string& name) const {
  return std::any_of(rest.begin(), rest.end(),
                     [&](const std::string& a) { return a == name || isInlineOf(a, name); });
}

}  // namespace eng
