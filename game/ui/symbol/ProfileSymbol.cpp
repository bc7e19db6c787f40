#include "game/ui/symbol/ProfileSymbol.h"

#include "game/core/helper/ApplicationHelper.h"
#include "game/lobby/ProfilePictures.h"

namespace pairora {

ProfileSymbol::ProfileSymbol(int w, int h, std::string url, ProfilePictures* pictures)
    : Panel(w, h), url_(std::move(url)), pictures_(pictures) {}

void ProfileSymbol::load() {
  if (ApplicationHelper::isWindow() || loaded_ || loading() || url_.empty() || !pictures_ ||
      !stage())
    return;
  loading_ = pictures_->load(url_, [this](const eng::TexturePtr& texture) { show(texture); });
}

void ProfileSymbol::show(const eng::TexturePtr& texture) {
  if (!texture || !stage()) return;
  loaded_ = true;
  picture_ = addChild(std::make_shared<eng::Image>(texture));
  picture_->setTouchable(false);
  picture_->setWidth(float(declaredWidth()));
  picture_->setHeight(float(declaredHeight()));
}

void ProfileSymbol::removedFromStage() {
  loading_.reset();
  loaded_ = false;
  picture_.reset();
  Panel::removedFromStage();
}

}  // namespace pairora
