#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/audio/SoundLibrary.h"

using eng::audio::SoundEntry;
using eng::audio::SoundKind;
using eng::audio::SoundLibrary;

namespace {

std::map<std::string, SoundEntry> sample() {
  return {{"click", {SoundKind::Effect, {1, 2, 3}}},
          {"mainBgm", {SoundKind::Music, std::vector<std::uint8_t>(1000, 7)}},
          {"선택", {SoundKind::Effect, {}}}};
}

void putU32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(SoundLibrary, WrittenLibraryReadsBack) {
  const auto file = SoundLibrary::write(sample());
  std::string error;
  auto lib = SoundLibrary::parse(file, &error);
  ASSERT_TRUE(lib) << error;
  ASSERT_EQ(lib->entries().size(), 3u);
  ASSERT_TRUE(lib->find("mainBgm"));
  EXPECT_EQ(lib->find("mainBgm")->kind, SoundKind::Music);
  EXPECT_EQ(lib->find("mainBgm")->data, std::vector<std::uint8_t>(1000, 7));
  EXPECT_EQ(lib->find("click")->data, (std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_TRUE(lib->find("선택"));
  EXPECT_TRUE(lib->find("선택")->data.empty());
  EXPECT_FALSE(lib->find("gameBgm"));
}

TEST(SoundLibrary, RefusesDamagedFiles) {
  const auto good = SoundLibrary::write(sample());
  // The first entry is "click": its name length at 12, kind at 19, offset at 20, size at 24.
  struct Case {
    const char* what;
    std::function<std::vector<std::uint8_t>()> make;
  };
  const Case cases[] = {
      {"empty", [] { return std::vector<std::uint8_t>{}; }},
      {"wrong magic",
       [&] {
         auto f = good;
         f[1] = 'X';
         return f;
       }},
      {"wrong version",
       [&] {
         auto f = good;
         putU32(f, 4, 2);
         return f;
       }},
      {"count beyond the file",
       [&] {
         auto f = good;
         putU32(f, 8, 0x10000000);
         return f;
       }},
      {"table cut short",
       [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + 22); }},
      {"unknown kind",
       [&] {
         auto f = good;
         f[19] = 9;
         return f;
       }},
      {"offset outside",
       [&] {
         auto f = good;
         putU32(f, 20, static_cast<std::uint32_t>(good.size() + 1));
         return f;
       }},
      {"size outside",
       [&] {
         auto f = good;
         putU32(f, 24, 0xFFFFFFF0u);
         return f;
       }},
      {"empty name",
       [&] {
         return SoundLibrary::write({{"", {SoundKind::Effect, {1}}}});
       }},
      {"repeated name",
       [] {
         // "click" and "clicz" sit side by side; the second becomes "click" too.
         auto f = SoundLibrary::write(
             {{"click", {SoundKind::Effect, {1}}}, {"clicz", {SoundKind::Effect, {2}}}});
         f[34] = 'k';
         return f;
       }},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(SoundLibrary::parse(c.make(), &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}
