#pragma once
// The command line. The engine knows its own options (below); a program declares its own with
// OptionSpec, and those are kept in order in `rest` for it to read. Anything else (an unknown
// option, a typo, a stray argument) is an error, so a mistyped option never goes unnoticed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One option, for parsing and for the usage text.
struct OptionSpec {
  std::string name;       // "--open"
  std::string valueName;  // "PAGE" when the option takes a value; empty for a flag
  std::string help;       // one line
};

// Which renderer the window gets (RendererChoice.h): --renderer auto, software or gpu.
enum class RendererChoice : std::uint8_t { Automatic, Software, Gpu };

struct AppOptions {
  bool headless = false;  // --headless: no visible window, a virtual clock
  bool driver = false;    // --driver: JSON commands on standard input (implies --headless)
  std::optional<std::uint64_t> seed;  // --seed N: seeds the application's random source
  int width = 1280;                   // --size WxH: window size in pixels
  int height = 720;
  bool fullscreen = false;                              // --fullscreen
  RendererChoice renderer = RendererChoice::Automatic;  // --renderer auto|software|gpu
  bool help = false;              // --help or -h: the program prints its usage and exits
  std::vector<std::string> rest;  // the program's own options as given, in order
  std::string error;              // the first problem of the command line; empty otherwise

  bool ok() const { return error.empty(); }

  // The value of a program option: "--open PAGE" or "--open=PAGE" gives "PAGE".
  std::optional<std::string> value(const std::string& name) const;
  // Whether a program option (for example "--verbose") was given.
  bool has(const std::string& name) const;
};

// The engine's options, in the order the usage lists them.
const std::vector<OptionSpec>& engineOptions();

// Reads argv[1..argc-1] (argv[0] is the program's name). `programOptions` are the options the
// program adds to the engine's.
AppOptions parseOptions(int argc, const char* const* argv,
                        const std::vector<OptionSpec>& programOptions = {});
AppOptions parseOptions(const std::vector<std::string>& args,
                        const std::vector<OptionSpec>& programOptions = {});

// "Usage: PROGRAM [OPTION]..." and one line per option, the engine's first.
std::string usageText(std::string_view program, const std::vector<OptionSpec>& programOptions = {});

}  // namespace eng
