#include "engine/store/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace eng {
namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO (named pipe), not a regular file";
  if (S_ISCHR(mode)) return "is a character device, not a regular file";
  if (S_ISBLK(mode)) return "is a block device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string byteSizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

SmallFile readSmallFile(const std::filesystem::path& path, std::size_t maxBytes) {
  SmallFile result;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below anyway.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) {
    const int error = errno;
    if (error == ENOENT) {
      result.outcome = SmallFile::Outcome::Missing;
      result.reason = "does not exist";
    } else {
      result.outcome = SmallFile::Outcome::Unreadable;
      result.reason = std::string("cannot be opened: ") + std::strerror(error);
    }
    return result;
  }

  struct stat info {};
  if (::fstat(file.fd, &info) != 0) {
    result.outcome = SmallFile::Outcome::Unreadable;
    result.reason = std::string("cannot be examined: ") + std::strerror(errno);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.outcome = SmallFile::Outcome::NotRegular;
    result.reason = kindOf(info.st_mode);
    return result;
  }
  result.mode = static_cast<unsigned>(info.st_mode & 07777);
  const auto tooLarge = [&] {
    result.outcome = SmallFile::Outcome::TooLarge;
    result.reason = "is larger than " + byteSizeText(maxBytes);
    result.text.clear();
    return result;
  };
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();

  // The file may grow while it is read: read at most one byte past the limit to notice.
  result.text.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == result.text.size()) {
      if (got > maxBytes) return tooLarge();
      result.text.resize(std::min(maxBytes + 1, got * 2 + 1));
    }
    const ssize_t n = ::read(file.fd, result.text.data() + got, result.text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.outcome = SmallFile::Outcome::Unreadable;
      result.reason = std::string("cannot be read: ") + std::strerror(errno);
      result.text.clear();
      return result;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) return tooLarge();
  result.text.resize(got);
  result.outcome = SmallFile::Outcome::Read;
  return result;
}

}  // namespace eng
