#pragma once
// A friend's profile picture in a list row: a panel of a given size that, once asked to load,
// fetches the picture of its address (through the lobby's picture cache) and shows it fitted
// to its size. A load still under way when the symbol leaves the stage is cancelled; the
// picture of an address is fetched once per run.
#include <memory>
#include <string>

#include "engine/core/Connection.h"
#include "engine/display/Image.h"
#include "game/toolkit/Panel.h"

namespace pairora {

class ProfilePictures;

class ProfileSymbol : public Panel {
 public:
  // pictures (the cache) may be null (nothing is loaded); it outlives the symbol.
  ProfileSymbol(int w, int h, std::string url, ProfilePictures* pictures);

  // Starts the load once while on the stage: not on a Windows desktop, not for an empty
  // address, not when the picture is shown or on its way already.
  void load();
  bool loaded() const { return loaded_; }
  bool loading() const { return loading_.connected(); }
  const std::string& url() const { return url_; }
  const eng::ImagePtr& picture() const { return picture_; }

 protected:
  void removedFromStage() override;

 private:
  void show(const eng::TexturePtr& texture);

  std::string url_;
  ProfilePictures* pictures_;
  bool loaded_ = false;
  eng::ImagePtr picture_;
  eng::Connection loading_;
};

}  // namespace pairora
