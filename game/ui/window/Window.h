#pragma once
// The base of every popup window. A plain LoaderPanel for now.
#include "game/toolkit/LoaderPanel.h"

namespace pairora {

class Window : public LoaderPanel {
 public:
  explicit Window(int newWidth = NO_SIZE, int newHeight = NO_SIZE, FileList fileNames = std::nullopt)
      : LoaderPanel(newWidth, newHeight, std::move(fileNames)) {}
};

}  // namespace pairora
