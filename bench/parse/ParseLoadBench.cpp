// Load run of the backend client against a running stack (PAIRORA_PARSE_URL, _APP_ID,
// _REST_KEY): 200 and 1000 simulated players, each creating its record and then saving a game
// result ten times through applyLoggables, all at once, against one Parse Server process and
// against four on the same database (bench/parse/load.sh starts both and names them in
// PAIRORA_BENCH_ENDPOINTS="1=URL,4=URL"; without it only the one of PAIRORA_PARSE_URL is
// measured), and on several machines (bench/parse/hosts.sh: one host, and three hosts whose
// endpoint lists them all, "3=URL;URL;URL", the players spread over them). The players save either
// back to back (what the stack serves at most; every save then waits for the ones queued before it)
// or once a second each (a steady load), spread over PAIRORA_BENCH_CLIENTS client processes
// (default 4) so that the client is not what is measured. Reports requests per second, the median,
// 99th percentile and slowest latency of a game-result save, and the client's own CPU time per
// save; for comparison, the same saves one at a time through the client and as bare libcurl
// requests. The load run then reads every record back: "lost" and "duplicates" must be 0.
//
// Each simulated player is a client of its own, signed in as a guest of its own before the run
// (sign-ins are not timed), and sends its session with every request, as the game does. With
// PAIRORA_BENCH_SESSIONS=0 the players send none: only for a backend of the version before
// per-player access, to compare the figures.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "game/data/GameInfo.h"
#include "game/log/FacebookMe.h"
#include "game/parse/ParseBatchHelper.h"
#include "game/parse/ParseIds.h"
#include "game/parse/ParseManager.h"

namespace {

using pairora::FacebookMe;
using pairora::ParseManager;
using Clock = std::chrono::steady_clock;

struct Stack {
  std::string url, appId, restKey;
  bool ok = false;
};

const Stack& stack() {
  static const Stack s = [] {
    Stack st;
    const char* u = std::getenv("PAIRORA_PARSE_URL");
    const char* a = std::getenv("PAIRORA_PARSE_APP_ID");
    const char* k = std::getenv("PAIRORA_PARSE_REST_KEY");
    if (u && a && k) st = Stack{u, a, k, true};
    return st;
  }();
  return s;
}

// The endpoint of `processes` server processes: from PAIRORA_BENCH_ENDPOINTS
// ("1=http://127.0.0.1:1337,4=http://127.0.0.1:1338"), else PAIRORA_PARSE_URL for one process.
std::optional<std::string> endpointFor(int processes) {
  if (const char* list = std::getenv("PAIRORA_BENCH_ENDPOINTS")) {
    std::string text = list;
    const std::string key = std::to_string(processes) + "=";
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find(',', start);
      if (end == std::string::npos) end = text.size();
      const std::string item = text.substr(start, end - start);
      if (item.starts_with(key)) return item.substr(key.size());
      start = end + 1;
    }
    return std::nullopt;
  }
  if (processes == 1 && stack().ok) return stack().url;
  return std::nullopt;
}

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

std::string runTag() {
  static const std::string tag = "bench-" + std::to_string(std::random_device{}() % 100000000);
  return tag;
}

bool withSessions() {
  const char* v = std::getenv("PAIRORA_BENCH_SESSIONS");
  return !v || std::string(v) != "0";
}

// The user id of the players' records: a guest's, the only one a guest's session may write.
std::string userIdOf(const std::string& withoutSessions) {
  return withSessions() ? std::string("guest") : withoutSessions;
}

// Starts the sign-in of `parse` as a new guest; done gets the user's object id (empty after a
// failure) once the client carries the session. Without sessions done runs at once.
void signInAsGuest(ParseManager& parse, std::function<void(const std::string&)> done) {
  if (!withSessions()) return done("-");
  parse.signIn(
      [&parse, done](const nlohmann::json& user) {
        const std::string token = user.is_object() ? user.value("sessionToken", "") : "";
        if (!token.empty()) parse.setSessionToken(token);
        done(token.empty() ? std::string() : user.value("objectId", ""));
      },
      {{"anonymous", {{"id", pairora::ParseIds::newRequestId()}}}},
      [done](const pairora::ParseFailure&) { done(""); });
}

