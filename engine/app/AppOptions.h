#pragma once
// The engine's command-line options. Options the engine does not know (the game's own, such as
// --open PAGE or --package DIR) are kept in order in `rest` for the game to read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct AppOptions {
  bool headless = false;  // --headless: no visible window, a virtual clock
  bool driver = false;    // --driver: JSON commands on standard input (implies --headless)
  std::optional<std::uint64_t> seed;  // --seed N: seeds the application's random source
  int width = 1280;                   // --size WxH: window size in pixels
  int height = 720;
  bool fullscreen = false;        // --fullscreen
  std::vector<std::string> rest;  // every argument the engine does not know, in order
  std::string error;              // set when an engine option was malformed; empty otherwise

  bool ok() const { return error.empty(); }

  // The leftover value of a game option: "--open PAGE" or "--open=PAGE" gives "PAGE".
  std::optional<std::string> value(const std::string& name) const;
  // Whether a leftover flag (for example "--verbose") was given.
  bool has(const std::string& name) const;
};

// Reads argv[1..argc-1]; argv[0] is the program's name.
AppOptions parseOptions(int argc, const char* const* argv);
AppOptions parseOptions(const std::vector<std::string>& args);

}  // namespace eng
