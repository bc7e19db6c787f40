#pragma once
// A list of idle objects handed out last in, first out; new ones are made when it runs dry.
// Obj is the handle kept in the pool (a shared_ptr to a card symbol, for example).
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace pairora {

template <class Obj>
class ObjectPool {
 public:
  using CreateFunc = std::function<Obj()>;

  ObjectPool(std::size_t newSize, CreateFunc createFunc) : createFunc_(std::move(createFunc)) {
    objs_.reserve(newSize);
    for (std::size_t i = 0; i < newSize; ++i) objs_.push_back(createFunc_());
  }

  // The most recently returned idle object, or a new one.
  Obj getObj() {
    if (objs_.empty()) return createFunc_();
    Obj obj = std::move(objs_.back());
    objs_.pop_back();
    return obj;
  }

  // Puts an object back for reuse.
  void dispose(Obj obj) { objs_.push_back(std::move(obj)); }

  const std::vector<Obj>& objs() const { return objs_; }
  std::size_t size() const { return objs_.size(); }

 private:
  CreateFunc createFunc_;
  std::vector<Obj> objs_;
};

}  // namespace pairora
