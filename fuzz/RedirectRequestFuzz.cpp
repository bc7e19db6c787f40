// The head of a request that reaches the loopback listener of a sign-in (the browser's redirect,
// or anything else on the machine): parsed into method, path and query or refused, never an
// exception; a variable is taken as given once exactly when it is given once.
#include <set>

#include "engine/net/LoopbackHttpServer.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Server = eng::LoopbackHttpServer;
  const auto request = Server::parseHead(fuzz::textOf(data, size));
  if (!request) return 0;
  FUZZ_CHECK(!request->method.empty());
  FUZZ_CHECK(request->path.find('?') == std::string::npos);
  std::set<std::string> names;
  for (const auto& [name, value] : request->query) names.insert(name);
  for (const char* asked : {"state", "code", "error"}) names.insert(asked);
  for (const auto& name : names) {
    const std::size_t n = request->count(name);
    FUZZ_CHECK(request->only(name).has_value() == (n == 1));
    if (n == 1) FUZZ_CHECK(*request->only(name) == request->value(name));
  }
  return 0;
}
