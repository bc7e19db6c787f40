#pragma once
// What a page asks of the screen manager: show another page, or put a window on the window
// layer (centred when no offsets are given).
#include <memory>
#include <optional>
#include <string>

namespace pairora {

class Page;
class LoaderPanel;

class IPageManagable {
 public:
  virtual ~IPageManagable() = default;
  virtual void openPage(const std::shared_ptr<Page>& page) = 0;
  virtual void openWindow(const std::shared_ptr<LoaderPanel>& window,
                          std::optional<double> px = std::nullopt,
                          std::optional<double> py = std::nullopt, const std::string& hAlign = "",
                          const std::string& vAlign = "") = 0;
};

}  // namespace pairora
