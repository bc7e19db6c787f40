#pragma once
// Where a record stands in the save queue.
namespace pairora {

enum class SaveState {
  Idle,              // not being saved (never handed in, saved, or its save failed)
  Sending,           // in the batch in flight, or waiting for that batch's retry
  SendingThenAgain,  // sending, and handed in again meanwhile: saved once more afterwards
};

}  // namespace pairora
