// A compiled message catalog (.mo) as the package might hold it, damaged: parsed, then every
// entry looked up again and the header read, as the game does with each text it shows.
#include <string>
#include <string_view>

#include "engine/text/MessageCatalog.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  const auto catalog =
      eng::MessageCatalog::parse(std::string_view(reinterpret_cast<const char*>(data), size), &why);
  FUZZ_CHECK(catalog.has_value() || !why.empty());
  if (!catalog) return 0;
  std::size_t found = 0;
  catalog->forEachEntry([&](const std::string& original, const std::string& translation) {
    const std::string* again = catalog->find(original);
    FUZZ_CHECK(again != nullptr && *again == translation);
    ++found;
  });
  FUZZ_CHECK(found == catalog->size());
  (void)catalog->header("Language");
  (void)catalog->find("language name", "English");
  return 0;
}
