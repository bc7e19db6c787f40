#pragma once
// The web page the game runs in (the Emscripten build only): its address, and leaving it for
// another one (a sign-in dialog) once what the game wrote is kept.
#include <string>
#include <vector>

namespace eng::page {

// The page's address without its query and fragment ("https://example.org/play/").
std::string address();
// A variable of the page's query ("?code=..."), decoded; empty when absent.
std::string queryValue(const std::string& name);
// Takes these variables out of the address bar (no reload, no new history entry), so a
// reload does not bring them back.
void dropQuery(const std::vector<std::string>& names);
// Opens `url` in the tab in the page's place, once the files written so far are kept.
void leaveTo(const std::string& url);

}  // namespace eng::page
