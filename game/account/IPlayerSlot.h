#pragma once
// Where the signed-in player's record is held (the game manager's `me`). The bridge makes and
// replaces the record through it; whoever holds it hands the record its save queue and hooks.
#include <memory>

namespace pairora {

class FacebookMe;

class IPlayerSlot {
 public:
  virtual ~IPlayerSlot() = default;
  virtual const std::shared_ptr<FacebookMe>& me() const = 0;
  virtual void setMe(std::shared_ptr<FacebookMe> me) = 0;
};

// A slot that only holds the record (tests, tools).
class PlayerSlot : public IPlayerSlot {
 public:
  const std::shared_ptr<FacebookMe>& me() const override { return me_; }
  void setMe(std::shared_ptr<FacebookMe> me) override { me_ = std::move(me); }

 private:
  std::shared_ptr<FacebookMe> me_;
};

}  // namespace pairora
