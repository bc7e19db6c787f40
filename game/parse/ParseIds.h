#pragma once
// Random identifiers the client gives its requests and the objects it creates.
#include <string>

namespace pairora::ParseIds {

// A version-4 UUID text, sent as X-Parse-Request-Id: one per request, kept by its retries.
std::string newRequestId();
// Ten letters and digits, the form of the backend's own object ids: the id a create proposes.
std::string newObjectId();

}  // namespace pairora::ParseIds
