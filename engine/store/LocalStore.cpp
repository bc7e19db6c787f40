#include "engine/store/LocalStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/TraceRedaction.h"
#include "engine/store/SmallFile.h"
#include "engine/time/Timer.h"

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

constexpr const char* kTemporaryPrefix = "store.json.tmp-";

// store.json.tmp-<pid>-<counter>: the names flush() gives its temporary files.
bool isTemporaryName(const std::string& name) {
  const std::string_view prefix = kTemporaryPrefix;
  if (name.rfind(prefix, 0) != 0) return false;
  const std::string_view rest = std::string_view(name).substr(prefix.size());
  const auto dash = rest.find('-');
  const auto digits = [](std::string_view s) {
    return !s.empty() && s.size() <= 20 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string_view::npos && digits(rest.substr(0, dash)) &&
         digits(rest.substr(dash + 1));
}

// The deepest nesting of arrays and objects in JSON text (whether or not it is valid JSON).
int nestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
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

std::optional<nlohmann::json> LocalStore::parseContent(std::string_view text, std::string* why) {
  const auto refuse = [&](const char* reason) -> std::optional<nlohmann::json> {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  if (text.size() > kMaxBytes) return refuse("is larger than the limit of a store");
  // Deep nesting is refused before parsing: writing and comparing values recurse.
  if (nestingDepth(text) > kMaxDepth) return refuse("is nested too deeply to be a store");
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return refuse("is not valid JSON");
  if (!parsed.is_object()) return refuse("does not hold a JSON object");
  return parsed;
}

void LocalStore::load() {
  removeStaleTemporaryFiles();
  const SmallFile file = readSmallFile(file_, kMaxBytes);
  switch (file.outcome) {
    case SmallFile::Outcome::Missing:
      return;
    case SmallFile::Outcome::NotRegular:
    case SmallFile::Outcome::Unreadable:
      // It may well be a good store (a permission set wrong): never reset it, never write
      // over it.
      unreadable_ = file.reason;
      log::error("local store " + name_ + ": " + file_.string() + " " + file.reason +
                 "; it is left as it is, the settings are the defaults and nothing is saved "
                 "this run");
      return;
    case SmallFile::Outcome::TooLarge:
      setAside(file.reason);
      return;
    case SmallFile::Outcome::Read:
      break;
  }
  std::string why;
  if (auto parsed = parseContent(file.text, &why)) {
    data_ = std::move(*parsed);
    return;
  }
  setAside(why);
}

// Not a store we could have written (cut short, not an object, far too large): kept for
// inspection, and the store starts from the defaults rather than refuse to run.
void LocalStore::setAside(const std::string& why) {
  std::error_code ec;
  const std::string stamp =
      ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  fs::path aside = file_;
  aside += stamp;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside = file_;
    aside += stamp + "-" + std::to_string(n);
  }
  fs::rename(file_, aside, ec);
  if (ec) {
    log::warn("local store " + name_ + ": " + file_.string() + " " + why +
              " and could not be moved aside (" + ec.message() + "); starting empty");
  } else {
    log::warn("local store " + name_ + ": " + file_.string() + " " + why + "; moved aside to " +
              aside.string() + "; starting empty");
  }
}

void LocalStore::removeStaleTemporaryFiles() {
  std::error_code ec;
  fs::directory_iterator it(folder_, ec);
  if (ec) return;
  const std::time_t now = std::time(nullptr);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const fs::path path = it->path();
    if (!isTemporaryName(path.filename().string())) continue;
    // O_NOFOLLOW: only a regular file of that name is ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        now - opened.st_mtime >= kTemporaryGraceSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // No live writer holds it. Unlink only if the name still names the file examined.
      struct stat named {};
      if (::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
          named.st_dev == opened.st_dev) {
        ::unlink(path.c_str());
      }
    }
    ::close(fd);
  }
}

bool LocalStore::has(const std::string& key) const { return data_.contains(key); }

nlohmann::json LocalStore::get(const std::string& key, const nlohmann::json& fallback) const {
  auto it = data_.find(key);
  return it == data_.end() ? fallback : *it;
}

void LocalStore::set(const std::string& key, nlohmann::json value) {
  // Tested first: spares the copy otherwise. Values kept under the names of credentials
  // ("authData", tokens) are hidden, as in requests.
  if (trace::enabled())
    trace::emit("store",
                {{"key", key},
                 {"value", redact::secretMember(key) ? nlohmann::json(redact::HIDDEN) : value}});
  auto it = data_.find(key);
  if (it != data_.end() && *it == value) return;
  data_[key] = std::move(value);
  dirty_ = true;
  // A write that failed is tried again at every change.
  if (failing_) flush();
}

void LocalStore::remove(const std::string& key) {
  if (data_.erase(key) == 0) return;
  trace::emit("store", {{"key", key}, {"value", nullptr}});
  dirty_ = true;
  if (failing_) flush();
}

void LocalStore::writeFailed(const std::string& why, bool retry) {
  failing_ = retry;
  if (!told_) {
    told_ = true;
    if (writeFailureHook_) writeFailureHook_(why);
  }
  if (!retry || retry_.connected()) return;
  retry_ = delay(retryMs_, [this] {
    retry_.reset();
    flush();
  });
  retryMs_ = std::min(retryMs_ * 2, kMaxRetryMs);
}

bool LocalStore::flush() {
  if (!dirty_) return true;
  // The file there may be a good store this run could not read: it is never written over.
  if (!unreadable_.empty()) {
    writeFailed(unreadable_, false);
    return false;
  }
  auto fail = [&](const std::string& what) {
    // Said once; the tries that follow (later, and at every change) fail quietly.
    const std::string line =
        "local store " + name_ + ": could not save to " + file_.string() + ": " + what;
    if (failing_) {
      log::info(line);
    } else {
      log::warn(line + "; it is tried again");
    }
    writeFailed(what, true);
    return false;
  };

  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return fail(ec.message());

  const std::string text =
      data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // What could not be read back is not written (the old file stays).
  if (text.size() > kMaxBytes)
    return fail("the store would be larger than " + byteSizeText(kMaxBytes));

  static unsigned counter = 0;
  fs::path temp =
      folder_ / (kTemporaryPrefix + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(systemError());
  // Held until the file is renamed into place or removed: it tells other instances, which
  // clear away crashed writers' leftovers, that this one is alive.
  ::flock(fd, LOCK_EX);

  bool ok = writeAll(fd, text);
  std::string why = ok ? "" : systemError();
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    why = systemError();
  }
  // fsync has made the content durable, so the descriptor (and its lock) may stay open
  // across the rename.
  if (ok && ::rename(temp.c_str(), file_.c_str()) != 0) {
    ok = false;
    why = systemError();
  }
  if (!ok) ::unlink(temp.c_str());
  ::close(fd);
  if (!ok) return fail(why);
  // The rename is durable only once the folder itself is on disk.
  if (!syncFolder(folder_)) return fail("the folder could not be synchronised: " + systemError());
  dirty_ = false;
  if (failing_) log::info("local store " + name_ + ": saved again to " + file_.string());
  failing_ = false;
  retryMs_ = kFirstRetryMs;
  retry_.reset();
  return true;
}

}  // namespace eng
