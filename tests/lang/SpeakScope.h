#pragma once
// A test speaks a language of the built package's catalogs for its scope: English (the language
// of the code) again afterwards, with no catalog loaded.
#include <gtest/gtest.h>

#include <string>

#include "game/lang/Translations.h"

namespace pairora::test {

class SpeakScope {
 public:
  explicit SpeakScope(const std::string& code) {
    Translations::current().load(PAIRORA_DEFAULT_PACKAGE_DIR);
    ok_ = Translations::current().use(code);
    EXPECT_TRUE(ok_) << "the package " << PAIRORA_DEFAULT_PACKAGE_DIR << " has no catalog " << code;
  }
  ~SpeakScope() { Translations::current().clear(); }
  SpeakScope(const SpeakScope&) = delete;
  SpeakScope& operator=(const SpeakScope&) = delete;

  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace pairora::test
