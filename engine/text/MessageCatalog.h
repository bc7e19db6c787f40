#pragma once
// A compiled gettext message catalog (a GNU .mo file, as msgfmt writes it): the translations of
// one language, looked up by the original text and, where the catalog gives one, its context.
//
// Reading never throws and trusts nothing in the file: a table or string that lies outside the
// file, a count that cannot fit, or a wrong magic number makes parse() answer nothing and say
// why. A plural entry is kept under its singular text with its first form.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class MessageCatalog {
 public:
  MessageCatalog() = default;

  // The catalog in `bytes`; nothing (with the reason in *error when given) for a malformed one.
  static std::optional<MessageCatalog> parse(std::string_view bytes, std::string* error = nullptr);
  // The same for a file, read whole; a missing or unreadable file is an error too.
  static std::optional<MessageCatalog> load(const std::string& path, std::string* error = nullptr);

  // The translation of `text`, or null when the catalog has none (or an empty one).
  const std::string* find(std::string_view text) const;
  // The translation of `text` in `context` (msgctxt), or null.
  const std::string* find(std::string_view context, std::string_view text) const;

  // A field of the catalog's header (the translation of the empty text), such as "Language";
  // empty when missing.
  std::string header(std::string_view field) const;
  // The number of translated entries (the header not counted).
  std::size_t size() const { return messages_.size(); }
  // Calls fn(translation) for every entry, in no particular order.
  template <class Fn>
  void forEachTranslation(Fn&& fn) const {
    for (const auto& [key, translation] : messages_) fn(translation);
  }
  // Calls fn(original, translation) for every entry, in no particular order; the original of an
  // entry with a context is the context, the byte 0x04 and the text.
  template <class Fn>
  void forEachEntry(Fn&& fn) const {
    for (const auto& [original, translation] : messages_) fn(original, translation);
  }

 private:
  std::unordered_map<std::string, std::string> messages_;  // key: context EOT text, or text
  std::string header_;
};

}  // namespace eng