// The shared client, signed in as a guest of its own (single-player benchmarks).
ParseManager& client(int& failures, const std::string& url = stack().url) {
  ParseManager::destroy();
  pairora::GameInfo::make();
  ParseManager& parse =
      ParseManager::make(url, stack().appId, stack().restKey, "",
                         [&failures](const pairora::ParseFailure&) { ++failures; });
  bool done = false;
  signInAsGuest(parse, [&](const std::string& user) {
    if (user.empty()) ++failures;
    done = true;
  });
  eng::http().pollUntil([&] { return done; }, 30);
  return parse;
}

// One simulated player: its client (signed in as a user of its own), its record and how far it
// has come.
struct Player {
  std::unique_ptr<ParseManager> parse;
  std::string user;  // the backend user's object id
  std::shared_ptr<FacebookMe> me;
  int saves = 0;
  Clock::time_point started;
  Clock::time_point nextAt;  // when a paced player sends its next save
};

// A first-run player record stored through the client, to be updated by a benchmark.
std::shared_ptr<FacebookMe> storedPlayer(ParseManager& parse, const std::string& userId) {
  auto me = FacebookMe::makeFirstRun();
  me->set_user_id(userId);
  me->setSaveQueue(parse.saveQueue());
  bool done = false;
  parse.applyLoggables([&] { done = true; }, pairora::LoggableList{me});
  eng::http().pollUntil([&] { return done; }, 30);
  return me;
}

// The latency and client CPU counters every benchmark here reports.
void reportSaves(benchmark::State& state, const std::vector<double>& latencies,
                 double cpuSecondsPerSave) {
  state.counters["save_p50_ms"] = percentile(latencies, 0.5);
  state.counters["save_p99_ms"] = percentile(latencies, 0.99);
  // The slowest save: what a client's time-out for one request must outlast.
  state.counters["save_max_ms"] = percentile(latencies, 1.0);
  state.counters["client_cpu_us_per_save"] = cpuSecondsPerSave * 1e6;
}

// Reads back what the backend holds for the players of a load run: "lost" counts players whose
// stored record differs from the record in memory (a save reported done that did not store),
// "duplicates" the records beyond one per player.
struct StoredCheck {
  int lost = 0;
  int duplicates = 0;
};

StoredCheck checkStored(const std::vector<Player>& players) {
  StoredCheck check;
  int pending = 0;
  for (const Player& p : players) {
    if (p.me->id().empty()) {
      ++check.lost;
      continue;
    }
    // Every record of the player (their user's, or without sessions their user id's), each
    // player read through their own session.
    const nlohmann::json where = withSessions() ? nlohmann::json{{"owner",
                                                                  {{"__type", "Pointer"},
                                                                   {"className", "_User"},
                                                                   {"objectId", p.user}}}}
                                                : nlohmann::json{{"user_id", p.me->user_id()}};
    ++pending;
    p.parse->find(
        [&check, &pending, &p](const nlohmann::json& answer) {
          --pending;
          const nlohmann::json results = answer.is_object() && answer.contains("results")
                                             ? answer["results"]
                                             : nlohmann::json::array();
          if (results.size() > 1) check.duplicates += static_cast<int>(results.size()) - 1;
          const nlohmann::json mine = p.me->toObj();
          for (const auto& o : results) {
            if (o.value("objectId", "") != p.me->id()) continue;
            for (const char* member : {"exp", "best_score", "season_score", "private_data"}) {
              if (o.value(member, nlohmann::json()) != mine[member]) {
                ++check.lost;
                return;
              }
            }
            return;
          }
          ++check.lost;
        },
        FacebookMe::CLASS_NAME, nlohmann::json{{"limit", 10}}, where,
        [&check, &pending](const pairora::ParseFailure&) {
          --pending;
          ++check.lost;
        });
  }
  eng::http().pollUntil([&] { return pending == 0; }, 120);
  return check;
}

void gameResult(FacebookMe& me, int round) {
  me.earnedXp = 100 + round;
  me.earnedCoin = 30;
  me.earnedScore = 1000 * (round + 1);
}

// What one client process measured in a load run.
struct LoadResult {
  std::vector<double> latencies;  // ms of each game-result save
  int failures = 0;
  StoredCheck stored;
  double cpuSeconds = 0;
  std::int64_t startNs = 0, endNs = 0;  // steady clock (CLOCK_MONOTONIC, the same in every process)
};

constexpr int kResultsPerPlayer = 10;

