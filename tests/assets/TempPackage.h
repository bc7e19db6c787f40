#pragma once
// A small package written by a test into a fresh temporary folder, made the package root for
// the test's lifetime and removed afterwards.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/Package.h"

class TempPackage {
 public:
  TempPackage() {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("pairora-pkg-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    eng::package::setRoot(dir_);
  }
  ~TempPackage() {
    eng::package::setRoot({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempPackage(const TempPackage&) = delete;
  TempPackage& operator=(const TempPackage&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  void write(std::string_view packagePath, std::string_view content) const {
    write(packagePath, std::vector<std::uint8_t>(content.begin(), content.end()));
  }
  void write(std::string_view packagePath, const std::vector<std::uint8_t>& content) const {
    std::filesystem::path p =
        dir_ / std::filesystem::path(std::string(packagePath)).relative_path();
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
  }

 private:
  std::filesystem::path dir_;
};
