// The random-input run: plays the real game through the headless driver with seeded random taps
// (half of them on buttons and other touchable objects of the last tree), drags, keys, advances,
// tree and trace requests and malformed lines, on every start page. It fails when the game
// crashes, hangs, answers outside the protocol, or its sanitizers report anything.
//
//   pairora_monkey --game PATH [--seed N] [--steps N] [--pages title,ready,game,bonus]
//                  [--work DIR]
//
// Each page's commands are kept in DIR/<page>-<seed>.commands; replaying that file into
// `pairora --driver --seed N --open PAGE` repeats the run (up to the first restart, when a back
// key ended the game).
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kCanvasWidth = 1280;
constexpr double kCanvasHeight = 720;
constexpr int kBackKey = 16777238;
constexpr int kBackspace = 8;
// An answer takes at most this long (an advance waits up to 10 s for the network).
constexpr int kAnswerTimeoutMs = 90'000;

struct Options {
  std::string game;
  std::uint64_t seed = 1;
  int steps = 300;
  std::vector<std::string> pages = {"title", "ready", "game", "bonus"};
  fs::path work = fs::temp_directory_path() / ("pairora-monkey-" + std::to_string(::getpid()));
};

// The game under the driver: commands to its standard input, answers from its standard output,
// diagnostics into a file.
class Game {
 public:
  Game(const Options& options, const std::string& page, const fs::path& dir, std::uint64_t seed)
      : errors_(dir / "errors.log") {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      std::perror("pipe");
      std::exit(2);
    }
    const std::string seedText = std::to_string(seed);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      const int err = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (err >= 0) ::dup2(err, 2);
      ::setenv("PAIRORA_DATA_DIR", (dir / "data").c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);  // no settings file of the user
      ::unsetenv("PAIRORA_SETTINGS");
      ::setenv("SDL_VIDEODRIVER", "dummy", 0);
      ::setenv("SDL_AUDIODRIVER", "dummy", 0);
      ::execl(options.game.c_str(), options.game.c_str(), "--driver", "--seed", seedText.c_str(),
              "--open", page.c_str(), static_cast<char*>(nullptr));
      std::perror("exec");
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
  }
  ~Game() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (toGame_ >= 0) ::close(toGame_);
    if (fromGame_ >= 0) ::close(fromGame_);
  }

  bool send(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(toGame_, text.data() + done, text.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  // The next line of output; none at the end of output or after the timeout (timedOut set).
  std::optional<std::string> readLine(bool& timedOut) {
    timedOut = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    for (;;) {
      if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) {
        timedOut = true;
        return std::nullopt;
      }
      pollfd p{fromGame_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(fromGame_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Closes its input and waits (up to the timeout) for it to end; its exit status, or -1.
  int finish() {
    ::close(toGame_);
    toGame_ = -1;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      ::usleep(20'000);
    }
    return -1;
  }

  const fs::path& errorsFile() const { return errors_; }

 private:
  fs::path errors_;
  pid_t pid_ = -1;
  int toGame_ = -1;
  int fromGame_ = -1;
  std::string buffer_;
};

struct Target {
  double x, y;
};

// What one page's run saw.
struct PageRun {
  int commands = 0;
  int refusedAsExpected = 0;
  int restarts = 0;
  int taps = 0;
  double virtualSeconds = 0;  // over every restart
  double virtualSecondsBefore = 0;
  std::set<std::string> pagesSeen;
  std::set<std::string> windowsSeen;
  std::vector<std::string> faults;
};

class Monkey {
 public:
  Monkey(const Options& options, std::string page, std::uint64_t seed)
      : options_(options), page_(std::move(page)), seed_(seed), random_(seed) {}

  PageRun run() {
    dir_ = options_.work / (page_ + "-" + std::to_string(seed_));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_.open(dir_ / "commands");
    start();
    for (int step = 0; step < options_.steps && result_.faults.empty(); ++step) {
      if (!oneStep()) break;
    }
    if (result_.faults.empty()) finishGame(true);
    game_.reset();
    if (result_.faults.empty()) checkDiagnostics();
    return result_;
  }

  const fs::path& folder() const { return dir_; }

 private:
  void start() {
    game_ = std::make_unique<Game>(options_, page_, dir_, seed_ + result_.restarts);
    touchDown_ = false;
    targets_.clear();
    clock_ = 0;
  }

  double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(random_); }
  int between(int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(random_); }
  bool chance(double p) { return uniform(0, 1) < p; }

  Target somewhere() {
    if (!targets_.empty() && chance(0.5)) {
      return targets_[static_cast<std::size_t>(between(0, static_cast<int>(targets_.size()) - 1))];
    }
    // Mostly on the canvas, now and then just outside it.
    return {uniform(-20, kCanvasWidth + 20), uniform(-20, kCanvasHeight + 20)};
  }

  static json at(const char* cmd, Target t) {
    return {{"cmd", cmd}, {"x", std::round(t.x * 10) / 10}, {"y", std::round(t.y * 10) / 10}};
  }

  static json touch(const char* phase, Target t) {
    json c = at("touch", t);
    c["phase"] = phase;
    return c;
  }

  // Lines the driver must refuse, and go on.
  std::string malformed() {
    static const char* lines[] = {
        "not json at all",
        "[1,2,3]",
        "{\"x\":1}",
        "{\"cmd\":\"fly\"}",
        "{\"cmd\":\"advance\",\"frames\":-5}",
        "{\"cmd\":\"advance\",\"seconds\":1e300}",
        "{\"cmd\":\"tap\",\"x\":\"left\",\"y\":3}",
        "{\"cmd\":\"touch\",\"phase\":\"sideways\",\"x\":1,\"y\":1}",
        "{\"cmd\":\"key\",\"code\":-1}",
        "{\"cmd\":\"shot\"}",
        "{\"cmd\":\"advance\",\"frames\":1",
        "\"just a string\"",
    };
    if (chance(0.2)) {  // random bytes, no line end
      std::string bytes;
      for (int i = between(1, 40); i > 0; --i) {
        char c = static_cast<char>(between(1, 255));
        bytes += c == '\n' || c == '\r' ? ' ' : c;
      }
      // Only spaces would be a blank line, which gets no answer.
      return bytes.find_first_not_of(" \t") == std::string::npos ? "?" + bytes : bytes;
    }
    return lines[between(0, static_cast<int>(std::size(lines)) - 1)];
  }

  // One random action (one or more commands); false when the run must stop.
  bool oneStep() {
    const double roll = uniform(0, 1);
    if (touchDown_) {  // a drag in progress: move, wait or lift
      if (roll < 0.55) return command(touch("moved", somewhereNear()));
      if (roll < 0.75) return command({{"cmd", "advance"}, {"frames", between(1, 4)}});
      touchDown_ = false;
      return command(touch("ended", somewhereNear()));
    }
    if (roll < 0.36) {
      ++result_.taps;
      return command(at("tap", somewhere()));
    }
    if (roll < 0.46) {
      dragFrom_ = somewhere();
      touchDown_ = true;
      return command(touch("began", dragFrom_));
    }
    if (roll < 0.74) {
      if (chance(0.85)) return command({{"cmd", "advance"}, {"frames", between(1, 40)}});
      if (chance(0.9)) return command({{"cmd", "advance"}, {"seconds", between(1, 12)}});
      return command({{"cmd", "advance"}, {"seconds", between(30, 400)}});
    }
    if (roll < 0.77) {
      const int code = chance(0.4) ? kBackKey : chance(0.5) ? kBackspace : between(32, 126);
      return command({{"cmd", "key"}, {"code", code}});
    }
    if (roll < 0.87) return command({{"cmd", "tree"}});
    if (roll < 0.93) return command({{"cmd", "trace"}});
    if (roll < 0.935) return command({{"cmd", "shot"}, {"path", (dir_ / "shot.png").string()}});
    return command(malformed(), /*mustRefuse=*/true);
  }

  Target somewhereNear() {
    dragFrom_ = {dragFrom_.x + uniform(-200, 200), dragFrom_.y + uniform(-150, 150)};
    return dragFrom_;
  }

  bool command(const json& c) { return command(c.dump(), false); }

  bool command(const std::string& line, bool mustRefuse) {
    log_ << line << "\n";
    log_.flush();
    ++result_.commands;
    if (!game_->send(line)) return fault("the game stopped reading its input at: " + line);
    bool timedOut = false;
    const auto answerLine = game_->readLine(timedOut);
    if (timedOut)
      return fault("no answer within " + std::to_string(kAnswerTimeoutMs / 1000) +
                   " s (a hang) to: " + line);
    if (!answerLine) return fault("the game ended without answering: " + line);
    const json answer = json::parse(*answerLine, nullptr, false);
    if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean())
      return fault("an answer outside the protocol: " + answerLine->substr(0, 300));
    const bool ok = answer["ok"].get<bool>();
    // Something the game ran for the command threw: a fault however the line looked.
    if (!ok && answer.contains("error") && answer["error"].is_string() &&
        answer["error"].get<std::string>().rfind("the command failed", 0) == 0)
      return fault("a command failed inside the game: " + line + " -> " + *answerLine);
    if (mustRefuse) {
      if (ok) return fault("a malformed line was accepted: " + line);
      if (!answer.contains("error") || !answer["error"].is_string())
        return fault("a refusal without an error text: " + *answerLine);
      ++result_.refusedAsExpected;
      return true;
    }
    if (!ok) return fault("a valid command was refused: " + line + " -> " + *answerLine);
    if (answer.contains("time")) {
      const double t = answer["time"].get<double>();
      if (t < clock_) return fault("the clock went back: " + *answerLine);
      clock_ = t;
      result_.virtualSeconds = result_.virtualSecondsBefore + t;
    }
    if (answer.contains("nodes")) readTargets(answer["nodes"]);
    if (answer.contains("events")) readEvents(answer["events"]);
    if (answer.value("quit", false)) {
      // A back key nobody consumed ended the game, as on a device: it must end cleanly; then
      // play on in a new run over the same data folder.
      if (!finishGame(false)) return false;
      ++result_.restarts;
      result_.virtualSecondsBefore = result_.virtualSeconds;
      start();
    }
    return true;
  }

  void readTargets(const json& nodes) {
    targets_.clear();
    for (const auto& n : nodes) {
      if (!n.value("touchable", false) || !n.value("visible", false)) continue;
      const double w = n.value("w", 0.0), h = n.value("h", 0.0);
      if (w <= 0 || h <= 0 || w >= kCanvasWidth) continue;  // backgrounds are no target
      targets_.push_back({n.value("x", 0.0) + w / 2, n.value("y", 0.0) + h / 2});
    }
  }

  void readEvents(const json& events) {
    for (const auto& e : events) {
      const std::string kind = e.value("kind", "");
      if (kind == "page") result_.pagesSeen.insert(e.value("name", ""));
      if (kind == "window" && e.value("action", "") == "open")
        result_.windowsSeen.insert(e.value("name", ""));
    }
  }

  // Ends the current game: with quit (sent) or after it quit by itself; checks its status.
  bool finishGame(bool sendQuit) {
    if (sendQuit) {
      log_ << "{\"cmd\":\"quit\"}\n";
      if (!game_->send("{\"cmd\":\"quit\"}")) return fault("the game stopped reading before quit");
      bool timedOut = false;
      const auto answer = game_->readLine(timedOut);
      if (!answer || json::parse(*answer, nullptr, false) != json{{"ok", true}})
        return fault(timedOut ? "no answer to quit (a hang)"
                              : "quit was not answered {\"ok\":true}");
    }
    bool timedOut = false;
    if (const auto extra = game_->readLine(timedOut))
      return fault("output after the last answer: " + extra->substr(0, 200));
    const int status = game_->finish();
    if (status != 0)
      return fault(status < 0 ? "the game did not end after quitting (a hang)"
                              : "the game ended with status " + std::to_string(status));
    return true;
  }

  // Sanitizer reports go to standard error even when the status is 0 (reports that do not halt).
  void checkDiagnostics() {
    std::ifstream in(dir_ / "errors.log");
    for (std::string line; std::getline(in, line);) {
      if (line.find("Sanitizer") != std::string::npos ||
          line.find("runtime error:") != std::string::npos) {
        fault("a sanitizer report: " + line);
        return;
      }
    }
  }

  bool fault(const std::string& what) {
    result_.faults.push_back(what);
    return false;
  }

  const Options& options_;
  std::string page_;
  std::uint64_t seed_;
  std::mt19937_64 random_;
  fs::path dir_;
  std::ofstream log_;
  std::unique_ptr<Game> game_;
  PageRun result_;
  bool touchDown_ = false;
  double clock_ = 0;
  Target dragFrom_{0, 0};
  std::vector<Target> targets_;
};

std::string tail(const fs::path& file, std::size_t lines) {
  std::ifstream in(file);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  std::string out;
  for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
    out += "    " + all[i] + "\n";
  return out;
}

std::string joined(const std::set<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

std::optional<Options> parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string> value = next();
    if (!value) return std::nullopt;
    try {
      if (arg == "--game") {
        o.game = *value;
      } else if (arg == "--seed") {
        o.seed = std::stoull(*value);
      } else if (arg == "--steps") {
        o.steps = std::stoi(*value);
      } else if (arg == "--work") {
        o.work = *value;
      } else if (arg == "--pages") {
        o.pages.clear();
        std::stringstream list(*value);
        for (std::string p; std::getline(list, p, ',');)
          if (!p.empty()) o.pages.push_back(p);
      } else {
        return std::nullopt;
      }
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (o.game.empty() || o.steps < 0 || o.pages.empty()) return std::nullopt;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: pairora_monkey --game PATH [--seed N] [--steps N] "
                 "[--pages title,ready,game,bonus] [--work DIR]\n");
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);  // a game that died is reported, not fatal here
  bool failed = false;
  for (std::size_t i = 0; i < options->pages.size(); ++i) {
    const std::string& page = options->pages[i];
    const auto started = std::chrono::steady_clock::now();
    Monkey monkey(*options, page, options->seed + i * 1000);
    const PageRun run = monkey.run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "monkey: %-5s seed %llu: %d commands (%d taps, %d malformed lines refused), %d restarts "
        "by the back key, %.1f virtual s in %.1f s; pages: %s; windows: %s\n",
        page.c_str(), static_cast<unsigned long long>(options->seed + i * 1000), run.commands,
        run.taps, run.refusedAsExpected, run.restarts, run.virtualSeconds, seconds,
        joined(run.pagesSeen).c_str(), joined(run.windowsSeen).c_str());
    if (!run.faults.empty()) {
      failed = true;
      std::printf("monkey: FAULT on %s: %s\n  last commands (all in %s):\n%s  game's errors:\n%s",
                  page.c_str(), run.faults.front().c_str(), (monkey.folder() / "commands").c_str(),
                  tail(monkey.folder() / "commands", 8).c_str(),
                  tail(monkey.folder() / "errors.log", 25).c_str());
    } else {
      fs::remove_all(monkey.folder());
    }
    std::fflush(stdout);
  }
  if (!failed) fs::remove_all(options->work);
  return failed ? 1 : 0;
}
