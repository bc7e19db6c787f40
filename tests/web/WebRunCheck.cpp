// A web run needs the page: without PAIRORA_WEB_URL the runner cannot start, and every test
// would fail at its first command. This says why once, before any test runs.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class WebPageNamed : public testing::Environment {
 public:
  void SetUp() override {
    const char* url = std::getenv("PAIRORA_WEB_URL");
    ASSERT_TRUE(url && *url)
        << "PAIRORA_WEB_URL is not set: build the page (scripts/web/build.sh), "
           "start the stack with PAIRORA_WEB_ROOT, or run scripts/test.sh";
  }
};

const testing::Environment* const g_page = testing::AddGlobalTestEnvironment(new WebPageNamed);

}  // namespace
