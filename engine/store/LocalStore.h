#pragma once
// A named, persistent key-value store of JSON values (numbers, strings, nested objects).
//
// The store lives in <data folder>/<name>/store.json, where the data folder is
// $PAIRORA_DATA_DIR if set, else $XDG_DATA_HOME, else ~/.local/share. Changes stay in memory
// until flush(), which replaces the file atomically (temporary file in the same folder, fsync,
// rename, fsync of the folder): after a successful flush the new content survives a power cut,
// and a failed flush leaves the old file as it was. A file that is not a JSON object (or is
// larger than kMaxBytes, or nested deeper than kMaxDepth) is moved aside
// (store.json.corrupt-<seconds since 1970>) with one warning and the store starts empty;
// readers supply their defaults. A file that exists but cannot be read (permissions, an I/O
// error, a FIFO or folder in its place) is left exactly as it is: the store runs from its
// defaults in memory and never writes over it (flush() fails). Keys written by other versions
// are kept.
//
// Temporary files of a flush (store.json.tmp-<pid>-<n>) are locked by their writer for as long
// as they exist; opening a store removes the ones no live writer holds, so a crash mid-write
// leaves nothing behind for long, and another instance's write in flight is never disturbed.
//
// A flush that fails (a full disk, a folder that cannot be written) is tried again: after
// kFirstRetryMs, then twice as long each time up to kMaxRetryMs (on the application's timers),
// and at every later change. The changes stay in memory meanwhile. The write-failure hook hears
// of the first failure of the run, once (a store that could not be read counts too: it is
// never written), so the player can be told that progress cannot be kept on this device.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Connection.h"

namespace eng {

class LocalStore {
 public:
  // A store holds a handful of settings; a file beyond this is not one of ours.
  static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
  static constexpr int kMaxDepth = 64;
  // A temporary file younger than this is left alone even when unlocked: its writer may have
  // made it and not yet locked it.
  static constexpr int kTemporaryGraceSeconds = 10;
  static constexpr double kFirstRetryMs = 1000;
  static constexpr double kMaxRetryMs = 60000;

  // The object a store file's text holds; none (with the reason) when it is not a JSON object
  // within the limits above.
  static std::optional<nlohmann::json> parseContent(std::string_view text,
                                                    std::string* why = nullptr);

  // One instance per name for the whole run.
  static LocalStore& named(const std::string& name);
  // Flushes every store made through named(); the application calls it when it ends.
  static void flushAll();
  // The data folder as chosen from the environment.
  static std::filesystem::path dataFolder();

  // A store kept in `folder`/store.json (tests; the application uses named()).
  LocalStore(std::string name, std::filesystem::path folder);
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;
  // Flushes unsaved changes.
  ~LocalStore();

  bool has(const std::string& key) const;
  nlohmann::json get(const std::string& key, const nlohmann::json& fallback = nullptr) const;
  void set(const std::string& key, nlohmann::json value);
  void remove(const std::string& key);
  // Writes the store if it changed since the last successful flush; true when the file now
  // holds the store's content.
  bool flush();
  bool dirty() const { return dirty_; }
  // Whether the last write failed (it is being tried again).
  bool writeFailing() const { return failing_; }
  // Told once, the first time this run that the store could not be written, with why.
  void setWriteFailureHook(std::function<void(const std::string& why)> hook) {
    writeFailureHook_ = std::move(hook);
  }
  // Why the file could not be read (it is then never written); empty when it could, or when
  // there was none.
  const std::string& unreadable() const { return unreadable_; }

  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return file_; }
  const nlohmann::json& data() const { return data_; }

 private:
  void load();
  void setAside(const std::string& why);
  void removeStaleTemporaryFiles();
  // A write failed: tell once, and try again later unless the file is one never written.
  void writeFailed(const std::string& why, bool retry);

  std::string name_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
  nlohmann::json data_ = nlohmann::json::object();
  bool dirty_ = false;
  std::string unreadable_;
  bool failing_ = false;
  bool told_ = false;
  double retryMs_ = kFirstRetryMs;
  std::function<void(const std::string&)> writeFailureHook_;
  Connection retry_;  // the next try of a failed write
};

}  // namespace eng
