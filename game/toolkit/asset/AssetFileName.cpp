#include "game/toolkit/asset/AssetFileName.h"

namespace pairora {

AssetFileName AssetFileName::parse(const std::string& fileName) {
  const std::size_t dot = fileName.find('.');
  if (dot == std::string::npos || dot == 0 || fileName.find('.', dot + 1) != std::string::npos)
    throw AssetFileNameError();
  AssetFileName out{fileName.substr(0, dot), fileName.substr(dot + 1)};
  if (out.extension != "png" && out.extension != "atf") throw AssetFileNameError();
  return out;
}

std::vector<AssetFileName> AssetFileName::parseAll(const std::vector<std::string>& fileNames) {
  std::vector<AssetFileName> out;
  out.reserve(fileNames.size());
  for (const auto& f : fileNames) out.push_back(parse(f));
  return out;
}

std::string AssetFileName::atfFolder(const std::string& osName) {
  std::string folder = "atf.d";  // the default row, and "Windows"
  if (osName.find("Linux") != std::string::npos) folder = "atf.e";
  if (osName.find("OS") != std::string::npos) folder = "atf.p";
  return folder;
}

std::string AssetFileName::folderFor(const std::string& extension, const std::string& osName) {
  return extension == "png" ? "png" : atfFolder(osName);
}

}  // namespace pairora
