// The executable's command line: help, version, refused options and a missing or damaged asset
// package, each with its exit status, and all of them settled before any window opens.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readAll(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) / ("pairora_cli_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game with `args` (shell words) and `input` on standard input. SDL's video driver
  // is one that does not exist, unless `display` is set: a run that reaches for the display
  // then fails, so the outcome shows that nothing touched it.
  Outcome run(const std::string& args, const std::string& input = "", bool display = false) const {
    std::ofstream(dir / "in") << input;
    const std::string command =
        std::string(display ? "SDL_VIDEODRIVER=dummy " : "SDL_VIDEODRIVER=no_such_driver ") +
        "PAIRORA_SETTINGS= XDG_CONFIG_HOME='" + (dir / "config").string() + "' PAIRORA_DATA_DIR='" +
        (dir / "data").string() + "' timeout 60 '" PAIRORA_EXECUTABLE "' " + args + " < '" +
        (dir / "in").string() + "' > '" + (dir / "out").string() + "' 2> '" +
        (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(dir / "out"),
            readAll(dir / "err")};
  }

  // A package whose manifest lists one file, written with `bytes` bytes instead of 9.
  fs::path packageWithFile(std::size_t bytes) const {
    fs::path package = dir / "package";
    fs::create_directories(package / "fonts");
    std::ofstream(package / "manifest.json")
        << R"({"version":1,"files":[{"path":"fonts/plain.fnt","size":9,"sha256":"00"}]})";
    std::ofstream(package / "fonts" / "plain.fnt") << std::string(bytes, 'x');
    return package;
  }

  fs::path dir;
};

TEST_F(CommandLineTest, HelpAndVersionPrintAndExitWithoutTheDisplay) {
  for (const char* help : {"--help", "-h", "--seed 1 --help"}) {
    const Outcome r = run(help);
    EXPECT_EQ(r.status, 0) << help << r.err;
    EXPECT_EQ(r.out.rfind("Usage: pairora [OPTION]...", 0), 0u) << r.out;
    for (const char* option : {"--headless", "--driver", "--seed N", "--size WxH", "--fullscreen",
                               "--open PAGE", "--package DIR", "--verbose", "--version"}) {
      EXPECT_NE(r.out.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
    EXPECT_NE(r.out.find("Exit status"), std::string::npos);
  }
  const Outcome version = run("--version");
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out.rfind("Pairora ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");
}

TEST_F(CommandLineTest, AWrongCommandLineIsRefusedWithTheReasonAndTheUsage) {
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--hepl", "unknown option \"--hepl\" (did you mean --help?)"},
      {"--versoin", "(did you mean --version?)"},
      {"--driver --sede 3", "unknown option \"--sede\" (did you mean --seed?)"},
      {"game", "unexpected argument \"game\""},
      {"--open", "--open needs a value"},
      {"--verbose=yes", "--verbose takes no value"},
      {"--size 12", "--size needs WIDTHxHEIGHT"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find("Usage: pairora"), std::string::npos) << c.args;
  }
  const Outcome page = run("--open nowhere");
  EXPECT_EQ(page.status, 2);
  EXPECT_NE(page.err.find("--open takes title, ready, game or bonus"), std::string::npos);
}

TEST_F(CommandLineTest, AMissingOrDamagedPackageFailsAtOnceWithOneMessage) {
  fs::create_directories(dir / "empty");
  struct Case {
    std::string package;
    std::string message;
  } cases[] = {
      {(dir / "absent").string(), "there is no asset package folder " + (dir / "absent").string()},
      {(dir / "empty").string(), "has no manifest.json"},
      {packageWithFile(3).string(), "is damaged: fonts/plain.fnt has 3 bytes instead of 9"},
  };
  for (const Case& c : cases) {
    const Outcome r = run("--driver --package '" + c.package + "'", R"({"cmd":"tree"})");
    EXPECT_EQ(r.status, 2) << c.package;
    EXPECT_EQ(r.out, "") << c.package;  // no answer: the game never started
    // One line, and only that line.
    EXPECT_EQ(r.err.rfind("pairora: error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  fs::remove(dir / "package" / "fonts" / "plain.fnt");
  const Outcome gone = run("--package '" + (dir / "package").string() + "'");
  EXPECT_EQ(gone.status, 2);
  EXPECT_NE(gone.err.find("is damaged: fonts/plain.fnt is missing"), std::string::npos) << gone.err;
}

// Without a display SDL would fall back to a driver that draws nowhere, and the game would run
// unseen until killed: without --headless it stops with one line instead; with it, it runs.
TEST_F(CommandLineTest, NoDisplayWithoutHeadlessStopsWithOneLine) {
  const fs::path settings = dir / "complete.conf";
  std::ofstream(settings) << "parse_url = http://127.0.0.1:9\nparse_app_id = "
                          << std::string(40, 'a') << "\nparse_rest_key = " << std::string(40, 'b')
                          << "\nfacebook_app_id = 123456789012345\ngraph_url = http://127.0.0.1:9"
                          << "\nsupport_email = a@b.example\n";
  fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);
  const auto runWithoutDisplay = [&](const std::string& args) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER PAIRORA_SETTINGS='" +
        settings.string() + "' PAIRORA_DATA_DIR='" + (dir / "data").string() + "' timeout 60 '" +
        PAIRORA_EXECUTABLE "' " + args + " < /dev/null > '" + (dir / "out").string() + "' 2> '" +
        (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(dir / "out"),
                   readAll(dir / "err")};
  };
  const Outcome windowed = runWithoutDisplay("");
  EXPECT_EQ(windowed.status, 2) << windowed.err;
  EXPECT_EQ(windowed.err.rfind("pairora: error: no display", 0), 0u) << windowed.err;
  EXPECT_NE(windowed.err.find("--headless"), std::string::npos) << windowed.err;
  EXPECT_EQ(windowed.err.find('\n'), windowed.err.size() - 1) << windowed.err;
  const Outcome headless = runWithoutDisplay("--driver");
  EXPECT_EQ(headless.status, 0) << headless.err;
}

TEST_F(CommandLineTest, VerboseShowsTheInformationalLog) {
  const Outcome quiet = run("--driver", R"({"cmd":"quit"})", true);
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("info: started"), std::string::npos) << quiet.err;
  const Outcome verbose = run("--driver --verbose", R"({"cmd":"quit"})", true);
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_NE(verbose.err.find("info: started"), std::string::npos) << verbose.err;
}

}  // namespace
