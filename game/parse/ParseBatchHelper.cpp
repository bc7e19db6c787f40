#include "game/parse/ParseBatchHelper.h"

#include "game/core/object/JsonReader.h"
#include "game/parse/ParseCodes.h"
#include "game/parse/ParseManager.h"

namespace pairora {

namespace {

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
    JsonReader read(results[i], "a batch result");
    const std::string id = read.objectOr("success").textOr("objectId", "");
    if (read.ok() && !id.empty() && records[i]) records[i]->setId(id);
  }
}

BatchEntryResult ParseBatchHelper::readResult(const nlohmann::json& operation,
                                              const nlohmann::json* result) {
  using Kind = BatchEntryResult::Kind;
  if (!result) return unusable("no answer entry for the operation");
  if (!result->is_object()) return unusable("the answer entry is not an object");
  // The operation is our own; its method and the id a create proposed are read all the same.
  JsonReader own(operation, "the batch operation");
  const bool create = own.textOr("method", "") == ParseBatchObject::POST;

  JsonReader read(*result, "the answer entry");
  if (read.has("error")) {
    JsonReader error = read.object("error");
    const std::optional<int> code = error.integer<int>("code");
    std::string message = error.textOr("error", "");
    if (!code) return {Kind::Refused, 0, {}, "an error without a code"};
    const int c = *code;
    if (ParseCodes::retryHelps(c)) return {Kind::Retry, c, {}, std::move(message)};
    const std::string proposed = own.objectOr("body").textOr("objectId", "");
    if (c == ParseCodes::DUPLICATE_VALUE && create && !proposed.empty())
      return {Kind::Exists, c, proposed, std::move(message)};
    return {Kind::Refused, c, {}, std::move(message)};
  }

  JsonReader success = read.object("success");
  if (!read.ok()) return unusable("the answer entry has neither success nor error");
  if (create) {
    const std::string id = success.textOr("objectId", "");
    if (!read.ok() || id.empty()) return unusable("a create answered without an object id");
    return {Kind::Stored, 0, id, {}};
  }
  if (success.textOr("updatedAt", "").empty() || !read.ok())
    return unusable("an update answered without updatedAt");
  return {Kind::Stored, 0, {}, {}};
}

}  // namespace pairora
