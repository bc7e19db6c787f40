#pragma once
// A collection of records of one type in insertion order, with a map from id text to record.
// The record type offers `static std::shared_ptr<T> create(const nlohmann::json&)`; records of a
// type without `id()` have no id member and are never admitted by add().
#include <algorithm>
#include <concepts>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace pairora {

template <typename T>
concept IndexRecord = requires(const nlohmann::json& o) {
  { T::create(o) } -> std::convertible_to<std::shared_ptr<T>>;
};

template <typename T>
concept HasId = requires(const T& r) {
  { r.id() } -> std::convertible_to<std::string>;
};

template <IndexRecord T>
class Index {
 public:
  using Ptr = std::shared_ptr<T>;
  // JSON named through the record type: the members that read it are compiled where they are
  // used, so this header needs only the forward declaration.
  using Json = std::enable_if_t<IndexRecord<T>, nlohmann::json>;

  virtual ~Index() = default;

  // The live list in insertion order; sorting it in place reorders the collection.
  std::vector<Ptr>& all() { return all_; }
  const std::vector<Ptr>& all() const { return all_; }
  std::size_t size() const { return all_.size(); }

  // Appends the record unless an entry is already mapped under its id.
  virtual void add(const Ptr& record) {
    if constexpr (HasId<T>) {
      if (!record) return;
      std::string id = record->id();
      if (idMap_.count(id)) return;
      all_.push_back(record);
      idMap_.emplace(std::move(id), record);
    }
  }

  void createAndAdd(const Json& record) { add(T::create(record)); }

  // Adds a record made from each element of `list`, in order, then empties `list`. With needInit
  // the collection is emptied first.
  void reset(std::vector<Json>& list, bool needInit = false) {
    if (needInit) clear();
    for (const auto& o : list) createAndAdd(o);
    list.clear();
  }
  // The same for a JSON array (a non-array adds nothing and is left alone).
  void reset(Json& list, bool needInit = false) {
    if (needInit) clear();
    if (!list.is_array()) return;
    for (const auto& o : list) createAndAdd(o);
    list = Json::array();
  }

  // Removes the first occurrence of the record and drops its id from the map.
  virtual void remove(const Ptr& record) {
    if (!record) return;
    auto it = std::find(all_.begin(), all_.end(), record);
    if (it != all_.end()) all_.erase(it);
    if constexpr (HasId<T>) {
      auto m = idMap_.find(record->id());
      if (m != idMap_.end() && m->second == record) idMap_.erase(m);
    }
  }

  Ptr find(const std::string& id) const {
    auto it = idMap_.find(id);
    return it == idMap_.end() ? nullptr : it->second;
  }

  virtual void clear() {
    all_.clear();
    idMap_.clear();
  }

 protected:
  std::vector<Ptr> all_;
  std::map<std::string, Ptr> idMap_;
};

}  // namespace pairora
