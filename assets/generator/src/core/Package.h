#pragma once
// The output folder of the package: writes files, remembers them for the manifest.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gen {

class Package {
 public:
  explicit Package(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  // Removes what an earlier run left (only the package's own folders and files).
  void clean();
  // Writes bytes to a path relative to the package root, creating folders.
  void write(const std::string& relPath, const std::vector<uint8_t>& bytes);
  void write(const std::string& relPath, const std::string& text);
  // Records a file written by someone else (for example cairo's PNG writer).
  void recorded(const std::string& relPath);
  // Creates the folder of relPath, records the file and returns its full path.
  std::filesystem::path place(const std::string& relPath);
  std::filesystem::path pathOf(const std::string& relPath) const;
  // Writes manifest.json listing every recorded file with size and SHA-256; returns its text.
  std::string writeManifest();
  uint64_t totalBytes() const;

 private:
  std::filesystem::path root_;
  std::vector<std::string> files_;
};

std::vector<uint8_t> readFile(const std::filesystem::path& p);

}  // namespace gen
