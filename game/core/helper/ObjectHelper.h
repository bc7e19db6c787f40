#pragma once
// Merging plain objects and naming a record's type.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeinfo>

namespace pairora {

struct ObjectHelper {
  // Copies every member of merged into origin and returns origin. With ignoreOrigin, a member
  // origin already has keeps its value. A non-object merged adds nothing; a non-object origin
  // (null included) becomes an object first.
  static nlohmann::json& mergeObjects(nlohmann::json& origin, const nlohmann::json& merged,
                                      bool ignoreOrigin = true);

  // The name of a type without its name-space part: "ItemLog" for pairora::ItemLog (the
  // engine's plain type name, as the driver's tree shows it).
  static std::string shortName(const std::type_info& type);

  // The short name of the record's dynamic type.
  template <class T>
  static std::string getShortClassName(const T& record) {
    return shortName(typeid(record));
  }
};

}  // namespace pairora
