#include "game/bridge/ParseExtension.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "engine/time/Timer.h"
#include "game/account/IPlayerSlot.h"
#include "game/account/PlayerAccount.h"
#include "game/bridge/RecordLoading.h"
#include "game/core/manager/Ticker.h"
#include "game/core/object/JsonReader.h"
#include "game/kakao/FacebookFriend.h"
#include "game/kakao/FacebookGameFriend.h"
#include "game/kakao/FacebookUser.h"
#include "game/log/FacebookMe.h"
#include "game/messenger/IMessengerExtension.h"
#include "game/parse/CloudAnswers.h"
#include "game/parse/ParseManager.h"
#include "game/social/SocialNetwork.h"

namespace pairora {

namespace {

constexpr const char* GET_TIME = "getTime";

std::string functionPath(const char* name) {
  return std::string(ParseManager::PARSE_CLOUD_CODE) + name;
}

// The oldest first (by creation, then id): a friend with two records (made at the same moment
// on two devices) is shown by the oldest, the one they play on.
struct FriendRecord {
  std::string objectId, userId, createdAt;
  long long exp = 0, bestScore = 0, seasonScore = 0;
  nlohmann::json publicData;
};

bool olderThan(const FriendRecord& a, const FriendRecord& b) {
  if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt;  // ISO texts sort as times
  return a.objectId < b.objectId;
}

std::vector<std::shared_ptr<FacebookFriend>> friendList(const nlohmann::json& payload,
                                                        const char* key) {
  std::vector<std::shared_ptr<FacebookFriend>> list;
  JsonReader read(payload, "a friends status");
  for (const JsonReader& f : read.listOr(key))
    if (f.isObject()) list.push_back(FacebookFriend::create(f.json()));
  return list;
}

}  // namespace

// One stored callback per operation; a new call of an operation replaces its callback.
struct ParseExtension::Callbacks {
  std::map<std::string, PayloadCompletion> payload;  // logout, deleteMe, unregister, ...
  Completion blockMessage;
  UserCompletion localUser;
  FriendsCompletion friends;
  PayloadCompletion login;
  PayloadCompletion invite;
  PayloadCompletion gameMessage;
  Completion loadGameInfo;
};

ParseExtension::ParseExtension(ParseManager* parse, PlayerAccount& account, IPlayerSlot& player,
                               ISocialNetwork& social, IMessengerExtension& messenger,
                               std::function<double()> runningClockMs)
    : ParseExtension(Backend([parse] { return parse; }), account, player, social, messenger,
                     std::move(runningClockMs)) {}

ParseExtension::ParseExtension(Backend backend, PlayerAccount& account, IPlayerSlot& player,
                               ISocialNetwork& social, IMessengerExtension& messenger,
                               std::function<double()> runningClockMs)
    : backend_(std::move(backend)),
      account_(account),
      player_(player),
      social_(social),
      messenger_(messenger),
      clockMs_(runningClockMs ? std::move(runningClockMs) : std::function<double()>(eng::getTimer)),
      callbacks_(std::make_unique<Callbacks>()) {
  status_ = messenger_.listen([this](const MessengerStatus& status) { onStatus(status); });
}

ParseExtension::~ParseExtension() = default;

// ---- account and clock ----

bool ParseExtension::hasToken() const { return account_.hasDeviceRecord(); }

void ParseExtension::makeMe() {
  player_.setMe(FacebookMe::makeAwaitingLoad(account_.deviceRecordId()));
}

void ParseExtension::createMe(Completion completion, ParseFailFunc onFailure) {
  if (!parse()) {
    player_.setMe(FacebookMe::makeFirstRun());
    return;
  }
  startLoading(RecordLoading::Goal::FirstRecord, std::move(completion), std::move(onFailure));
}

void ParseExtension::startLoading(RecordLoading::Goal goal, Completion completion,
                                  ParseFailFunc onFailure) {
  // One loading at a time: a new sign-in's takes over from the one under way.
  if (loading_ && !loading_->finished()) loading_->supersede();
  // The loading has logged its failure.
  auto failed = [life = lifeline_.callback, this, onFailure](const ParseFailure& failure) {
    life([&] {
      if (onFailure) {
        onFailure(failure);
      } else if (parse() && parse()->onFailFunc) {
        parse()->onFailFunc(failure);
      }
    });
  };
  RecordLoading::Context context{
      backend_, account_, player_,
      [life = lifeline_.callback, this](const Completion& then, const ParseFailFunc& signInFailed) {
        life([&] { withSession(then, signInFailed); });
      }};
  // The old loading may be inside its own callback: it is dropped on a later frame.
  if (loading_) retired_ += eng::delay(0, [old = std::move(loading_)] {});
  loading_ = std::make_shared<RecordLoading>(std::move(context), goal, std::move(completion),
                                             std::move(failed));
  loading_->start();
}

bool ParseExtension::samePlayer(const std::shared_ptr<FacebookMe>& me) const {
  return player_.me() == me;
}

std::optional<RecordLoading::State> ParseExtension::loadingState() const {
  if (!loading_) return std::nullopt;
  return loading_->state();
}

void ParseExtension::signInAsGuest() {
  account_.signInAsGuest();
  // With a backend the guest plays on the device's own record, loaded by loadGameMe; without
  // one the record lives in memory, in its first-run state.
  if (!parse()) {
    auto me = recordForIdentity();
    me->setFirstRunState();
    player_.setMe(std::move(me));
    return;
  }
  player_.setMe(placeholderForIdentity(account_.deviceRecordId()));
}

void ParseExtension::signInWithNetwork(const std::string& userId, const std::string& nickname) {
  account_.signInWithNetwork(userId, nickname);
  player_.setMe(parse() ? placeholderForIdentity("") : recordForIdentity());
}

std::shared_ptr<FacebookMe> ParseExtension::placeholderForIdentity(const std::string& id) const {
  auto me = FacebookMe::makeAwaitingLoad(id);
  me->set_user_id(account_.userId());
  me->set_nickname(account_.nickname());
  return me;
}

std::shared_ptr<FacebookMe> ParseExtension::recordForIdentity() const {
  auto me = FacebookMe::make();
  me->set_user_id(account_.userId());
  me->set_nickname(account_.nickname());
  return me;
}

void ParseExtension::loadGameInfo(Completion completion, ParseFailFunc onFailure) {
  if (!parse()) return;
  callbacks_->loadGameInfo = std::move(completion);
  const double before = clockMs_();
  parse()->callCloudFunc(
      [life = lifeline_.callback, this, before, onFailure](const nlohmann::json& answer) {
        life([&] {
          const double after = clockMs_();
          // The whole time from request to answer, to the nearest second.
          const auto latency = static_cast<std::int64_t>((after - before + 500) / 1000);
          std::string why;
          const std::optional<long long> serverTime = cloud::serverTime(answer, &why);
          if (!serverTime)
            return fail(onFailure, ParseFailure::unusable(why, functionPath(GET_TIME)));
          Ticker::current().setInitialTime(static_cast<std::int32_t>(*serverTime + latency));
          Completion done = std::move(callbacks_->loadGameInfo);
          callbacks_->loadGameInfo = nullptr;
          if (done) done();
        });
      },
      GET_TIME, ParseManager::none(), onFailure);
}

void ParseExtension::loadGameMe(Completion completion, ParseFailFunc onFailure) {
  const std::shared_ptr<FacebookMe> me = player_.me();
  if (!me) return;
  if (!parse()) {
    if (completion) completion();
    return;
  }
  // The record in play is settled before the caller goes on with it.
  Completion loaded = [life = lifeline_.callback, this, completion = std::move(completion)] {
    life([&] {
      if (onPlayerLoaded) onPlayerLoaded();
      if (completion) completion();
    });
  };
  startLoading(account_.isNetworkPlayer() ? RecordLoading::Goal::NetworkRecord
                                          : RecordLoading::Goal::DeviceRecord,
               std::move(loaded), std::move(onFailure));
}

// ---- the backend user ----

void ParseExtension::fail(const ParseFailFunc& onFailure, const ParseFailure& failure) {
  eng::log::warn(failure.describe());
  if (onFailure) {
    onFailure(failure);
  } else if (parse() && parse()->onFailFunc) {
    parse()->onFailFunc(failure);
  }
}

nlohmann::json ParseExtension::backendAuthData() {
  if (!account_.isNetworkPlayer()) return {{"anonymous", {{"id", account_.deviceUserId()}}}};
  const std::optional<BackendCredential> credential = social_.backendCredential();
  if (!credential || credential->provider.empty() || credential->token.empty()) return nullptr;
  return {{credential->provider,
           {{"id", account_.userId()}, {credential->tokenField, credential->token}}}};
}
void ParseExtension::signInBackendUser(std::function<void(const std::optional<std::string>&)> done,
                                       ParseFailFunc onFailure) {
  const nlohmann::json authData = backendAuthData();
  const std::string who = account_.backendUser();
  // Whatever happens, done hears of it: the client's renewal waits for it.
  auto failed = [life = lifeline_.callback, this, done, onFailure](const ParseFailure& failure) {
    life([&] { fail(onFailure, failure); });
    if (done) done(std::nullopt);
  };
  if (authData.is_null()) {
    return failed(
        ParseFailure::unusable("the social network gives nothing to sign in to the backend with",
                               ParseManager::SIGN_IN_PATH));
  }
  parse()->signIn(
      [life = lifeline_.callback, this, who, done, failed](const nlohmann::json& user) {
        bool alive = false;
        life([&] {
          alive = true;
          std::string why;
          const std::optional<cloud::SignedIn> signedIn = cloud::signedIn(user, &why);
          if (!signedIn) return failed(ParseFailure::unusable(why, ParseManager::SIGN_IN_PATH));
          // The identity changed while the sign-in was on its way: this session is no one's.
          if (account_.backendUser() != who) {
            return failed(ParseFailure::unusable("the player changed during the sign-in",
                                                 ParseManager::SIGN_IN_PATH));
          }
          account_.setSession(who, signedIn->sessionToken, signedIn->userObjectId);
          if (parse()) parse()->setSessionToken(signedIn->sessionToken);
          if (done) done(signedIn->sessionToken);
        });
        if (!alive && done) done(std::nullopt);
      },
      authData, failed);
}

void ParseExtension::signInToBackend(Completion completion, ParseFailFunc onFailure) {
  if (!parse()) return;
  withSession(std::move(completion), std::move(onFailure));
}

void ParseExtension::withSession(Completion then, ParseFailFunc onFailure) {
  ParseManager* client = parse();
  if (!client) return;
  // A session the backend no longer accepts is renewed through the identity signed in then.
  client->setSessionRenewer(
      [life = lifeline_.callback, this](const ParseManager::SessionDone& done) {
        bool alive = false;
        life([&] {
          alive = true;
          account_.forgetSession();
          signInBackendUser(done, {});
        });
        if (!alive) done(std::nullopt);
      });
  if (account_.hasSessionFor(account_.backendUser())) {
    // A client made again, or one another device's account signed in on (tests share one).
    if (client->sessionToken() != account_.sessionToken())
      client->setSessionToken(account_.sessionToken());
    if (then) then();
    return;
  }
  signInBackendUser(
      [then = std::move(then)](const std::optional<std::string>& token) {
        if (token && then) then();
      },
      std::move(onFailure));
}

void ParseExtension::loadGameFriends(Completion completion, FriendsFailure onSocialFailure,
                                     ParseFailFunc onFailure) {
  const std::shared_ptr<FacebookMe> me = player_.me();
  if (!me) return;
  pending_ += social_.requestFriends(
      [life = lifeline_.callback, this, me, completion, onSocialFailure, onFailure](
          const std::optional<std::vector<SocialFriend>>& list, SocialError error) {
        life([&] {
          if (!samePlayer(me)) {
            return fail(onFailure,
                        ParseFailure::unusable("the player changed meanwhile", "the friends list"));
          }
          if (!list) {
            if (onSocialFailure) onSocialFailure(error);
            return;
          }
          nlohmann::json ids = nlohmann::json::array();
          for (const auto& f : *list) {
            auto row = std::make_shared<FacebookGameFriend>(f.id, 0, 0, f.name);
            row->set_installed(f.installed);
            me->appFriendIndex.add(row);
            ids.push_back(f.id);
          }
          auto own = std::make_shared<FacebookGameFriend>(me->user_id(), 0, me->best_score(),
                                                          me->nickname());
          own->setId(me->id());
          own->set_season_score(me->season_score());
          me->appFriendIndex.add(own);
          if (list->empty() || !parse()) {
            if (completion) completion();
            return;
          }
          parse()->findAll(
              [life = lifeline_.callback, this, me, completion,
               onFailure](const nlohmann::json& objects) {
                life([&] {
                  if (!samePlayer(me)) {
                    return fail(onFailure, ParseFailure::unusable("the player changed meanwhile",
                                                                  "the friends' records"));
                  }
                  fillFriendRows(me, objects);
                  if (completion) completion();
                });
              },
              FacebookMe::CLASS_NAME, ParseManager::none(), {{"user_id", {{"$in", ids}}}},
              onFailure);
        });
      });
}

void ParseExtension::fillFriendRows(const std::shared_ptr<FacebookMe>& me,
                                    const nlohmann::json& objects) {
  // The friends' records as they came: a row whose values cannot be read is left as it was.
  std::vector<FriendRecord> records;
  JsonReader list(objects, "the friends' records");
  if (!list.json().is_array()) return;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    JsonReader read(objects[i], "a friend's record");
    FriendRecord r;
    r.objectId = read.text("objectId").value_or("");
    r.userId = read.text("user_id").value_or("");
    r.createdAt = read.textOr("createdAt", "");
    r.exp = read.integerOr("exp", 0LL);
    r.bestScore = read.integerOr("best_score", 0LL);
    r.seasonScore = read.integerOr("season_score", 0LL);
    r.publicData = read.objectOr("public_data").json();
    if (!read.ok()) {
      eng::log::warn("friends ranking: " + read.failure() + "; the row keeps zeros");
      continue;
    }
    records.push_back(std::move(r));
  }
  std::sort(records.begin(), records.end(), olderThan);
  std::set<std::string> filled;
  for (const auto& r : records) {
    const FacebookGameFriendPtr row = me->appFriendIndex.findByKey(r.userId);
    if (!row || !filled.insert(r.userId).second) continue;
    row->setId(r.objectId);
    row->set_exp(r.exp);
    if (!r.publicData.is_null()) row->set_public_data(r.publicData);
    row->set_best_score(r.bestScore);
    row->set_season_score(r.seasonScore);
  }
}

