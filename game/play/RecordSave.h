#pragma once
// A save of the player record that a screen waits for (a result, a level-up reward): one send
// at a time; after a failure it may be sent again; once it has completed it is not sent again.
// The state lives apart from the owner, so a save that completes after its owner is gone still
// ends in a known state and runs no callback of the owner's.
#include <functional>
#include <memory>

#include "game/parse/ParseFailure.h"

namespace pairora {

class RecordSave {
 public:
  enum class State { Waiting, Saving, Saved };
  using Done = std::function<void()>;
  // Hands a save to the record: exactly one of done and failed runs when it ends.
  using Send = std::function<void(Done done, ParseFailFunc failed)>;

  RecordSave();
  ~RecordSave();
  RecordSave(const RecordSave&) = delete;
  RecordSave& operator=(const RecordSave&) = delete;

  State state() const;
  bool saving() const { return state() == State::Saving; }
  bool saved() const { return state() == State::Saved; }

  // Waiting: sends (through send) and returns true; `saved` runs once it completed, `failed`
  // when it failed (the state is Waiting again). Saving: does nothing, returns false. Saved: runs
  // `saved` at once and returns true. Callbacks run only while this object lives.
  bool run(const Send& send, Done saved, ParseFailFunc failed);
  // Marks the save done without sending (nothing to save).
  void skip();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace pairora
