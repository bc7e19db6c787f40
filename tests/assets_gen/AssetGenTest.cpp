// The generated package: its manifest tells the truth about every file, the layout matches the
// catalogue, compressed textures read back, and the generator is deterministic.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Package.h"
#include "core/Sha256.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kPackage = ASSETGEN_PACKAGE;
const fs::path kScratch = ASSETGEN_SCRATCH;

json readJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in, nullptr, false);
}

const json& catalog() {
  static const json c = readJson(ASSETGEN_CATALOG);
  return c;
}

const json& manifest() {
  static const json m = readJson(kPackage / "manifest.json");
  return m;
}

std::set<std::string> manifestPaths() {
  std::set<std::string> out;
  for (const auto& f : manifest().at("files")) out.insert(f.at("path").get<std::string>());
  return out;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

int run(const std::string& args) {
  std::string cmd = std::string("\"") + ASSETGEN_EXE + "\" --catalog \"" + ASSETGEN_CATALOG +
                    "\" " + args + " > /dev/null 2>&1";
  return std::system(cmd.c_str());
}

}  // namespace

TEST(AssetPackage, ManifestListsEveryFileWithItsSizeAndHash) {
  ASSERT_TRUE(manifest().is_object()) << "no manifest in " << kPackage;
  uint64_t total = 0;
  for (const auto& f : manifest().at("files")) {
    std::string rel = f.at("path");
    auto bytes = gen::readFile(kPackage / rel);
    EXPECT_EQ(bytes.size(), f.at("size").get<uint64_t>()) << rel;
    EXPECT_EQ(gen::sha256Hex(bytes), f.at("sha256").get<std::string>()) << rel;
    total += bytes.size();
  }
  // Nothing on disk that the manifest does not know (left over from an older run, say).
  std::set<std::string> listed = manifestPaths();
  for (const auto& e : fs::recursive_directory_iterator(kPackage)) {
    if (!e.is_regular_file()) continue;
    std::string rel = fs::relative(e.path(), kPackage).generic_string();
    if (rel != "manifest.json") {
      EXPECT_TRUE(listed.count(rel)) << "unlisted file " << rel;
    }
  }
  EXPECT_LT(total, 30u * 1024 * 1024);
}

TEST(AssetPackage, LayoutFollowsTheCatalogue) {
  std::set<std::string> files = manifestPaths();
  for (const auto& a : catalog().at("atlases")) {
    std::string file = a.at("file"), name = file.substr(0, file.find('.'));
    if (file.ends_with(".png")) {
      EXPECT_TRUE(files.count("png/" + name + ".png") && files.count("png/" + name + ".xml"))
          << file;
    } else {
      for (const char* dir : {"atf.d", "atf.e", "atf.p"})
        EXPECT_TRUE(files.count(std::string(dir) + "/" + name + ".atf") &&
                    files.count(std::string(dir) + "/" + name + ".xml"))
            << file << " in " << dir;
    }
  }
  for (const auto& s : catalog().at("skeletons")) {
    std::string file = s.at("file"), name = file.substr(0, file.find('.'));
    for (const char* part : {".png", "_skeleton.xml", "_texture.xml"})
      EXPECT_TRUE(files.count("png/" + name + part)) << name + part;
  }
  for (const auto& f : catalog().at("fonts").at("bitmap"))
    for (const char* ext : {".png", ".fnt"})
      EXPECT_TRUE(files.count("fonts/" + f.at("name").get<std::string>() + ext));
  for (const auto& f : catalog().at("fonts").at("truetype"))
    EXPECT_TRUE(files.count("fonts/" + f.at("name").get<std::string>() + ".ttf"));
  for (const auto& f : catalog().at("files"))
    if (f != "manifest.json") {
      EXPECT_TRUE(files.count(f.get<std::string>())) << f;
    }
}