void ParseExtension::makeGuestRanking() {
  const std::shared_ptr<FacebookMe> me = player_.me();
  if (!me) return;
  auto row = std::make_shared<FacebookGameFriend>(PlayerAccount::GUEST_USER_ID, 0, me->best_score(),
                                                  me->nickname());
  row->setId(me->id());
  row->set_season_score(me->season_score());
  me->appFriendIndex.add(row);
  me->setFacebookGameFriend(row);
}

// ---- messenger operations ----

void ParseExtension::logout(PayloadCompletion completion) {
  callbacks_->payload[LOGOUT] = std::move(completion);
  messenger_.call(LOGOUT, nlohmann::json::array());
}

void ParseExtension::deleteMe(PayloadCompletion completion) {
  callbacks_->payload[DELETE_ME] = std::move(completion);
  messenger_.call(DELETE_ME, nlohmann::json::array());
}

void ParseExtension::unregister(PayloadCompletion completion) {
  callbacks_->payload[UNREGISTER] = std::move(completion);
  messenger_.call(UNREGISTER, nlohmann::json::array());
}

void ParseExtension::blockMessage(Completion completion, bool block) {
  callbacks_->blockMessage = std::move(completion);
  messenger_.call(BLOCK_MESSAGE, nlohmann::json::array({block}));
}

