#pragma once
// The plain record base: a text id that is also its key.
#include <string>

#include "game/core/object/IModel.h"

namespace pairora {

class Model : public virtual IModel {
 public:
  Model() = default;
  explicit Model(std::string id) : id_(std::move(id)) {}

  std::string id() const override { return id_; }
  void setId(const std::string& id) override { id_ = id; }
  virtual std::string key() const { return id_; }
  // {"id": id}
  nlohmann::json toObj() const override;

 protected:
  std::string id_;
};

}  // namespace pairora
