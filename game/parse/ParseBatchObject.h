#pragma once
// One operation of a Parse batch request.
#include <nlohmann/json.hpp>
#include <string>

namespace pairora {

struct ParseBatchObject {
  static constexpr const char* POST = "POST";
  static constexpr const char* PUT = "PUT";

  std::string method;
  std::string path;
  nlohmann::json body;

  static ParseBatchObject make(std::string method, std::string path, nlohmann::json body) {
    return ParseBatchObject{std::move(method), std::move(path), std::move(body)};
  }
  // {"method", "path", "body"}
  nlohmann::json toObj() const& { return {{"method", method}, {"path", path}, {"body", body}}; }
  // The same, taking the members instead of copying them.
  nlohmann::json toObj() && {
    nlohmann::json o = nlohmann::json::object();
    o["body"] = std::move(body);
    o["method"] = std::move(method);
    o["path"] = std::move(path);
    return o;
  }
};

}  // namespace pairora
