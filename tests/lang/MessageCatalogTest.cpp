// The reader of compiled gettext catalogs: the entries msgfmt writes (plain, with a context,
// plural), both byte orders, the header, and every malformed file refused with a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/MessageCatalog.h"

namespace {

// A .mo file as msgfmt lays it out: the header of seven words, the table of the originals, the
// table of the translations, then the strings, each followed by a NUL.
std::string moFile(const std::vector<std::pair<std::string, std::string>>& entries,
                   bool bigEndian = false) {
  std::string out;
  auto word = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
      out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
  };
  const auto n = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t originals = 28, translations = originals + 8 * n;
  std::uint32_t at = translations + 8 * n;
  word(0x950412DE);
  word(0);
  word(n);
  word(originals);
  word(translations);
  word(0);
  word(0);
  std::string strings;
  std::vector<std::uint32_t> offsets;
  for (const bool second : {false, true})
    for (const auto& [original, translation] : entries) {
      const std::string& text = second ? translation : original;
      word(static_cast<std::uint32_t>(text.size()));
      word(at);
      strings += text;
      strings.push_back('\0');
      at += static_cast<std::uint32_t>(text.size()) + 1;
    }
  return out + strings;
}

const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"", "Language: ko\nContent-Type: text/plain; charset=UTF-8\n"},
    {"OK", "확인"},
    {std::string("language name\x04") + "English", "한국어"},
    {std::string("one heart") + '\0' + "%s hearts", std::string("하트 %s개") + '\0' + "하트들"},
    {"Untranslated", ""},
};

TEST(MessageCatalog, ReadsWhatMsgfmtWritesInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    std::string why;
    const auto catalog = eng::MessageCatalog::parse(moFile(kEntries, bigEndian), &why);
    ASSERT_TRUE(catalog) << why;
    ASSERT_NE(catalog->find("OK"), nullptr);
    EXPECT_EQ(*catalog->find("OK"), "확인");
    ASSERT_NE(catalog->find("language name", "English"), nullptr);
    EXPECT_EQ(*catalog->find("language name", "English"), "한국어");
    EXPECT_EQ(catalog->find("English"), nullptr) << "a context is part of the entry";
    ASSERT_NE(catalog->find("one heart"), nullptr) << "a plural entry by its singular";
    EXPECT_EQ(*catalog->find("one heart"), "하트 %s개");
    EXPECT_EQ(catalog->find("Untranslated"), nullptr) << "an empty translation is none";
    EXPECT_EQ(catalog->find("Missing"), nullptr);
    EXPECT_EQ(catalog->header("Language"), "ko");
    EXPECT_EQ(catalog->header("Lang"), "");
    EXPECT_EQ(catalog->size(), 3u);
  }
}

TEST(MessageCatalog, RefusesAMalformedFileWithItsReason) {
  const std::string good = moFile(kEntries);
  auto with = [&](std::size_t at, std::uint32_t v) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
  };
  const std::pair<std::string, std::string> cases[] = {
      {"", "magic"},
      {"<html>not a catalog</html>", "magic"},
      {good.substr(0, 10), "cut short"},
      {with(4, 2U << 16), "revision"},    // a format from the future
      {with(8, 0x7FFFFFFF), "entries"},   // a count no file of this size holds
      {with(12, 0xFFFFFFF0), "outside"},  // a table past the end
      {with(28, 0xFFFFFFFF), "outside"},  // a string longer than the file
      {with(32, static_cast<std::uint32_t>(good.size())), "outside"},  // a string after the end
      {good.substr(0, good.size() - 1), "outside"},                    // the last NUL missing
  };
  for (const auto& [bytes, reason] : cases) {
    std::string why;
    EXPECT_FALSE(eng::MessageCatalog::parse(bytes, &why)) << reason;
    EXPECT_NE(why.find(reason), std::string::npos) << why;
  }
  std::string why;
  EXPECT_FALSE(eng::MessageCatalog::load("/nonexistent/pairora.mo", &why));
  EXPECT_NE(why.find("/nonexistent/pairora.mo"), std::string::npos) << why;
}

}  // namespace