void ParseExtension::sendInviteMessage(PayloadCompletion completion, const std::string& user_id,
                                       const std::string& message) {
  callbacks_->invite = std::move(completion);
  messenger_.call(SEND_INVITE_MESSAGE, nlohmann::json::array({user_id, message}));
}

void ParseExtension::sendGameMessage(PayloadCompletion completion, const std::string& user_id,
                                     const std::string& message, const std::string& gameMessage,
                                     int heart, const std::string& data) {
  callbacks_->gameMessage = std::move(completion);
  messenger_.call(SEND_GAME_MESSAGE,
                  nlohmann::json::array({user_id, message, gameMessage, heart, data}));
}

void ParseExtension::acceptMessage(PayloadCompletion completion, const std::string& id) {
  callbacks_->payload[ACCEPT_MESSAGE] = std::move(completion);
  messenger_.call(ACCEPT_MESSAGE, nlohmann::json::array({id}));
}

void ParseExtension::acceptAllMessages(PayloadCompletion completion) {
  callbacks_->payload[ACCEPT_ALL_MESSAGES] = std::move(completion);
  messenger_.call(ACCEPT_ALL_MESSAGES, nlohmann::json::array());
}

void ParseExtension::loadGameMessages(PayloadCompletion completion) {
  callbacks_->payload[LOAD_GAME_MESSAGES] = std::move(completion);
  messenger_.call(LOAD_GAME_MESSAGES, nlohmann::json::array());
}

