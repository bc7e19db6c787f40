#pragma once
// A small file only its owner may read (mode 600), for a credential the device keeps between
// runs (the social network's access token). Written whole through a temporary file and a
// rename, so a crash leaves the old content or the new, never half of one.
#include <filesystem>
#include <optional>
#include <string>

namespace pairora::privatefile {

// The content; none when the file is absent or unreadable.
std::optional<std::string> read(const std::filesystem::path& file);
// False when the file could not be written (the folder is made when missing).
bool write(const std::filesystem::path& file, const std::string& content);
void remove(const std::filesystem::path& file);

}  // namespace pairora::privatefile
