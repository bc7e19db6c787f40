// A backend of two Parse Server processes on one database (the stack's, and one of the test's own)
// behind a proxy that hands each request to the next process in turn, as a load balancer does.
// The process that gets a save stops (SIGSTOP: it holds the request) or is killed: the save is
// retried, with its request id, on the other process, and the time it took on the client's clock
// is what the player waits. Both are measured and told (the figures of the time-out's choice).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>

#include "engine/time/Timer.h"
#include "game/parse/ParseCall.h"
#include "tests/parse/FakeBackend.h"
#include "tests/parse/HttpText.h"
#include "tests/parse/LoopbackProxy.h"
#include "tests/parse/ParseStack.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

// The stack's settings file (stack.env), KEY=value lines.
std::map<std::string, std::string> stackEnv(const std::filesystem::path& folder) {
  std::map<std::string, std::string> values;
  std::ifstream in(folder / "stack.env");
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// A Parse Server process of the backend's own sources on the stack's database.
class ServerProcess {
 public:
  ServerProcess(const StackSettings& stack, const std::filesystem::path& logs) {
    const auto s = stackEnv(stack.folder);
    port_ = closedPort();
    const std::string backend = std::string(PAIRORA_SOURCE_DIR) + "/backend";
    const std::vector<std::string> env = {
        "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
        "HOME=" + std::string(std::getenv("HOME") ? std::getenv("HOME") : "/root"),
        "PAIRORA_PARSE_APP_ID=" + stack.appId,
        "PAIRORA_PARSE_REST_KEY=" + stack.restKey,
        "PAIRORA_PARSE_MASTER_KEY_FILE=" + (stack.folder / "run" / "master.key").string(),
        "PAIRORA_PARSE_DATABASE_URI=postgres://postgres:" + s.at("DB_PASSWORD") +
            "@127.0.0.1:" + s.at("PG_PORT") + "/pairora",
        "PAIRORA_PARSE_PORT=" + std::to_string(port_),
        "PAIRORA_PARSE_HOST=127.0.0.1",
        "PAIRORA_PARSE_LOGS=" + logs.string(),
        "PAIRORA_DEV_NETWORK=" + (s.count("DEV_NETWORK") ? s.at("DEV_NETWORK") : ""),
        "PAIRORA_RATE_LIMIT_ADDRESS=1000000/60",
        "PAIRORA_RATE_LIMIT_SIGN_IN=1000000/60"};
    std::vector<char*> envp;
    std::vector<std::string> envText = env;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string node = backend + "/scripts/node", script = backend + "/server.js";
    std::vector<char*> argv{node.data(), script.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, backend.c_str());
    const std::string out = (logs / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid_, node.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() { stop(SIGKILL); }

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Answers its health check within `seconds`.
  bool up(double seconds) const {
    for (double t = 0; t < seconds && pid_ > 0; t += 0.25) {
      eng::HttpRequest health;
      health.url = url() + "/1/health";
      std::optional<int> status;
      const eng::Connection c =
          eng::http().request(health, [&](const eng::HttpResponse& r) { status = r.status; });
      eng::http().pollUntil([&] { return status.has_value(); }, 2);
      if (status == 200) return true;
      ::usleep(250000);
    }
    return false;
  }
  void signal(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
  }
  void stop(int sig) {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    ::kill(pid_, sig);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

class StoppedProcessTest : public ParseStackTest {
 protected:
  // Saves the record and runs the client's clock (frames of 1/60 s) until the save completes:
  // the seconds it took on that clock.
  double timedSave(const std::shared_ptr<FacebookMe>& me) {
    bool done = false, failed = false;
    me->save([&] { done = true; }, [&](const ParseFailure&) { failed = true; });
    const double start = eng::timers().time();
    for (int frame = 0; frame < 60 * 120 && !done && !failed; ++frame) {
      eng::http().pollUntil([] { return false; }, 0.002);
      eng::timers().advance(1.0 / 60);
    }
    EXPECT_TRUE(done) << (failed ? "the save failed" : "no end within two minutes");
    return (eng::timers().time() - start) / 1000;
  }
};

TEST_F(StoppedProcessTest, ASaveInAProcessThatStopsOrIsKilledIsRetriedOnTheOtherWithinSeconds) {
  const auto logs = freshFolder("server");
  ServerProcess own(stack, logs);
  ASSERT_TRUE(own.up(60)) << "the test's own server process did not come up (" << logs << ")";
  LoopbackProxy balancer(stack.url);
  const int stackPort = std::stoi(stack.url.substr(stack.url.rfind(':') + 1));
  makeClient(balancer.endpoint());
  balancer.setUpstreams({stackPort});
  ASSERT_FALSE(signInAs("guest").empty());
  auto me = FacebookMe::makeFirstRun();
  me->set_user_id("guest");
  me->setSaveQueue(parse().saveQueue());
  timedSave(me);
  ASSERT_FALSE(me->id().empty());

  // The process that takes the save has stopped: the request waits for the client's time-out,
  // then goes to the other process, with its request id.
  balancer.setUpstreams({own.port(), stackPort});
  own.signal(SIGSTOP);
  me->setCoin(111);
  const std::size_t before = balancer.heads().size();
  const double stopped = timedSave(me);
  const auto heads = balancer.heads();
  ASSERT_EQ(heads.size(), before + 2);
  EXPECT_EQ(headerValue(heads[before], "X-Parse-Request-Id"),
            headerValue(heads[before + 1], "X-Parse-Request-Id"));
  EXPECT_GE(stopped, ParseCall::TIMEOUT_TICKS - 0.1);
  EXPECT_LE(stopped, ParseCall::TIMEOUT_TICKS + 1.0) << "seconds, not a quarter of a minute";

  // The process that takes the save was killed: its connection is refused at once, and the save
  // goes to the other after the first back-off.
  own.stop(SIGKILL);
  balancer.setUpstreams({own.port(), stackPort});
  me->setCoin(222);
  const double killed = timedSave(me);
  EXPECT_LE(killed, 2.0);
  std::printf(
      "retried save: %.2f s after its process stopped, %.2f s after it was killed "
      "(client clock; time-out %d s)\n",
      stopped, killed, ParseCall::TIMEOUT_TICKS);

  // The record holds the last change, once.
  const auto server = asServer("GET", "/1/classes/FacebookMe/" + me->id());
  ASSERT_TRUE(server.has_value());
  EXPECT_NE((*server)["private_data"]["itemLogs"].dump().find("222"), std::string::npos);
}

}  // namespace
}  // namespace pairora::testing
