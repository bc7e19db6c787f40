#include "engine/platform/web/Page.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace eng::page {
namespace {

// The texts come back as malloc'ed UTF-8 the caller frees.
EM_JS(char*, pageAddress, (), {
  var text = location.origin + location.pathname;
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(char*, pageQueryValue, (const char* name), {
  var text = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, pageDropQuery, (const char* names), {
  var url = new URL(location.href);
  JSON.parse(UTF8ToString(names)).forEach(function(n) { url.searchParams.delete(n); });
  history.replaceState(history.state, "", url.toString());
});
// page.js waits for the files to reach IndexedDB before it goes.
EM_JS(void, pageLeaveTo, (const char* url), {
  var target = UTF8ToString(url);
  if (Module.pairoraLeaveTo)
    Module.pairoraLeaveTo(target);
  else
    location.assign(target);
});

std::string taken(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

}  // namespace

std::string address() { return taken(pageAddress()); }

std::string queryValue(const std::string& name) { return taken(pageQueryValue(name.c_str())); }

void dropQuery(const std::vector<std::string>& names) {
  pageDropQuery(nlohmann::json(names).dump().c_str());
}

void leaveTo(const std::string& url) { pageLeaveTo(url.c_str()); }

}  // namespace eng::page
