#pragma once
// A record with a text id and a plain object form.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace pairora {

class IModel {
 public:
  virtual ~IModel() = default;
  virtual std::string id() const = 0;
  virtual void setId(const std::string& id) = 0;
  virtual nlohmann::json toObj() const = 0;
};

}  // namespace pairora
