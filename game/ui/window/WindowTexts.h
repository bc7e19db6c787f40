#pragma once
// The texts of the game's dialogs, in one place so that every screen asks with the same words.
namespace pairora {

struct WindowTexts {
  // NewConfirmWindow questions.
  static constexpr const char* GUEST_LOGIN =
      "게스트 로그인 중에는 사용할 수 없습니다. 카카오 계정으로 로그인 하겠습니까?";  // yes: the
                                                                                      // title page
  static constexpr const char* GUEST_DATA_WARNING =
      "User data will be erased when you delete the application, change the device or log out from "
      "your "
      "account.";                                             // yes: guest sign-in goes on
  static constexpr const char* EXIT_GAME = "Exit the game?";  // yes: the application exits
  static constexpr const char* NOT_ENOUGH_COINS =
      "Not enough coins, go to the coin shop?";                              // yes: coin shop
  static constexpr const char* SEND_HEART = "Send a heart to this friend.";  // yes: a heart is sent
  static constexpr const char* NOT_ENOUGH_RUBIES =
      "Not enough rubies. Move to the ruby store?";  // yes: ruby shop
  static constexpr const char* NOT_ENOUGH_COINS_TO_UPGRADE =
      "코인이 부족해서 구입할 수 없습니다.\n코인을 충전하겠습니까?";  // yes: the coin shop
  static constexpr const char* UNREGISTER =
      "탈퇴할 경우 모든 게임 데이타가 삭제됩니다. 탈퇴하시겠습니까?";  // yes: unregistering

  // AlertWindow messages (OK closes).
  static constexpr const char* NOT_ENOUGH_HEARTS = "하트가 부족합니다";
  static constexpr const char* TOO_MANY_ITEMS = "Exceeded the maximum number of items.";
  static constexpr const char* CHARACTER_MAX_LEVEL = "캐릭터 MAX 레벨에 도달했습니다";
  static constexpr const char* BAD_CONNECTION = "연결상태가 좋지 못합니다.다시 실행해 주세요.";
  // The backend could not be reached at the start of a run (or a result's save meanwhile).
  static constexpr const char* SERVER_UNREACHABLE =
      "The server cannot be reached. What you earn is kept on this device and saved once the "
      "server answers again.";
  // The device's store refused a write (a full disk, a folder that cannot be written): told once.
  static constexpr const char* PROGRESS_NOT_KEPT =
      "Your progress cannot be kept on this device: its storage refused it. Keep the game open "
      "while it tries again.";
  // A purchase whose save failed; the next tap on it saves the same purchase.
  static constexpr const char* PURCHASE_NOT_SAVED =
      "This purchase is not saved yet: the connection failed. Tap the same offer again to save "
      "it; it is charged once.";
  // Heart gifts the backend refused.
  static constexpr const char* HEART_SENT_ALREADY =
      "You sent this friend a heart less than six hours ago.";
  static constexpr const char* HEART_REFUSED_BY_FRIEND = "This friend does not take hearts.";
  static constexpr const char* HEART_NOT_DELIVERABLE = "This heart cannot be delivered.";

  // The shared ConfirmWindow, alert type, when a character cannot be bought outright.
  static constexpr const char* BUY_CHARACTER_TITLE = "Not enough rubies. Move to the ruby store?";
  static constexpr const char* BUY_CHARACTER_DETAIL =
      "캐릭터를 즉시구매 하기 위해선\n루비 7개가 필요합니다";
};

}  // namespace pairora
