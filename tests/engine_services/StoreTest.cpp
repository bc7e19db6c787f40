// The local store: round trip, atomic replacement, broken files set aside, unreadable ones left
// alone, and temporary files of crashed writers cleared away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/store/LocalStore.h"

namespace {

namespace fs = std::filesystem;
using eng::LocalStore;
using nlohmann::json;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("pairora-store-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    eng::log::setSink([this](eng::log::Level level, std::string_view line) {
      if (level == eng::log::Level::Warning) warnings_.emplace_back(line);
      if (level == eng::log::Level::Error) errors_.emplace_back(line);
    });
  }
  void TearDown() override {
    eng::log::setSink(nullptr);
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(folder_);
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string read(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const std::string& text) const {
    std::ofstream(folder_ / "store.json", std::ios::binary) << text;
  }

  fs::path folder_;
  std::vector<std::string> warnings_;
  std::vector<std::string> errors_;
};

TEST_F(StoreTest, RoundTripKeepsTypesAndUnknownKeys) {
  write(R"({"fromAnotherVersion": {"keep": [1, 2]}, "bgmVolume": 1})");
  {
    LocalStore store("com.lumo.pairora", folder_);
    EXPECT_EQ(store.get("bgmVolume", 5), 1);
    EXPECT_EQ(store.get("vibration", 1), 1);  // absent: the reader's default
    EXPECT_FALSE(store.has("id"));
    store.set("bgmVolume", 0);
    store.set("id", "");  // a guest's empty id is still a present key
    store.set("last_message_sent_at", {{"1000234", 1700000000}, {"20004", 1700003600}});
    store.set("ratio", 0.25);
    store.set("gone", "x");
    store.remove("gone");
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    store.set("soundEffectVolume", 0);  // never flushed: the destructor saves it
  }
  LocalStore again("com.lumo.pairora", folder_);
  EXPECT_EQ(again.get("bgmVolume"), 0);
  EXPECT_TRUE(again.has("id"));
  EXPECT_EQ(again.get("id"), "");
  EXPECT_EQ(again.get("last_message_sent_at")["20004"], 1700003600);
  EXPECT_EQ(again.get("ratio"), 0.25);
  EXPECT_EQ(again.get("soundEffectVolume"), 0);
  EXPECT_FALSE(again.has("gone"));
  EXPECT_EQ(again.get("fromAnotherVersion"), json({{"keep", {1, 2}}}));
  EXPECT_EQ(files(), std::vector<std::string>{"store.json"});  // no temporary file left
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreTest, AFailedWriteLeavesTheOldFileIntact) {
  LocalStore store("s", folder_);
  store.set("id", "old");
  ASSERT_TRUE(store.flush());
  const std::string before = read(folder_ / "store.json");

  // The disk fills up half way through the new file.
  store.set("id", "new");
  store.set("padding", std::string(4000, 'x'));
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = store.flush();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  EXPECT_EQ(read(folder_ / "store.json"), before);
  EXPECT_EQ(files(), std::vector<std::string>{"store.json"});
  EXPECT_EQ(warnings_.size(), 1u);
  EXPECT_TRUE(store.dirty());  // kept for the next attempt
  EXPECT_EQ(store.get("id"), "new");
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(LocalStore("s", folder_).get("id"), "new");

  // A folder the process may not write to (permissions do not bind root).
  if (::geteuid() != 0) {
    store.set("id", "newer");
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(store.flush());
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(LocalStore("s", folder_).get("id"), "new");
  }

  // Content too large to be read back is not written at all.
  store.set("padding", std::string(LocalStore::kMaxBytes, 'x'));
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(LocalStore("s", folder_).get("id"), "new");
  EXPECT_EQ(files(), std::vector<std::string>{"store.json"});
  store.remove("padding");
}

TEST_F(StoreTest, ABrokenFileIsSetAsideAndTheStoreStartsEmpty) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"cut short", R"({"bgmVolume": 0, "id": "abc)"},
      {"empty", ""},
      {"not an object", "[1, 2, 3]"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
      {"too large", "{\"id\": \"" + std::string(LocalStore::kMaxBytes, 'x') + "\"}"},
      {"nested too deeply", "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + "}"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    warnings_.clear();
    write(text);
    LocalStore store("s", folder_);
    EXPECT_TRUE(store.data().empty());
    EXPECT_EQ(store.get("bgmVolume", 1), 1);
    EXPECT_EQ(warnings_.size(), 1u);
    const auto names = files();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("store.json.corrupt-", 0), 0u);
    EXPECT_EQ(read(folder_ / names[0]), text);  // kept as it was

    store.set("bgmVolume", 0);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(LocalStore("s", folder_).get("bgmVolume"), 0);
  }
}

