// The local store file as it may be found on disk: it is read or set aside, never crashes the
// game, and what a flush writes reads back the same.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/LocalStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

fs::path folder;

void clearFolder() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  // Memory-backed when possible: each input is written, read, flushed (with fsync) and read again.
  const fs::path base =
      fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  folder = base / ("pairora-fuzz-store-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(folder, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::textOf(data, size);
  const auto parsed = eng::LocalStore::parseContent(text);
  if (parsed) {
    // What flush() writes reads back as the same content.
    const std::string written =
        parsed->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (written.size() <= eng::LocalStore::kMaxBytes) {
      const auto again = eng::LocalStore::parseContent(written);
      FUZZ_CHECK(again && *again == *parsed);
    }
  }

  clearFolder();
  std::ofstream(folder / "store.json", std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  {
    eng::LocalStore store("fuzz", folder);
    FUZZ_CHECK(store.unreadable().empty());
    FUZZ_CHECK(parsed ? store.data() == *parsed : store.data().empty());
    // The game's own readers take whatever type is stored.
    for (const char* key :
         {"bgmVolume", "soundEffectVolume", "vibration", "id", "last_message_sent_at"})
      (void)store.get(key, 1);
    store.set("bgmVolume", 0);
    store.set("last_message_sent_at", nlohmann::json::object({{"12345", 1700000000}}));
    if (!store.flush()) return 0;  // only when the content is too large to be written
  }
  eng::LocalStore reopened("fuzz", folder);
  FUZZ_CHECK(reopened.get("bgmVolume") == 0);
  return 0;
}
