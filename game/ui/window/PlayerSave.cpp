#include "game/ui/window/PlayerSave.h"

#include "engine/core/Log.h"
#include "game/log/FacebookMe.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/IWindowHost.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

namespace {

void save(IWindowHost* host, bool progress, const std::shared_ptr<FacebookMe>& me,
          std::function<void()> saved, std::function<void()> failed,
          const char* failedText = WindowTexts::CHANGE_NOT_SAVED) {
  if (!me || !me->saveQueue()) {
    if (saved) saved();
    return;
  }
  if (host && progress) host->showProgress(true);
  // The host outlives every window and every save handed in from one.
  me->save(
      [host, progress, saved = std::move(saved)] {
        if (host && progress) host->showProgress(false);
        if (saved) saved();
      },
      [host, progress, failed = std::move(failed), failedText](const ParseFailure& failure) {
        eng::log::warn("player save failed: " + failure.describe());
        if (host && progress) host->showProgress(false);
        if (host) host->openWindow(std::make_shared<AlertWindow>(tr(failedText)));
        if (failed) failed();
      });
}

}  // namespace

void saveWhileWaiting(IWindowHost* host, const std::shared_ptr<FacebookMe>& me,
                      std::function<void()> saved, std::function<void()> failed) {
  save(host, true, me, std::move(saved), std::move(failed));
}

void saveWhileWaiting(IWindowHost* host, const std::shared_ptr<FacebookMe>& me,
                      std::function<void()> saved, std::function<void()> failed,
                      const char* failedText) {
  save(host, true, me, std::move(saved), std::move(failed), failedText);
}

void saveThen(IWindowHost* host, const std::shared_ptr<FacebookMe>& me, std::function<void()> saved,
              std::function<void()> failed) {
  save(host, false, me, std::move(saved), std::move(failed));
}

}  // namespace pairora
