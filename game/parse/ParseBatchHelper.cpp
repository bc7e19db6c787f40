#include "game/parse/ParseBatchHelper.h"

#include "game/core/object/ObjRead.h"
#include "game/parse/ParseCodes.h"
#include "game/parse/ParseManager.h"

namespace pairora {

namespace {

bool isText(const nlohmann::json& o, const char* key) {
  return o.is_object() && o.contains(key) && o[key].is_string() &&
         !o[key].get_ref<const std::string&>().empty();
}

BatchEntryResult unusable(std::string message) {
  return {BatchEntryResult::Kind::Unusable, 0, {}, std::move(message)};
}

}  // namespace

ParseBatchObject ParseBatchHelper::convertLogToBatchObj(const IParseLoggable& record) {
  const std::string id = record.id();
  std::string path = std::string(ParseManager::PARSE_API) + record.className();
  std::string method = ParseBatchObject::POST;
  if (!id.empty()) {
    path += "/" + id;
    method = ParseBatchObject::PUT;
  }
  nlohmann::json body = id.empty() ? record.toObj() : record.toUpdateObj();
  if (!body.is_object()) body = nlohmann::json::object();
  if (body.contains("pID")) {
    body["player"] = {{"__type", "Pointer"}, {"className", "Player"}, {"objectId", body["pID"]}};
  }
  body.erase("id");
  return ParseBatchObject::make(std::move(method), std::move(path), std::move(body));
}

void ParseBatchHelper::applyResults(const std::vector<std::shared_ptr<IParseLoggable>>& records,
                                    const nlohmann::json& results) {
  if (!results.is_array()) return;
  for (std::size_t i = 0; i < records.size() && i < results.size(); ++i) {
    const auto& r = results[i];
    if (!r.is_object() || !r.contains("success") || !r["success"].is_object()) continue;
    const auto& success = r["success"];
    if (!success.contains("objectId") || !success["objectId"].is_string()) continue;
    if (records[i]) records[i]->setId(success["objectId"].get<std::string>());
  }
}

BatchEntryResult ParseBatchHelper::readResult(const nlohmann::json& operation,
                                              const nlohmann::json* result) {
  using Kind = BatchEntryResult::Kind;
  if (!result) return unusable("no answer entry for the operation");
  if (!result->is_object()) return unusable("the answer entry is not an object");
  const bool create =
      operation.is_object() && operation.value("method", "") == ParseBatchObject::POST;

  if (result->contains("error")) {
    const nlohmann::json& error = (*result)["error"];
    long long code = 0;
    if (!error.is_object() || !error.contains("code") || !obj::toLong(error["code"], code))
      return {Kind::Refused, 0, {}, "an error without a code"};
    std::string message = obj::readString(error, "error");
    const int c = static_cast<int>(code);
    if (ParseCodes::retryHelps(c)) return {Kind::Retry, c, {}, std::move(message)};
    if (c == ParseCodes::DUPLICATE_VALUE && create && operation.contains("body") &&
        isText(operation["body"], "objectId"))
      return {Kind::Exists, c, operation["body"]["objectId"].get<std::string>(),
              std::move(message)};
    return {Kind::Refused, c, {}, std::move(message)};
  }

  if (!result->contains("success") || !(*result)["success"].is_object())
    return unusable("the answer entry has neither success nor error");
  const nlohmann::json& success = (*result)["success"];
  if (create) {
    if (!isText(success, "objectId")) return unusable("a create answered without an object id");
    return {Kind::Stored, 0, success["objectId"].get<std::string>(), {}};
  }
  if (!isText(success, "updatedAt")) return unusable("an update answered without updatedAt");
  return {Kind::Stored, 0, {}, {}};
}

}  // namespace pairora
