#include "game/play/RecordSave.h"

namespace pairora {

struct RecordSave::Shared {
  State state = State::Waiting;
  bool alive = true;  // the owner still wants its callbacks
};

RecordSave::RecordSave() : shared_(std::make_shared<Shared>()) {}

RecordSave::~RecordSave() { shared_->alive = false; }

RecordSave::State RecordSave::state() const { return shared_->state; }

void RecordSave::skip() { shared_->state = State::Saved; }

bool RecordSave::run(const Send& send, Done saved, ParseFailFunc failed) {
  switch (shared_->state) {
    case State::Saving:
      return false;
    case State::Saved:
      if (saved) saved();
      return true;
    case State::Waiting:
      break;
  }
  shared_->state = State::Saving;
  send(
      [shared = shared_, saved = std::move(saved)] {
        shared->state = State::Saved;
        if (shared->alive && saved) saved();
      },
      [shared = shared_, failed = std::move(failed)](const ParseFailure& failure) {
        shared->state = State::Waiting;
        if (shared->alive && failed) failed(failure);
      });
  return true;
}

}  // namespace pairora
