#include "engine/store/LocalStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct Registry {
  std::map<std::string, std::unique_ptr<LocalStore>> stores;
};

Registry& registry() {
  // The log's state is made first so it outlives the registry: stores flush (and may warn)
  // when the registry is destroyed at exit.
  log::info({});
  static Registry r;
  return r;
}

// A store name becomes one folder name: nothing in it may climb out of the data folder.
std::string folderName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  if (out.empty() || out == "." || out == "..") out = "_" + out;
  return out;
}

std::string systemError() { return std::strerror(errno); }

bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

fs::path LocalStore::dataFolder() {
  if (const char* own = std::getenv("PAIRORA_DATA_DIR"); own && *own) return own;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share";
  return fs::current_path() / ".local" / "share";
}

LocalStore& LocalStore::named(const std::string& name) {
  auto& stores = registry().stores;
  auto it = stores.find(name);
  if (it == stores.end())
    it = stores.emplace(name, std::make_unique<LocalStore>(name, dataFolder() / folderName(name)))
             .first;
  return *it->second;
}

void LocalStore::flushAll() {
  for (auto& [name, store] : registry().stores) store->flush();
}

LocalStore::LocalStore(std::string name, fs::path folder)
    : name_(std::move(name)), folder_(std::move(folder)), file_(folder_ / "store.json") {
  load();
}

LocalStore::~LocalStore() {
  if (dirty_) flush();
}

void LocalStore::load() {
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;

  std::string text;
  bool readable = false;
  {
    std::ifstream in(file_, std::ios::binary);
    if (in) {
      std::ostringstream buffer;
      buffer << in.rdbuf();
      readable = !in.bad();
      text = buffer.str();
    }
  }
  if (readable) {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
      data_ = std::move(parsed);
      return;
    }
  }

  // Unreadable, cut short or not an object: keep it for inspection and start from the
  // defaults rather than refuse to run.
  const std::string stamp =
      ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  fs::path aside = file_;
  aside += stamp;
  for (int n = 1; fs::exists(aside, ec); ++n) {
    aside = file_;
    aside += stamp + "-" + std::to_string(n);
  }
  fs::rename(file_, aside, ec);
  if (ec) {
    log::warn("local store " + name_ + ": " + file_.string() +
              " is not a valid store and could not be moved aside (" + ec.message() +
              "); starting empty");
  } else {
    log::warn("local store " + name_ + ": " + file_.string() +
              " is not a valid store; moved aside to " + aside.string() + "; starting empty");
  }
}

bool LocalStore::has(const std::string& key) const { return data_.contains(key); }

nlohmann::json LocalStore::get(const std::string& key, nlohmann::json fallback) const {
  auto it = data_.find(key);
  return it == data_.end() ? fallback : *it;
}

void LocalStore::set(const std::string& key, nlohmann::json value) {
  if (trace::enabled())
    trace::emit("store", {{"key", key}, {"value", value}});  // spares the copy otherwise
  auto it = data_.find(key);
  if (it != data_.end() && *it == value) return;
  data_[key] = std::move(value);
  dirty_ = true;
}

void LocalStore::remove(const std::string& key) {
  if (data_.erase(key) == 0) return;
  trace::emit("store", {{"key", key}, {"value", nullptr}});
  dirty_ = true;
}

bool LocalStore::flush() {
  if (!dirty_) return true;
  auto fail = [&](const std::string& what) {
    log::warn("local store " + name_ + ": could not save to " + file_.string() + ": " + what);
    return false;
  };

  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return fail(ec.message());

  static unsigned counter = 0;
  fs::path temp =
      folder_ / ("store.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(systemError());

  const std::string text =
      data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  bool ok = writeAll(fd, text);
  std::string why = ok ? "" : systemError();
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    why = systemError();
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = systemError();
  }
  if (ok && ::rename(temp.c_str(), file_.c_str()) != 0) {
    ok = false;
    why = systemError();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(why);
  }
  // The rename is durable only once the folder itself is on disk.
  if (!syncFolder(folder_)) return fail("the folder could not be synchronised: " + systemError());
  dirty_ = false;
  return true;
}

}  // namespace eng
