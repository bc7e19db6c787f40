#pragma once
// The naming rules of the asset package: a listed file is a base name plus ".png" or ".atf";
// plain pictures lie in "png", compressed ones in the folder of the platform family.
#include <stdexcept>
#include <string>
#include <vector>

namespace pairora {

// The one error the toolkit raises: a file name that is not NAME.png or NAME.atf.
class AssetFileNameError : public std::runtime_error {
 public:
  AssetFileNameError() : std::runtime_error(MESSAGE) {}
  static constexpr const char* MESSAGE = "ERROR. Allowed File name is '*.png' or '*.atf'";
};

struct AssetFileName {
  std::string name;       // "ready_2"
  std::string extension;  // "png" or "atf"

  // Splits at the point; throws AssetFileNameError for more than one point, a missing name,
  // or an extension other than png and atf.
  static AssetFileName parse(const std::string& fileName);
  // Checks a whole list first, so that nothing of a bad list is queued.
  static std::vector<AssetFileName> parseAll(const std::vector<std::string>& fileNames);

  // The folder of ".atf" files for an operating system name: "atf.d" by default and for
  // "Windows", "atf.e" for a name containing "Linux" (Android), "atf.p" for one containing
  // "OS" (iOS); later rules win.
  static std::string atfFolder(const std::string& osName);
  // "png" for png files, else the platform's folder (for this runtime's name by default).
  static std::string folderFor(const std::string& extension, const std::string& osName);
  std::string folder(const std::string& osName) const { return folderFor(extension, osName); }
};

}  // namespace pairora
