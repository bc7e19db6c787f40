#pragma once
// One full screen: a Container over the whole viewport that loads its atlases and skeletons
// before it is shown, is linked to a previous and a next page, hears the keys while shown, and
// frees everything when closed. The page object itself lives for the whole run.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/display/KeyboardEvent.h"
#include "game/toolkit/Container.h"

namespace pairora {

class AssetHelper;
class SkeletonHelper;
class IPageManagable;

class Page : public Container {
 public:
  using FileList = std::optional<std::vector<std::string>>;

  Page(int gameWidth, int gameHeight, int parentWidth, int parentHeight,
       FileList atlasFileNames = std::nullopt, FileList skeletonFileNames = std::nullopt,
       const std::shared_ptr<Page>& prevPage = nullptr,
       const std::shared_ptr<Page>& nextPage = nullptr);
  ~Page() override;

  // Loads the page's files; compFunc runs once, after the last of them.
  void load(std::function<void()> compFunc);
  void goPrev();
  void goNext();
  // Stops hearing keys, ends the page's tweens, frees its assets, disposes its children and
  // takes it off.
  virtual void close();

  const FileList& atlasFileNames() const { return atlasFileNames_; }
  const FileList& skeletonFileNames() const { return skeletonFileNames_; }
  // The loaders of the last load(); null before.
  AssetHelper* assetHelper() const { return assetHelper_.get(); }
  SkeletonHelper* skeletonHelper() const { return skeletonHelper_.get(); }

  std::shared_ptr<Page> prevPage() const { return prevPage_.lock(); }
  std::shared_ptr<Page> nextPage() const { return nextPage_.lock(); }
  void setPrevPage(const std::shared_ptr<Page>& page) { prevPage_ = page; }
  void setNextPage(const std::shared_ptr<Page>& page) { nextPage_ = page; }
  IPageManagable* pageManagable() const { return pageManagable_; }
  void setPageManagable(IPageManagable* manager) { pageManagable_ = manager; }

  // The device's back key or Backspace.
  static bool isBackKey(std::uint32_t keyCode) {
    return keyCode == eng::key::BACK || keyCode == eng::key::BACKSPACE;
  }
  // Cancels the system's default action and stops the event: the key is handled.
  static void consume(eng::KeyboardEvent& event) {
    event.preventDefault();
    event.stopImmediatePropagation();
  }

 protected:
  // Runs each time the page is put on the stage; subclasses call the base, then build.
  virtual void addedToStage();
  // Every key pressed while the page is shown; the base leaves them all alone.
  virtual void onKeyDown(eng::KeyboardEvent& event) {}

  // What the page starts while it is shown ends when it closes (or is destroyed): the
  // subscriptions put in whileShown() and everything made through tweens(). Their callbacks
  // may capture the page.
  eng::Connections& whileShown() { return whileShown_; }
  eng::TweenGroup& tweens() { return tweens_; }

 private:
  void stopKeys();

  FileList atlasFileNames_;
  FileList skeletonFileNames_;
  std::unique_ptr<AssetHelper> assetHelper_;
  std::unique_ptr<SkeletonHelper> skeletonHelper_;
  std::weak_ptr<Page> prevPage_;
  std::weak_ptr<Page> nextPage_;
  IPageManagable* pageManagable_ = nullptr;
  eng::Connections stageHooks_;
  eng::Connections whileShown_;
  eng::TweenGroup tweens_;
  eng::Connection keys_;  // the stage's key presses while the page is on it
  // The completion of the last load(); a new load (or the page's end) drops the one before.
  eng::Connection loading_;
};

using PagePtr = std::shared_ptr<Page>;

}  // namespace pairora
