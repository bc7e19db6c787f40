#pragma once
// The save a window waits for (a purchase): the host's progress window covers the screen from
// the hand-in until the save has ended, so nothing can be bought twice meanwhile. When the save
// completes, `saved` runs. When it fails, the change stays in the record (its next save sends it
// whole), the player is told that the connection is poor, and `failed` runs. Either way the
// progress window closes, so no window is left waiting behind it. A player without a save queue
// (no backend) keeps the change in memory, and `saved` runs on the spot.
//
// The callbacks may run after the window that asked has gone: they capture it weakly.
#include <functional>
#include <memory>

namespace pairora {

class FacebookMe;
class IWindowHost;

void saveWhileWaiting(IWindowHost* host, const std::shared_ptr<FacebookMe>& me,
                      std::function<void()> saved, std::function<void()> failed = nullptr);
// The same, telling the player `failedText` when the save fails (a purchase says what happens
// to it).
void saveWhileWaiting(IWindowHost* host, const std::shared_ptr<FacebookMe>& me,
                      std::function<void()> saved, std::function<void()> failed,
                      const char* failedText);

// The same without a progress window (a save that finishes a closing window).
void saveThen(IWindowHost* host, const std::shared_ptr<FacebookMe>& me, std::function<void()> saved,
              std::function<void()> failed = nullptr);

}  // namespace pairora
