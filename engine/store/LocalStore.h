#pragma once
// A named, persistent key-value store of JSON values (numbers, strings, nested objects).
//
// The store lives in <data folder>/<name>/store.json, where the data folder is
// $PAIRORA_DATA_DIR if set, else $XDG_DATA_HOME, else ~/.local/share. Changes stay in memory
// until flush(), which replaces the file atomically (temporary file in the same folder, fsync,
// rename, fsync of the folder): after a successful flush the new content survives a power cut,
// and a failed flush leaves the old file as it was. A file that cannot be read as a JSON object
// is moved aside (store.json.corrupt-<seconds since 1970>) with one warning and the store
// starts empty; readers supply their defaults. Keys written by other versions are kept.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class LocalStore {
 public:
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
  nlohmann::json get(const std::string& key, nlohmann::json fallback = nullptr) const;
  void set(const std::string& key, nlohmann::json value);
  void remove(const std::string& key);
  // Writes the store if it changed since the last successful flush; true when the file now
  // holds the store's content.
  bool flush();
  bool dirty() const { return dirty_; }

  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return file_; }
  const nlohmann::json& data() const { return data_; }

 private:
  void load();

  std::string name_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
  nlohmann::json data_ = nlohmann::json::object();
  bool dirty_ = false;
};

}  // namespace eng