std::int64_t steadyNs(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The addresses of a ';'-separated list ("URL" or "URL;URL;URL": several hosts).
std::vector<std::string> urlList(const std::string& urls) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= urls.size()) {
    std::size_t end = urls.find(';', start);
    if (end == std::string::npos) end = urls.size();
    if (end > start) out.push_back(urls.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Runs `players` simulated players against url in this process (player i on the i-th address of
// the list, round the list again, when url names several hosts). pause 0: each player saves
// again as soon as its last save is done (the most the stack serves); otherwise each saves once
// per pause, starting spread over the first pause (a steady load).
LoadResult runPlayers(const std::string& url, int players, std::chrono::milliseconds pause,
                      const std::string& prefix) {
  LoadResult out;
  pairora::GameInfo::make();
  std::vector<Player> all(static_cast<std::size_t>(players));
  out.latencies.reserve(static_cast<std::size_t>(players * kResultsPerPlayer));
  int finished = 0;
  std::vector<Player*> due;  // paced players whose next save waits for its time

  // Every player signs in first; the run measures their saves.
  int signingIn = players;
  std::vector<std::string> urls = urlList(url);
  if (urls.empty()) urls.push_back(url);
  for (int i = 0; i < players; ++i) {
    auto& p = all[static_cast<std::size_t>(i)];
    const std::string& host = urls[static_cast<std::size_t>(i) % urls.size()];
    p.parse =
        std::make_unique<ParseManager>(host, stack().appId, stack().restKey, "",
                                       [&out](const pairora::ParseFailure&) { ++out.failures; });
    signInAsGuest(*p.parse, [&signingIn, &p, &out](const std::string& user) {
      p.user = user;
      if (user.empty()) ++out.failures;
      --signingIn;
    });
  }
  eng::http().pollUntil([&] { return signingIn == 0; }, 120);

  std::function<void(Player&)> next = [&](Player& p) {
    p.started = Clock::now();
    auto done = [&, pp = &p] {
      const double ms =
          std::chrono::duration<double, std::milli>(Clock::now() - pp->started).count();
      if (pp->saves > 0) out.latencies.push_back(ms);
      if (++pp->saves > kResultsPerPlayer)
        ++finished;
      else if (pause.count() == 0)
        next(*pp);
      else {
        pp->nextAt += pause;
        due.push_back(pp);
      }
    };
    if (p.saves == 0) {
      p.parse->applyLoggables(done, pairora::LoggableList{p.me});
    } else {
      gameResult(*p.me, p.saves);
      p.me->updateGameResult(done);
    }
  };

  const double cpu0 = cpuSeconds();
  const auto wall0 = Clock::now();
  int running = 0;
  for (int i = 0; i < players; ++i) {
    auto& p = all[static_cast<std::size_t>(i)];
    if (p.user.empty()) continue;  // counted as a failure already
    ++running;
    p.me = FacebookMe::makeFirstRun();
    p.me->set_user_id(userIdOf(prefix + std::to_string(i)));
    p.me->set_nickname("Load Player " + std::to_string(i));
    p.me->setSaveQueue(p.parse->saveQueue());
    if (pause.count() == 0) {
      next(p);
    } else {
      p.nextAt = wall0 + pause * i / players;
      due.push_back(&p);
    }
  }
  const int failedSignIns = players - running;
  eng::http().pollUntil(
      [&] {
        const auto now = Clock::now();
        std::erase_if(due, [&](Player* p) {
          if (p->nextAt > now) return false;
          next(*p);
          return true;
        });
        return finished + out.failures - failedSignIns >= running;
      },
      600);
  out.startNs = steadyNs(wall0);
  out.endNs = steadyNs(Clock::now());
  out.cpuSeconds = cpuSeconds() - cpu0;
  std::erase_if(all, [](const Player& p) { return !p.me; });
  out.stored = checkStored(all);
  out.stored.lost += failedSignIns;
  return out;
}

// One libcurl thread serves about a thousand saves a second; beyond that a single client would
// measure itself. The load run therefore spreads its players over PAIRORA_BENCH_CLIENTS client
// processes (default 4; 1 runs them in this process), each this same program started in worker
// mode (PAIRORA_BENCH_LOAD_WORKER), which writes what it measured to a file.
constexpr const char* kWorkerVariable = "PAIRORA_BENCH_LOAD_WORKER";

int clientProcesses() {
  const char* v = std::getenv("PAIRORA_BENCH_CLIENTS");
  const int n = v ? std::atoi(v) : 4;
  return std::clamp(n, 1, 64);
}

void writeResult(const LoadResult& r, const std::string& path) {
  std::ofstream out(path);
  out << r.failures << ' ' << r.stored.lost << ' ' << r.stored.duplicates << ' ' << r.cpuSeconds
      << ' ' << r.startNs << ' ' << r.endNs << ' ' << r.latencies.size() << '\n';
  for (double ms : r.latencies) out << ms << '\n';
}

bool readResult(const std::string& path, LoadResult& r) {
  std::ifstream in(path);
  std::size_t n = 0;
  if (!(in >> r.failures >> r.stored.lost >> r.stored.duplicates >> r.cpuSeconds >> r.startNs >>
        r.endNs >> n))
    return false;
  r.latencies.resize(n);
  for (auto& ms : r.latencies)
    if (!(in >> ms)) return false;
  return true;
}

// Worker mode: "URL|PLAYERS|PAUSE_MS|PREFIX|RESULT_FILE".
int runWorker(const std::string& spec) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (std::size_t bar; (bar = spec.find('|', start)) != std::string::npos; start = bar + 1)
    f.push_back(spec.substr(start, bar - start));
  f.push_back(spec.substr(start));
  if (f.size() != 5 || !stack().ok) return 2;
  const LoadResult r =
      runPlayers(f[0], std::stoi(f[1]), std::chrono::milliseconds(std::stoi(f[2])), f[3]);
  writeResult(r, f[4]);
  return 0;
}

// Runs the players over `clients` worker processes and merges what they measured.
std::optional<LoadResult> runClients(const std::string& url, int players, int clients,
                                     std::chrono::milliseconds pause, const std::string& prefix) {
  std::vector<pid_t> pids;
  std::vector<std::string> files;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (int c = 0; c < clients; ++c) {
    const int share = players / clients + (c < players % clients ? 1 : 0);
    files.push_back((std::filesystem::temp_directory_path() /
                     ("pairora-load-" + std::to_string(getpid()) + "-" + std::to_string(c)))
                        .string());
    const std::string spec = url + "|" + std::to_string(share) + "|" +
                             std::to_string(pause.count()) + "|" + prefix + "c" +
                             std::to_string(c) + "-|" + files.back();
    setenv(kWorkerVariable, spec.c_str(), 1);
    char* argv[] = {const_cast<char*>(self.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ);
    unsetenv(kWorkerVariable);
    if (rc != 0) break;
    pids.push_back(pid);
  }
  bool ok = pids.size() == static_cast<std::size_t>(clients);
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  LoadResult all;
  all.startNs = std::numeric_limits<std::int64_t>::max();
  for (const auto& file : files) {
    LoadResult r;
    ok = ok && readResult(file, r);
    std::filesystem::remove(file);
    all.latencies.insert(all.latencies.end(), r.latencies.begin(), r.latencies.end());
    all.failures += r.failures;
    all.stored.lost += r.stored.lost;
    all.stored.duplicates += r.stored.duplicates;
    all.cpuSeconds += r.cpuSeconds;
    all.startNs = std::min(all.startNs, r.startNs);
    all.endNs = std::max(all.endNs, r.endNs);
  }
  if (!ok) return std::nullopt;
  return all;
}

void BM_LoadRun(benchmark::State& state) {
  if (!stack().ok) {
    state.SkipWithError("PAIRORA_PARSE_* not set: eval \"$(backend/scripts/start.sh)\" first");
    return;
  }
  const int players = static_cast<int>(state.range(0));
  const int processes = static_cast<int>(state.range(1));
  const auto pause = std::chrono::milliseconds(state.range(2));
  const auto url = endpointFor(processes);
  if (!url) {
    state.SkipWithError(
        "no endpoint of this many processes (PAIRORA_BENCH_ENDPOINTS; bench/parse/load.sh)");
    return;
  }
  const int clients = clientProcesses();
  for (auto _ : state) {
    // Each run's players apart, so the read-back counts only this run's records.
    const std::string prefix = runTag() + "-load-" + std::to_string(processes) + "x" +
                               std::to_string(players) + "p" + std::to_string(pause.count()) + "-";
    std::optional<LoadResult> r =
        clients == 1 ? std::optional<LoadResult>(runPlayers(*url, players, pause, prefix))
                     : runClients(*url, players, clients, pause, prefix);
    if (!r) {
      state.SkipWithError("a client process failed");
      return;
    }
    const double wall = static_cast<double>(r->endNs - r->startNs) * 1e-9;
    const double requests = static_cast<double>(players * (kResultsPerPlayer + 1));
    state.counters["requests_per_s"] = requests / wall;
    reportSaves(state, r->latencies, r->cpuSeconds / requests);
    state.counters["saves"] = static_cast<double>(r->latencies.size());
    state.counters["failures"] = r->failures;
    state.counters["lost"] = r->stored.lost;
    state.counters["duplicates"] = r->stored.duplicates;
    state.counters["clients"] = clients;
    state.SetIterationTime(wall);
  }
}

// The same kind of save, one at a time, through the client.
void BM_ClientSaveOneAtATime(benchmark::State& state) {
  if (!stack().ok) {
    state.SkipWithError("PAIRORA_PARSE_* not set");
    return;
  }
  int failures = 0;
  auto me = storedPlayer(client(failures), userIdOf(runTag() + "-single"));
  bool done = false;
  std::vector<double> latencies;
  double cpu = 0;
  int round = 0;
  for (auto _ : state) {
    done = false;
    gameResult(*me, ++round);
    const double c0 = cpuSeconds();
    const auto t0 = Clock::now();
    me->updateGameResult([&] { done = true; });
    eng::http().pollUntil([&] { return done; }, 30);
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    cpu += cpuSeconds() - c0;
  }
  reportSaves(state, latencies, cpu / static_cast<double>(latencies.size()));
  state.counters["failures"] = failures;
  ParseManager::destroy();
}

size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

// The same update as a bare libcurl request on a reused connection.
void BM_BareCurlSave(benchmark::State& state) {
  if (!stack().ok) {
    state.SkipWithError("PAIRORA_PARSE_* not set");
    return;
  }
  // A record to update, created through the client.
  int failures = 0;
  ParseManager& parse = client(failures);
  auto me = storedPlayer(parse, userIdOf(runTag() + "-curl"));
  const std::string session = parse.sessionToken();
  ParseManager::destroy();

  const std::string body = nlohmann::json{
      {"requests",
       nlohmann::json::array({pairora::ParseBatchHelper::convertLogToBatchObj(*me).toObj()})},
      {"where", "{}"}}.dump();
  const std::string url = stack().url + "/1/batch/";
  const std::string appHeader = "X-Parse-Application-Id: " + stack().appId;
  const std::string keyHeader = "X-Parse-REST-API-Key: " + stack().restKey;
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, appHeader.c_str());
  headers = curl_slist_append(headers, keyHeader.c_str());
  const std::string sessionHeader = "X-Parse-Session-Token: " + session;
  if (!session.empty()) headers = curl_slist_append(headers, sessionHeader.c_str());
  headers = curl_slist_append(headers, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);

  std::vector<double> latencies;
  double cpu = 0;
  long status = 0;
  for (auto _ : state) {
    const double c0 = cpuSeconds();
    const auto t0 = Clock::now();
    curl_easy_perform(curl);
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    cpu += cpuSeconds() - c0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (status != 200) state.SkipWithError("the bare request was not answered with 200");
  reportSaves(state, latencies, cpu / static_cast<double>(latencies.size()));
}

// Every player count against one process and against four: saving back to back (pause_ms 0,
// what the stack serves at most) and once a second each (a steady load of players/s saves).
BENCHMARK(BM_LoadRun)
    ->ArgNames({"players", "processes", "pause_ms"})
    ->ArgsProduct({{200, 1000}, {1, 4}, {0, 1000}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The layout of several machines (bench/parse/hosts.sh): 1000 players saving once a second each,
// against one host of one process and spread over three hosts ("hosts" names the endpoint
// "1=URL" or "3=URL;URL;URL" of PAIRORA_BENCH_ENDPOINTS).
BENCHMARK(BM_LoadRun)
    ->Name("BM_HostsLoadRun")
    ->ArgNames({"players", "hosts", "pause_ms"})
    ->ArgsProduct({{1000}, {1, 3}, {1000}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientSaveOneAtATime)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCurlSave)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (const char* worker = std::getenv(kWorkerVariable)) return runWorker(worker);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
