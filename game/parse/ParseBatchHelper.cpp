#include "game/parse/ParseBatchHelper.h"

#include "game/parse/ParseManager.h"

namespace pairora {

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

void ParseBatchHelper::applyStored(const std::vector<std::shared_ptr<IParseLoggable>>& records,
                                   const nlohmann::json& requests, const nlohmann::json& results) {
  if (!results.is_array() || !requests.is_array()) return;
  for (std::size_t i = 0; i < records.size() && i < results.size() && i < requests.size(); ++i) {
    const auto& r = results[i];
    if (!records[i] || !r.is_object() || !r.contains("success")) continue;
    const auto& op = requests[i];
    if (op.is_object() && op.contains("body")) records[i]->stored(op["body"]);
  }
}

}  // namespace pairora
