#include "game/ui/window/ConfirmWindow.h"

#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/lang/Translations.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/window/DialogParts.h"
#include "game/ui/window/PanelHeader.h"

namespace pairora {
namespace {

eng::TextFieldPtr growingText(const std::string& text, float size, float x, float y) {
  auto field = std::make_shared<eng::TextField>(680, size * 1.5f, text, "num_2", size, 0x000000);
  field->setHAlign(eng::HAlign::Center);
  field->setVAlign(eng::VAlign::Top);
  field->setAutoSize(eng::AutoSize::Vertical);  // grows downward with the text
  field->setTouchable(false);
  field->setPosition(x, y);
  return field;
}

}  // namespace

ConfirmWindow::ConfirmWindow()
    : Window(WIDTH, HEIGHT, std::vector<std::string>{"popUpWindow.png"}) {}

void ConfirmWindow::reset(int windowType, std::string title, std::string detail,
                          std::function<void()> yesFunc, std::function<void()> noFunc) {
  windowType_ = windowType;
  title_ = std::move(title);
  detail_ = std::move(detail);
  yesFunc_ = std::move(yesFunc);
  noFunc_ = std::move(noFunc);
}

void ConfirmWindow::show() {
  if (closing()) return;  // closed while its atlas loaded
  const int w = declaredWidth();
  const int h = declaredHeight();
  AssetHelper& atlas = assetHelper();
  addChild(std::make_shared<eng::Image>(own(dialog::backTexture(w, h))));
  auto header = addChild(std::make_shared<PanelHeader>(
      w, atlas, "confirmWindowHeaderLeft.png", "confirmWindowHeaderMid.png",
      "confirmWindowHeaderRight.png", "confirmWindowHeaderLabel.png", "closeBtn"));
  if (header->closeBtn()) header->closeBtn()->setVisible(false);
  addChild(growingText(title_, 36, 20, 100));
  addChild(growingText(detail_, 30, 20, 180));

  const float buttonY = float(h) * 0.8f;
  auto yes = addChild(makeButton(atlas.getTexture("yesBtn"), "yesBtn", 220, 84, tr("YES")));
  auto no = addChild(makeButton(atlas.getTexture("noBtn"), "noBtn", 220, 84, tr("NO")));
  auto ok = addChild(makeButton(atlas.getTexture("okBtn"), "okBtn", 220, 84, tr("OK")));
  yes->setPosition(float(w) / 4, buttonY);
  no->setPosition(float(w) * 3 / 4, buttonY);
  ok->setPosition(float(w) / 2, buttonY);
  const bool confirm = windowType_ == CONFIRM;
  for (const auto& button : {yes, no, ok}) button->alignPivot();
  yes->setVisible(confirm);
  no->setVisible(confirm);
  ok->setVisible(!confirm);

  wireAnswer(*yes, yesFunc_);
  wireAnswer(*no, noFunc_);
  wire(*ok, [this] { close(); });
}

}  // namespace pairora
