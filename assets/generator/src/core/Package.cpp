#include "core/Package.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/Sha256.h"

namespace gen {

namespace fs = std::filesystem;

Package::Package(fs::path root) : root_(std::move(root)) {}

void Package::clean() {
  fs::create_directories(root_);
  for (const char* dir :
       {"png", "atf.d", "atf.e", "atf.p", "sound", "fonts", "docs", "icons", "locale"})
    fs::remove_all(root_ / dir);
  for (const char* file : {"splash.jpg", "manifest.json"}) fs::remove(root_ / file);
}

fs::path Package::place(const std::string& relPath) {
  fs::path p = pathOf(relPath);
  fs::create_directories(p.parent_path());
  recorded(relPath);
  return p;
}

fs::path Package::pathOf(const std::string& relPath) const { return root_ / relPath; }

void Package::write(const std::string& relPath, const std::vector<uint8_t>& bytes) {
  fs::path p = pathOf(relPath);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
  recorded(relPath);
}

void Package::write(const std::string& relPath, const std::string& text) {
  write(relPath, std::vector<uint8_t>(text.begin(), text.end()));
}

void Package::recorded(const std::string& relPath) {
  if (std::find(files_.begin(), files_.end(), relPath) == files_.end()) files_.push_back(relPath);
}

std::string Package::writeManifest() {
  std::vector<std::string> sorted = files_;
  std::sort(sorted.begin(), sorted.end());
  nlohmann::json files = nlohmann::json::array();
  uint64_t total = 0;
  for (const auto& f : sorted) {
    auto bytes = readFile(pathOf(f));
    total += bytes.size();
    files.push_back({{"path", f}, {"size", bytes.size()}, {"sha256", sha256Hex(bytes)}});
  }
  nlohmann::json m = {{"version", 1}, {"totalSize", total}, {"files", files}};
  std::string text = m.dump(1) + "\n";
  fs::path p = pathOf("manifest.json");
  std::ofstream out(p, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
  return text;
}

uint64_t Package::totalBytes() const {
  uint64_t total = 0;
  for (const auto& f : files_) total += fs::file_size(pathOf(f));
  return total;
}

std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace gen
