#pragma once
// One heart gift of the inbox: the sender's picture and name on a light background (pale green
// on the first, third, fifth... row) and the receive button at the right end, whose trigger is
// reported to the inbox.
#include <functional>
#include <memory>

#include "engine/display/Button.h"
#include "engine/text/TextField.h"
#include "game/kakao/KakaoGameMessage.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/ListSymbol.h"

namespace pairora {

class AssetHelper;
class ProfilePictures;
class ProfileSymbol;

class KakaoMsgSymbol : public ListSymbol, public ILoadableSymbol {
 public:
  static constexpr int WIDTH = 600;
  static constexpr int HEIGHT = 120;
  static constexpr std::uint32_t GREEN_ROW = 0xE3EFC2;  // the first, third, fifth... row
  static constexpr std::uint32_t GREY_ROW = 0xF7F7F7;

  struct Context {
    AssetHelper* assets = nullptr;
    ProfilePictures* pictures = nullptr;
    EventManager::TouchFunc click;
    std::function<void(KakaoMsgSymbol&)> receive;
  };

  // row: the row's position in the list, from 0.
  static std::shared_ptr<KakaoMsgSymbol> make(const Context& context, KakaoGameMessage message,
                                              int row);
  KakaoMsgSymbol(Context context, KakaoGameMessage message, int row);

  const KakaoGameMessage& kakaoGameMessage() const { return message_; }
  void setKakaoGameMessage(KakaoGameMessage message) { message_ = std::move(message); }
  int row() const { return row_; }

  // Starts the sender's picture (the inbox calls it as the row is built).
  void load() override;

  const eng::ButtonPtr& receiveButton() const { return receiveButton_; }
  const eng::TextFieldPtr& nameText() const { return nameText_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  Context context_;
  KakaoGameMessage message_;
  int row_;
  eng::ButtonPtr receiveButton_;
  eng::TextFieldPtr nameText_;
  std::shared_ptr<ProfileSymbol> profile_;
};

using KakaoMsgSymbolPtr = std::shared_ptr<KakaoMsgSymbol>;

}  // namespace pairora
