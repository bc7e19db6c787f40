#include "engine/text/MessageCatalog.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

constexpr std::uint32_t MAGIC = 0x950412DE;
constexpr std::uint32_t MAGIC_SWAPPED = 0xDE120495;
constexpr char CONTEXT_SEPARATOR = '\x04';
// A catalog of a game's texts holds hundreds of entries; far more means a damaged count.
constexpr std::uint32_t MAX_ENTRIES = 1U << 20;

class Reader {
 public:
  Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  bool word(std::size_t at, std::uint32_t& out) const {
    if (at > bytes_.size() || bytes_.size() - at < 4) return false;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + i]));
      v |= swapped_ ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    out = v;
    return true;
  }

  // The string of table entry `index` of the table at `table`: its length, then its offset.
  bool string(std::size_t table, std::uint32_t index, std::string_view& out) const {
    std::uint32_t length = 0;
    std::uint32_t offset = 0;
    const std::size_t entry = table + std::size_t{index} * 8;
    if (!word(entry, length) || !word(entry + 4, offset)) return false;
    // The text and the NUL msgfmt writes after it must lie inside the file.
    if (offset > bytes_.size() || bytes_.size() - offset <= length) return false;
    out = bytes_.substr(offset, length);
    return true;
  }

 private:
  std::string_view bytes_;
  bool swapped_;
};

bool failWith(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::optional<MessageCatalog> MessageCatalog::parse(std::string_view bytes, std::string* error) {
  std::uint32_t magic = 0;
  if (!Reader(bytes, false).word(0, magic) || (magic != MAGIC && magic != MAGIC_SWAPPED)) {
    failWith(error, "not a message catalog (no .mo magic number)");
    return std::nullopt;
  }
  const Reader in(bytes, magic == MAGIC_SWAPPED);
  std::uint32_t revision = 0;
  std::uint32_t count = 0;
  std::uint32_t originals = 0;
  std::uint32_t translations = 0;
  if (!in.word(4, revision) || !in.word(8, count) || !in.word(12, originals) ||
      !in.word(16, translations)) {
    failWith(error, "the catalog's header is cut short");
    return std::nullopt;
  }
  if ((revision >> 16) > 1) {
    failWith(error,
             "the catalog's format revision " + std::to_string(revision >> 16) + " is not known");
    return std::nullopt;
  }
  if (count > MAX_ENTRIES) {
    failWith(error, "the catalog claims " + std::to_string(count) + " entries");
    return std::nullopt;
  }
  MessageCatalog catalog;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view original;
    std::string_view translation;
    if (!in.string(originals, i, original) || !in.string(translations, i, translation)) {
      failWith(error, "entry " + std::to_string(i) + " lies outside the file");
      return std::nullopt;
    }
    // A plural entry holds its forms one after another, NUL between them: the first counts.
    original = original.substr(0, original.find('\0'));
    translation = translation.substr(0, translation.find('\0'));
    if (original.empty()) {
      catalog.header_ = std::string(translation);
      continue;
    }
    if (translation.empty()) continue;
    catalog.messages_.insert_or_assign(std::string(original), std::string(translation));
  }
  return catalog;
}

std::optional<MessageCatalog> MessageCatalog::load(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    failWith(error, "cannot read " + path);
    return std::nullopt;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    failWith(error, "cannot read " + path);
    return std::nullopt;
  }
  std::string why;
  auto catalog = parse(bytes, &why);
  if (!catalog) failWith(error, path + ": " + why);
  return catalog;
}

const std::string* MessageCatalog::find(std::string_view text) const {
  const auto it = messages_.find(std::string(text));
  return it == messages_.end() ? nullptr : &it->second;
}

const std::string* MessageCatalog::find(std::string_view context, std::string_view text) const {
  std::string key;
  key.reserve(context.size() + 1 + text.size());
  key.append(context).push_back(CONTEXT_SEPARATOR);
  key.append(text);
  const auto it = messages_.find(key);
  return it == messages_.end() ? nullptr : &it->second;
}

std::string MessageCatalog::header(std::string_view field) const {
  // Lines "Name: value", one per field.
  std::size_t start = 0;
  while (start < header_.size()) {
    std::size_t end = header_.find('\n', start);
    if (end == std::string::npos) end = header_.size();
    const std::string_view line = std::string_view(header_).substr(start, end - start);
    if (line.size() > field.size() && line.substr(0, field.size()) == field &&
        line[field.size()] == ':') {
      std::string_view value = line.substr(field.size() + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
        value.remove_suffix(1);
      return std::string(value);
    }
    start = end + 1;
  }
  return {};
}

}  // namespace eng
