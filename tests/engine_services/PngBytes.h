#pragma once
// The bytes of a surface encoded as PNG, for the tests' picture servers. SDL_image writes PNG
// only to a file or a stream of fixed size, so it goes through a file of its own, removed after.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string pngBytesOf(SDL_Surface* surface) {
  static std::atomic<int> serial = 0;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("test_png_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".png");
  IMG_SavePNG(surface, file.c_str());
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove(file);
  return bytes;
}
