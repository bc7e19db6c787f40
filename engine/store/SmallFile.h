#pragma once
// Reads a small file of ours (a settings file, a store) whole, safely: only a regular file is
// read (a FIFO, a device or a folder at the path is refused without blocking on it or reading
// it), and only up to a size limit, so a wrong path can neither hang the program nor exhaust
// its memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace eng {

struct SmallFile {
  enum class Outcome {
    Read,        // text holds the whole file
    Missing,     // no such file (its folder exists or not)
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,    // a regular file above the limit
    Unreadable,  // exists (or may) but cannot be opened or read: permissions, I/O errors
  };
  Outcome outcome = Outcome::Missing;
  std::string text;
  // What went wrong, to follow the file's name in a message ("is a directory", "cannot be
  // opened: Permission denied"); empty when read.
  std::string reason;
  // The file's permission bits (a regular file that was opened), else 0.
  unsigned mode = 0;
};

SmallFile readSmallFile(const std::filesystem::path& path, std::size_t maxBytes);

// "64 KiB", "4 MiB": a limit in words for messages.
std::string byteSizeText(std::size_t bytes);

}  // namespace eng