void ParseExtension::localUser(UserCompletion completion) {
  callbacks_->localUser = std::move(completion);
  messenger_.call(LOCAL_USER, nlohmann::json::array());
}

void ParseExtension::friends(FriendsCompletion completion) {
  callbacks_->friends = std::move(completion);
  messenger_.call(FRIENDS, nlohmann::json::array());
}

void ParseExtension::openLoginActivity(PayloadCompletion completion) {
  callbacks_->login = std::move(completion);
  messenger_.call("openLoginActivity", nlohmann::json::array());
}

void ParseExtension::login(PayloadCompletion completion) {
  callbacks_->login = std::move(completion);
}

void ParseExtension::toast(const std::string& message) {
  messenger_.call("toast", nlohmann::json::array({message}));
}

void ParseExtension::onStatus(const MessengerStatus& status) {
  nlohmann::json payload = nlohmann::json::parse(status.text, nullptr, false);
  if (payload.is_discarded()) payload = nlohmann::json::object();
  const std::string& code = status.code;
  Callbacks& cb = *callbacks_;
  // Each callback is taken by copy: it may call the same operation again, replacing itself.
  if (code == LOCAL_USER) {
    if (auto fn = cb.localUser) fn(FacebookUser::create(payload));
  } else if (code == BLOCK_MESSAGE) {
    if (auto fn = cb.blockMessage) fn();
  } else if (code == LOGOUT || code == DELETE_ME || code == UNREGISTER || code == ACCEPT_MESSAGE ||
             code == ACCEPT_ALL_MESSAGES || code == LOAD_GAME_MESSAGES) {
    if (auto it = cb.payload.find(code); it != cb.payload.end() && it->second) {
      auto fn = it->second;
      fn(payload);
    }
  } else if (code == LOGIN || code == LOGIN_ERROR) {
    if (auto fn = cb.login) fn(payload);
  } else if (code == FRIENDS) {
    if (auto fn = cb.friends)
      fn(FriendLists{friendList(payload, "app_friends_info"), friendList(payload, "friends_info")});
  } else if (code == SEND_INVITE_MESSAGE || code == ERROR_STATUS) {
    auto fn = std::move(cb.invite);
    cb.invite = nullptr;
    if (fn) fn(payload);
  } else if (code == SEND_GAME_MESSAGE) {
    auto fn = std::move(cb.gameMessage);
    cb.gameMessage = nullptr;
    if (fn) fn(payload);
  } else if (code == LOAD_GAME_INFO) {
    auto fn = std::move(cb.loadGameInfo);
    cb.loadGameInfo = nullptr;
    if (fn) fn();
  } else if (code == LOAD_GAME_ME || code == LOAD_LEADER_BOARD || code == USE_HEART ||
             code == "useHeartError" || code == UPDATE_ME || code == UPDATE_RESULT ||
             code == LOAD_GAME_FRIENDS) {
    // No operation of the game waits for these.
  } else if (JsonReader read(payload, "a status");
             read.isObject() && read.integerOr("status", 0) == FAILURE_STATUS) {
    if (onError) onError();
  }
}

}  // namespace pairora
