#pragma once
// Texture atlases: named pictures packed into one image with the standard texture-atlas XML.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Surface.h"

namespace gen {

class Package;

struct Pivot {
  bool set = false;
  double x = 0, y = 0;
};

class Atlas {
 public:
  // name: the asset name (file name without extension).
  explicit Atlas(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // Adds a picture; trim cuts transparent borders (the untrimmed frame is kept in the descriptor).
  void add(const std::string& picture, Surface image, bool trim = false, Pivot pivot = {});
  // Adds a picture that carries words: drawn with the English `words` under `picture`, and once
  // more for every language whose catalog translates them, with its own words, under the
  // picture's name in that language (core/Languages.h).
  void addWords(const std::string& picture, const std::string& words,
                const std::function<Surface(const std::string& words)>& draw);
  // Adds frames prefix0000, prefix0001, ... (trimmed, all with the same pivot).
  void addFrames(const std::string& prefix, std::vector<Surface> frames, Pivot pivot);
  std::vector<std::string> names() const;
  bool has(const std::string& picture) const;
  // The picture as added (untrimmed); throws when missing.
  const Surface& picture(const std::string& name) const;

  struct Packed {
    Surface image;
    std::string xml;  // descriptor text
    int pictures = 0, uniqueRects = 0;
  };
  // Packs everything; imagePath is the image file name written into the descriptor.
  Packed pack(const std::string& imagePath) const;

 private:
  struct Entry {
    std::string name;
    Surface image;
    bool trim = false;
    Pivot pivot;
  };
  std::string name_;
  std::vector<Entry> entries_;
};

// The compressed texture container (.atf) of the package formats.
std::vector<uint8_t> encodeAtf(const Surface& s);

// Where an atlas is stored and in which forms.
enum class AtlasKind { Png, Atf };

// Writes NAME.png + NAME.xml into png/, or NAME.atf + NAME.xml into atf.d, atf.e and atf.p.
void writeAtlas(Package& pkg, const Atlas& atlas, AtlasKind kind);

std::string xmlEscape(const std::string& s);

// A contact sheet: every picture of the atlas on a patterned background with its name.
void writeSheet(const Atlas& atlas, const std::string& path, int maxWidth = 2000);

}  // namespace gen