// Whatever stands at the path that cannot be read (it may be a good store behind a wrong
// permission) is left exactly as it is: never moved, never written over, never waited on.
TEST_F(StoreTest, AFileThatCannotBeReadIsLeftInPlaceAndNeverWritten) {
  const fs::path file = folder_ / "store.json";
  const std::string good = R"({"bgmVolume": 0, "id": "kept"})";
  const struct {
    const char* what;
    std::function<void()> make;
    const char* cause;
  } cases[] = {
      {"a folder", [&] { fs::create_directories(file / "inside"); }, "is a directory"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is a FIFO"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); },
       "is a character device"},
      {"a link loop", [&] { fs::create_symlink(file, file); }, "cannot be opened"},
      {"a store the process may not read",
       [&] {
         write(good);
         fs::permissions(file, fs::perms::none);
       },
       "cannot be opened: Permission denied"},
  };
  for (const auto& c : cases) {
    if (std::string(c.what) == "a store the process may not read" && ::geteuid() == 0) continue;
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    warnings_.clear();
    errors_.clear();
    c.make();
    const auto before = fs::symlink_status(file).type();
    {
      LocalStore store("s", folder_);
      EXPECT_TRUE(store.data().empty());
      EXPECT_NE(store.unreadable().find(c.cause), std::string::npos) << store.unreadable();
      ASSERT_EQ(errors_.size(), 1u);
      EXPECT_NE(errors_[0].find(c.cause), std::string::npos) << errors_[0];
      store.set("bgmVolume", 1);
      EXPECT_EQ(store.get("bgmVolume"), 1);  // the run goes on from memory
      EXPECT_FALSE(store.flush());
    }  // nor at the end of the run
    EXPECT_EQ(fs::symlink_status(file).type(), before);
    EXPECT_EQ(files(), std::vector<std::string>{"store.json"});
    EXPECT_TRUE(warnings_.empty());
    if (fs::is_regular_file(fs::symlink_status(file))) {
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(read(file), good);
    }
  }
}

// Temporary files of writers that died are cleared away when a store is opened; a file of a
// live writer (it holds the lock), a very young one, or one not named like ours stays.
TEST_F(StoreTest, StaleTemporaryFilesAreRemovedAndLiveOnesKept) {
  const auto make = [&](const std::string& name, bool old) {
    std::ofstream(folder_ / name) << "{\"partial";
    if (old)
      fs::last_write_time(folder_ / name,
                          fs::file_time_type::clock::now() - std::chrono::minutes(5));
  };
  write(R"({"id": "abc"})");
  make("store.json.tmp-4242-1", true);   // a crashed writer's
  make("store.json.tmp-4242-17", true);  // another
  make("store.json.tmp-777-3", true);    // another instance's, in flight (locked below)
  make("store.json.tmp-888-1", false);   // just made, not yet locked by its writer
  make("store.json.tmp-notes", true);    // not our name
  make("store.json.tmp-1-2.bak", true);  // nor this
  fs::create_directories(folder_ / "store.json.tmp-5-5");  // a folder, not a file of ours
  const int live = ::open((folder_ / "store.json.tmp-777-3").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  LocalStore store("s", folder_);
  EXPECT_EQ(store.get("id"), "abc");
  EXPECT_EQ(files(), (std::vector<std::string>{"store.json", "store.json.tmp-1-2.bak",
                                               "store.json.tmp-5-5", "store.json.tmp-777-3",
                                               "store.json.tmp-888-1", "store.json.tmp-notes"}));
  ::close(live);
  EXPECT_TRUE(warnings_.empty());
  EXPECT_TRUE(errors_.empty());
}

// A writer killed at any moment of a flush leaves the last complete store and at most a
// temporary file that the next opening clears away once it is old enough.
TEST_F(StoreTest, WritersKilledMidFlushLeaveAGoodStoreAndNoLitter) {
  const std::string padding(200000, 'p');
  {
    LocalStore first("s", folder_);
    first.set("count", -1);
    first.set("padding", padding);
    ASSERT_TRUE(first.flush());
  }
  for (int round = 0; round < 20; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LocalStore store("s", folder_);
      for (int i = 0;; ++i) {
        store.set("count", i);
        store.set("padding", padding);
        store.flush();
      }
    }
    ::usleep(static_cast<useconds_t>(2000 + 700 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  for (const auto& entry : fs::directory_iterator(folder_)) {
    fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::minutes(1));
  }
  LocalStore store("s", folder_);
  EXPECT_TRUE(store.get("count").is_number());
  EXPECT_TRUE(store.get("padding") == padding);
  EXPECT_EQ(files(), std::vector<std::string>{"store.json"});
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreTest, NamedStoresLiveInTheDataFolderAndTraceWrites) {
  ::setenv("PAIRORA_DATA_DIR", folder_.c_str(), 1);
  LocalStore& store = LocalStore::named("com.lumo.pairora.test");
  EXPECT_EQ(&store, &LocalStore::named("com.lumo.pairora.test"));
  EXPECT_EQ(store.file(), folder_ / "com.lumo.pairora.test" / "store.json");
  // A name cannot reach outside the data folder.
  EXPECT_EQ(LocalStore::named("../escape").file().parent_path().parent_path(), folder_);

  eng::trace::setEnabled(true);
  eng::trace::drain();
  store.set("vibration", 0);
  const json events = eng::trace::drain();
  eng::trace::setEnabled(false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["kind"], "store");
  EXPECT_EQ(events[0]["key"], "vibration");
  EXPECT_EQ(events[0]["value"], 0);

  LocalStore::flushAll();
  EXPECT_EQ(LocalStore("x", folder_ / "com.lumo.pairora.test").get("vibration"), 0);
}

}  // namespace
