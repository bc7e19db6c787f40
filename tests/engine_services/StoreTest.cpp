// The local store: round trip, atomic replacement, and broken files set aside.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
}

TEST_F(StoreTest, ABrokenFileIsSetAsideAndTheStoreStartsEmpty) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"cut short", R"({"bgmVolume": 0, "id": "abc)"},
      {"empty", ""},
      {"not an object", "[1, 2, 3]"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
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