TEST(AssetPackage, SoundLibraryHoldsEveryCataloguedSoundAsOggVorbis) {
  auto lib = gen::readFile(kPackage / "sound/sounds");
  ASSERT_GE(lib.size(), 12u);
  ASSERT_EQ(std::string(lib.begin(), lib.begin() + 4), "PSND");
  EXPECT_EQ(le32(lib, 4), 1u);
  uint32_t count = le32(lib, 8);
  std::map<std::string, int> kinds;
  size_t p = 12;
  for (uint32_t i = 0; i < count; ++i) {
    ASSERT_LE(p + 2, lib.size());
    size_t len = lib[p] | size_t(lib[p + 1]) << 8;
    std::string name(lib.begin() + static_cast<long>(p + 2),
                     lib.begin() + static_cast<long>(p + 2 + len));
    p += 2 + len;
    int kind = lib[p];
    uint32_t offset = le32(lib, p + 1), size = le32(lib, p + 5);
    p += 9;
    ASSERT_LE(uint64_t(offset) + size, lib.size()) << name;
    EXPECT_EQ(std::string(lib.begin() + offset, lib.begin() + offset + 4), "OggS") << name;
    kinds[name] = kind;
  }
  for (const auto& s : catalog().at("sounds")) {
    std::string name = s.at("name");
    ASSERT_TRUE(kinds.count(name)) << name;
    EXPECT_EQ(kinds[name], s.at("kind") == "music" ? 1 : 0) << name;
  }
}

TEST(AssetPackage, CompressedTexturesInflateToTheirPixels) {
  for (const auto& path : manifestPaths()) {
    if (!path.ends_with(".atf") || !path.starts_with("atf.e/")) continue;
    auto b = gen::readFile(kPackage / path);
    ASSERT_GE(b.size(), 24u) << path;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "PATF") << path;
    EXPECT_EQ(b[4], 1) << path;
    EXPECT_EQ(b[5], 1) << path;
    EXPECT_EQ(b[6], 1) << path;
    uint32_t w = le32(b, 8), h = le32(b, 12), n = le32(b, 16), crc = le32(b, 20);
    ASSERT_EQ(b.size(), 24u + n) << path;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    uLongf got = static_cast<uLongf>(px.size());
    ASSERT_EQ(uncompress(px.data(), &got, b.data() + 24, n), Z_OK) << path;
    EXPECT_EQ(got, px.size()) << path;
    EXPECT_EQ(crc32(0L, px.data(), static_cast<uInt>(px.size())), crc) << path;
    // The three platform folders hold the same texture.
    EXPECT_EQ(gen::readFile(kPackage / ("atf.d" + path.substr(5))), b) << path;
    EXPECT_EQ(gen::readFile(kPackage / ("atf.p" + path.substr(5))), b) << path;
  }
}

TEST(AssetGenerator, DrawsTheSameBytesTwice) {
  // A slice of every kind of output: a plain atlas, a compressed one, a skeleton package, the
  // fonts, the splash and documents.
  const std::string only = "--only default_asset.png,tobo_ui.atf,title_logo.png,fonts,extras";
  fs::remove_all(kScratch);
  ASSERT_EQ(run("--out \"" + (kScratch / "a").string() + "\" " + only), 0);
  ASSERT_EQ(run("--out \"" + (kScratch / "b").string() + "\" " + only), 0);
  json a = readJson(kScratch / "a" / "manifest.json"),
       b = readJson(kScratch / "b" / "manifest.json");
  ASSERT_TRUE(a.is_object());
  EXPECT_GT(a.at("files").size(), 10u);
  EXPECT_EQ(a, b);
  fs::remove_all(kScratch);
}

TEST(AssetGenerator, ChecksumsAreSha256InLowerCaseHex) {
  // FIPS 180-2 test vectors: empty, one block, and a message that spills into a second block.
  const std::pair<std::string, std::string> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& [text, hex] : cases) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(gen::sha256Hex(bytes), hex) << '"' << text << '"';
  }
}

TEST(AssetGenerator, RefusesToRunWithoutItsArguments) {
  EXPECT_NE(run(""), 0);
  EXPECT_NE(run("--out"), 0);
}
