/*
 * Turns command-line arguments into an AppOptions value and builds the matching help text. The
 * engine's option table and the program's own are joined in both places, engine entries first, so
 * parsing and help work from the same lists. Engine options end up in fields of the result, while
 * the program's go into rest as text, which value() and has() search later. Problems are not
 * thrown: the first message is kept in error and parsing goes on, so a caller has to look at error
 * before relying on the rest.
 */
#include "engine/app/AppOptions.h"

#include <algorithm>
#include <charconv>

namespace eng {
namespace {

constexpr int kMaxSide = 16384;  // larger than any renderer's texture limit
// Arguments quoted back in a message are cut to this many bytes.
constexpr std::size_t kEchoLimit = 60;

// Accepts plain decimal digits and nothing else: from_chars takes no sign here, skips no spaces
// and reports overflow through ec, while the ptr check rejects a tail as in "12a". In that case
// out has already been written, so use it only on true.
bool parseU64(const std::string& text, std::uint64_t& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool parseSide(const std::string& text, int& out) {
  std::uint64_t v = 0;
  // The range is checked in 64 bits, before the cast, so a huge number cannot wrap into a valid
  // side.
  if (!parseU64(text, v) || v == 0 || v > kMaxSide) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  // Splitting at the first x leaves "720x2" as the height of "1280x720x2", which parseSide
  // rejects. A bad height still leaves w written.
  return parseSide(text.substr(0, x), w) && parseSide(text.substr(x + 1), h);
}

std::string quoted(const std::string& text) {
  if (text.size() <= kEchoLimit) return '"' + text + '"';
  std::size_t cut = kEchoLimit;
  // Never cut a UTF-8 sequence in two.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return '"' + text.substr(0, cut) + "...\"";
}

// Counts the insertions, deletions and substitutions that turn a into b, keeping one row of the
// usual table. Swapped letters cost two, so "--sede" is 2 away from "--seed".
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before being overwritten, because the next column needs the previous row's value as
      // its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The known option an unknown one was probably meant to be, or empty: the only one it begins,
// else the nearest within two typing slips.
std::string suggestionFor(const std::string& name, const std::vector<const OptionSpec*>& known) {
  std::string prefixed;
  int prefixes = 0;
  std::string nearest;
  // One more than the largest accepted distance. The comparison below is strict, so on a tie the
  // earlier option stays.
  std::size_t best = 3;
  for (const OptionSpec* spec : known) {
    // The length test matters for an argument such as "--=x", whose name is a bare "--" and would
    // begin every option.
    if (name.size() > 2 && spec->name.rfind(name, 0) == 0) {
      prefixed = spec->name;
      ++prefixes;
    }
    const std::size_t d = editDistance(name, spec->name);
    if (d < best) {
      best = d;
      nearest = spec->name;
    }
  }
  // With the engine's options alone, "--se" begins just "--seed" and gives that. "--he" begins
  // both "--headless" and "--help", so the distance decides: "--help", 2 away.
  return prefixes == 1 ? prefixed : nearest;
}

}  // namespace

const std::vector<OptionSpec>& engineOptions() {
  // Static, so the pointers that parseOptions and usageText take to its elements stay valid.
  static const std::vector<OptionSpec> options = {
      {"--headless", "", "run without a window, on a virtual clock of 1/60 s frames"},
      {"--driver", "",
       "read JSON commands on standard input, answer on standard output "
       "(implies --headless)"},
      {"--seed", "N", "make every random draw reproducible (N from 0 to 2^64-1)"},
      {"--size", "WxH", "the window's size in pixels (default 1280x720)"},
      {"--fullscreen", "", "fill the whole display"},
      {"--renderer", "KIND",
       "auto (default: software where OpenGL runs without a GPU), software or gpu"},
      {"--help", "", "print this help and exit (also -h)"},
  };
  return options;
}

AppOptions parseOptions(const std::vector<std::string>& args,
                        const std::vector<OptionSpec>& programOptions) {
  std::vector<const OptionSpec*> known;
  for (const auto& spec : engineOptions()) known.push_back(&spec);
  for (const auto& spec : programOptions) known.push_back(&spec);

  AppOptions o;
  auto fail = [&o](std::string message) {
    if (o.error.empty()) o.error = std::move(message);
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h") {
      o.help = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
      fail("unexpected argument " + quoted(arg));
      continue;
    }
    const auto eq = arg.find('=');
    // Without an equals sign eq is npos and substr takes the whole argument. The name must then
    // match exactly; abbreviations only lead to a suggestion.
    const std::string name = arg.substr(0, eq);
    const bool inlineValue = eq != std::string::npos;
    const auto spec = std::find_if(known.begin(), known.end(),
                                   [&](const OptionSpec* s) { return s->name == name; });
    if (spec == known.end()) {
      const std::string suggestion = suggestionFor(name, known);
      fail("unknown option " + quoted(name) +
           (suggestion.empty() ? "" : " (did you mean " + suggestion + "?)"));
      continue;
    }
    const OptionSpec& option = **spec;
    std::string value;
    if (option.valueName.empty()) {
      if (inlineValue) {
        fail(name + " takes no value");
        continue;
      }
    } else if (inlineValue) {
      // Only the first equals sign splits, so "--name=a=b" gives "a=b". This form also allows an
      // empty value or one starting with "--".
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      // The extra increment keeps the value from being read as an argument of its own. A single
      // dash does not stop it: "--seed -5" takes "-5", which parseU64 then refuses.
      value = args[++i];
    } else {
      fail(name + " needs a value: " + name + " " + option.valueName);
      continue;
    }

    if (name == "--headless") {
      o.headless = true;
    } else if (name == "--driver") {
      o.driver = true;
      o.headless = true;
    } else if (name == "--fullscreen") {
      o.fullscreen = true;
    } else if (name == "--help") {
      o.help = true;
    } else if (name == "--seed") {
      std::uint64_t seed = 0;
      if (!parseU64(value, seed)) {
        fail("--seed needs a whole number from 0 to 18446744073709551615");
      } else {
        o.seed = seed;
      }
    } else if (name == "--renderer") {
      if (value == "auto") {
        o.renderer = RendererChoice::Automatic;
      } else if (value == "software") {
        o.renderer = RendererChoice::Software;
      } else if (value == "gpu") {
        o.renderer = RendererChoice::Gpu;
      } else {
        fail("--renderer needs auto, software or gpu");
      }
    } else if (name == "--size") {
      // Parsed into locals so that a half-valid size leaves the options' width and height
      // untouched.
      int w = 0, h = 0;
      if (!parseSize(value, w, h)) {
        fail("--size needs WIDTHxHEIGHT in pixels, each from 1 to 16384 (for example 1280x720)");
      } else {
        o.width = w;
        o.height = h;
      }
    } else {
      // Both spellings are stored as "name=value", the form that value() and has() look for.
      o.rest.push_back(option.valueName.empty() ? name : name + "=" + value);
    }
  }
  return o;
}

AppOptions parseOptions(int argc, const char* const* argv,
                        const std::vector<OptionSpec>& programOptions) {
  std::vector<std::string> args;
  // Starts at 1 to skip the program name. A null entry becomes an empty string, which is then
  // reported as an unexpected argument.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return parseOptions(args, programOptions);
}

std::optional<std::string> AppOptions::value(const std::string& name) const {
  // The last one given wins, as for the engine's own options.
  for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
    // The equals sign must follow the name directly, so asking for "--level" does not match
    // "--levels=3". A flag stored without a value gives nullopt; has() finds it.
    if (it->size() > name.size() && it->compare(0, name.size(), name) == 0 &&
        (*it)[name.size()] == '=') {
      return it->substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

bool AppOptions::has(const std::string& name) const {
  return std::any_of(rest.begin(), rest.end(), [&](const std::string& a) {
    return a == name || (a.size() > name.size() && a.compare(0, name.size(), name) == 0 &&
                         a[name.size()] == '=');
  });
}

std::string usageText(std::string_view program, const std::vector<OptionSpec>& programOptions) {
  std::vector<const OptionSpec*> all;
  for (const auto& spec : engineOptions()) all.push_back(&spec);
  for (const auto& spec : programOptions) all.push_back(&spec);
  auto head = [](const OptionSpec& s) {
    return s.valueName.empty() ? s.name : s.name + " " + s.valueName;
  };
  std::size_t column = 0;
  for (const OptionSpec* s : all) column = std::max(column, head(*s).size());
  // At least two spaces follow the longest head, so the subtraction below cannot wrap. With
  // "--renderer KIND" (15) as the longest, the column is 17 and "--headless" gets 7 spaces.
  column += 2;

  std::string text = "Usage: " + std::string(program) + " [OPTION]...\n\nOptions:\n";
  for (const OptionSpec* s : all) {
    const std::string h = head(*s);
    text += "  " + h + std::string(column - h.size(), ' ') + s->help + "\n";
  }
  return text;
}

}  // namespace eng
