// The deployment settings file: any bytes are refused with a message or read into values that
// each pass their key's check.
#include "fuzz/FuzzSupport.h"
#include "game/conf/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = pairora::parseSettingsText(fuzz::textOf(data, size), "fuzz.conf");
  FUZZ_CHECK(result.settings.has_value() == result.error.empty());
  if (!result.settings) {
    FUZZ_CHECK(result.error.rfind("fuzz.conf", 0) == 0);
    return 0;
  }
  for (const char* key : pairora::Settings::keys()) {
    const std::string& value = *result.settings->field(key);
    FUZZ_CHECK(value.empty() || pairora::validateSetting(key, value).empty());
  }
  return 0;
}
