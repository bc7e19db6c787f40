#pragma once
// The texts of the game's dialogs, in one place so that every screen asks with the same words.
// They are written in English and marked for the catalogs; a screen shows tr(WindowTexts::...).
#include "game/lang/Translations.h"

namespace pairora {

struct WindowTexts {
  // NewConfirmWindow questions.
  static constexpr const char* GUEST_LOGIN =
      N_("This is not available while you play as a guest. Would you like to sign in with your "
         "account?");  // yes: the title page
  static constexpr const char* GUEST_DATA_WARNING =
      N_("User data will be erased when you delete the application, change the device or log out "
         "from your account.");                                   // yes: guest sign-in goes on
  static constexpr const char* EXIT_GAME = N_("Exit the game?");  // yes: the application exits
  static constexpr const char* NOT_ENOUGH_COINS =
      N_("Not enough coins, go to the coin shop?");                              // yes: coin shop
  static constexpr const char* SEND_HEART = N_("Send a heart to this friend.");  // yes: it is sent
  static constexpr const char* NOT_ENOUGH_RUBIES =
      N_("Not enough rubies. Move to the ruby store?");  // yes: ruby shop
  static constexpr const char* NOT_ENOUGH_COINS_TO_UPGRADE =
      N_("You do not have enough coins to buy this.\nWould you like to get more coins?");  // yes:
                                                                                           // shop
  static constexpr const char* UNREGISTER =
      N_("Leaving deletes all of your game data. Do you want to leave?");  // yes: unregistering
  // The start button could not load the player: yes tries again.
  static constexpr const char* SERVER_UNREACHABLE_RETRY =
      N_("The game server cannot be reached. Check your internet connection.\nTry again?");

  // AlertWindow messages (OK closes).
  static constexpr const char* NOT_ENOUGH_HEARTS = N_("Not enough hearts.");
  static constexpr const char* TOO_MANY_ITEMS = N_("Exceeded the maximum number of items.");
  static constexpr const char* CHARACTER_MAX_LEVEL =
      N_("This character has reached the MAX level.");
  // A result (or a level-up reward) not saved: it waits on the device, and the window's OK
  // saves again.
  static constexpr const char* SAVE_FAILED_RETRY =
      N_("The game server could not be reached, so this is not saved yet.\nYour progress is "
         "kept: press OK again to save it.");
  // A purchase or another change not saved: the record keeps it and sends it with the next save.
  static constexpr const char* CHANGE_NOT_SAVED =
      N_("The game server could not be reached, so this change is not saved yet.\nIt is kept and "
         "will be saved with your next save.");
  // The save before a game failed: nothing was spent.
  static constexpr const char* GAME_NOT_STARTED =
      N_("The game server could not be reached, so the game did not start.\nNothing was spent: "
         "press start to try again.");
  // The very first record of the device was not created: OK tries again.
  static constexpr const char* FIRST_RECORD_FAILED =
      N_("The game server cannot be reached. Check your internet connection.\nOK tries again.");
  // The backend could not be reached at the start of a run (or a result's save meanwhile).
  static constexpr const char* SERVER_UNREACHABLE =
      N_("The game server cannot be reached.\nWhat you earn is kept on this device and saved "
         "once the server answers again.");
  // The device's store refused a write (a full disk, a folder that cannot be written): told once.
  static constexpr const char* PROGRESS_NOT_KEPT =
      N_("This device's storage refused to keep your progress.\nKeep the game open while it "
         "tries again.");
  // A purchase whose save failed; the next tap on it saves the same purchase.
  static constexpr const char* PURCHASE_NOT_SAVED =
      N_("The game server could not be reached, so this purchase is not saved yet.\nTap the same "
         "offer again to save it: it is bought only once.");
  // Heart gifts the backend refused, or could not be asked for.
  static constexpr const char* HEART_SENT_ALREADY =
      N_("You sent this friend a heart less than six hours ago.");
  static constexpr const char* HEART_REFUSED_BY_FRIEND = N_("This friend does not take hearts.");
  static constexpr const char* HEART_NOT_DELIVERABLE = N_("This heart cannot be delivered.");
  static constexpr const char* HEART_NOT_SENT =
      N_("The game server could not be reached, so the heart was not sent.\nTry again in a "
         "moment.");
  static constexpr const char* HEART_NOT_RECEIVED =
      N_("The game server could not be reached, so the heart was not received.\nIt waits in your "
         "inbox: try again in a moment.");
  // The error window: a request failed with nothing else to tell the player.
  static constexpr const char* SERVER_ERROR =
      N_("Something went wrong while talking to the game server.\nYour progress is kept: try "
         "again in a moment.");

  // The shared ConfirmWindow, confirmation type, when a character cannot be bought outright:
  // yes opens the ruby shop. The detail names the rubies needed (%s).
  static constexpr const char* BUY_CHARACTER_TITLE =
      N_("Not enough rubies. Move to the ruby store?");
  // xgettext:c-format
  static constexpr const char* BUY_CHARACTER_DETAIL =
      N_("You need %s rubies\nto buy this character right away.");
};

}  // namespace pairora
