#include "game/bridge/ParseExtension.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "game/account/IPlayerSlot.h"
#include "game/account/PlayerAccount.h"
#include "game/core/manager/Ticker.h"
#include "game/core/object/ObjRead.h"
#include "game/kakao/FacebookFriend.h"
#include "game/kakao/FacebookGameFriend.h"
#include "game/kakao/FacebookUser.h"
#include "game/log/FacebookMe.h"
#include "game/messenger/IMessengerExtension.h"
#include "game/parse/ParseCodes.h"
#include "game/parse/ParseManager.h"
#include "game/parse/ParseTimeHelper.h"
#include "game/social/SocialNetwork.h"

namespace pairora {

namespace {

constexpr const char* GET_TIME = "getTime";

// A failure for an answer that came but cannot be used.
ParseFailure unexpectedAnswer(std::string message, std::string path) {
  ParseFailure failure;
  failure.reason = ParseFailure::Reason::UnexpectedAnswer;
  failure.message = std::move(message);
  failure.path = std::move(path);
  return failure;
}

// The oldest record first: every device that looks a player up settles on the same one.
const nlohmann::json& recordOrder() {
  static const nlohmann::json order = {{"order", "createdAt,objectId"}, {"limit", 1}};
  return order;
}

bool olderThan(const nlohmann::json& a, const nlohmann::json& b) {
  const std::string ca = obj::readString(a, "createdAt");
  const std::string cb = obj::readString(b, "createdAt");
  if (ca != cb) return ca < cb;  // ISO texts of one form sort as their times
  return obj::readString(a, "objectId") < obj::readString(b, "objectId");
}

// The first object of a query answer, or null.
nlohmann::json firstResult(const nlohmann::json& answer) {
  if (!answer.is_object() || !answer.contains("results") || !answer["results"].is_array() ||
      answer["results"].empty())
    return nullptr;
  const nlohmann::json& first = answer["results"][0];
  return first.is_object() && first.contains("objectId") && first["objectId"].is_string()
             ? first
             : nlohmann::json(nullptr);
}

constexpr const char* CLAIM_RECORD = "claimRecord";
// Codes of the backend's refusals of a create or a claim (its cloud/errors.js).
constexpr int CLAIM_BAD_REQUEST = 4220;
constexpr int CLAIM_NOT_YOURS = 4221;
constexpr int RECORD_EXISTS = 4222;

// A create refused because the user has a record already (4222), or because its id is taken
// by the user's own earlier create (137): the answer of that earlier create was lost.
bool userHasRecord(const ParseFailure& failure) {
  return failure.reason == ParseFailure::Reason::ErrorCode &&
         (failure.code == RECORD_EXISTS || failure.code == ParseCodes::DUPLICATE_VALUE);
}

bool claimRefused(const ParseFailure& failure) {
  return failure.reason == ParseFailure::Reason::ErrorCode &&
         (failure.code == CLAIM_BAD_REQUEST || failure.code == CLAIM_NOT_YOURS ||
          failure.code == RECORD_EXISTS);
}

bool isNotFound(const nlohmann::json& answer) {
  return answer.is_object() && obj::readInt(answer, "code") == ParseCodes::OBJECT_NOT_FOUND;
}

std::vector<std::shared_ptr<FacebookFriend>> friendList(const nlohmann::json& payload,
                                                        const char* key) {
  std::vector<std::shared_ptr<FacebookFriend>> list;
  if (!payload.is_object() || !payload.contains(key) || !payload[key].is_array()) return list;
  for (const auto& f : payload[key])
    if (f.is_object()) list.push_back(FacebookFriend::create(f));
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

void ParseExtension::makeMe() { player_.setMe(FacebookMe::make(account_.deviceRecordId())); }

void ParseExtension::createMe(Completion completion, ParseFailFunc onFailure) {
  auto me = FacebookMe::makeFirstRun();
  player_.setMe(me);
  if (!parse()) return;
  // The id is stored only once the backend has the record: an interrupted first start leaves
  // nothing behind, and the next start creates the record again (or, when the backend had it
  // already, finds it as the device user's own).
  auto stored = [life = lifeline_.callback, this, completion](const std::string& id) {
    life([&] {
      account_.setDeviceRecord(id);
      if (completion) completion();
    });
  };
  withSession(
      [life = lifeline_.callback, this, me, stored, onFailure] {
        life([&] {
          if (!samePlayer(me)) return;
          me->save(
              [stored, weak = std::weak_ptr<FacebookMe>(me)] {
                auto made = weak.lock();
                if (made && !made->id().empty()) stored(made->id());
              },
              [life = lifeline_.callback, this, me, stored,
               onFailure](const ParseFailure& failure) {
                life([&] {
                  if (!userHasRecord(failure)) return fail(onFailure, failure);
                  findOwnRecord(
                      [this, me, stored, onFailure, failure](const nlohmann::json& own) {
                        if (!samePlayer(me)) return;
                        if (own.is_null()) return fail(onFailure, failure);
                        const std::string id = own["objectId"].get<std::string>();
                        player_.setMe(FacebookMe::make(id));
                        stored(id);
                      },
                      onFailure);
                });
              });
        });
      },
      onFailure);
}

void ParseExtension::signInAsGuest() {
  account_.signInAsGuest();
  // With a backend the guest plays on the device's own record, loaded by loadGameMe; without
  // one the record lives in memory, in its first-run state.
  auto me = recordForIdentity();
  if (parse()) {
    me->setId(account_.deviceRecordId());
  } else {
    me->setFirstRunState();
  }
  player_.setMe(me);
}

void ParseExtension::signInWithNetwork(const std::string& userId, const std::string& nickname) {
  account_.signInWithNetwork(userId, nickname);
  player_.setMe(recordForIdentity());
}

std::shared_ptr<FacebookMe> ParseExtension::recordForIdentity() const {
  auto me = FacebookMe::make();
  me->set_user_id(account_.userId());
  me->set_nickname(account_.nickname());
  return me;
}

std::shared_ptr<FacebookMe> ParseExtension::adopt(const nlohmann::json& stored) {
  auto me = recordForIdentity();
  me->setId(stored["objectId"].get<std::string>());
  me->init(stored);
  account_.setRecordId(me->id());
  player_.setMe(me);
  return me;
}

void ParseExtension::loadGameInfo(Completion completion, ParseFailFunc onFailure) {
  if (!parse()) return;
  callbacks_->loadGameInfo = std::move(completion);
  const double before = clockMs_();
  auto report = [this, onFailure](const ParseFailure& failure) {
    eng::log::warn(failure.describe());
    if (onFailure) {
      onFailure(failure);
    } else if (parse() && parse()->onFailFunc) {
      parse()->onFailFunc(failure);
    }
  };
  parse()->callCloudFunc(
      [life = lifeline_.callback, this, before, report](const nlohmann::json& answer) {
        life([&] {
          const double after = clockMs_();
          // The whole time from request to answer, to the nearest second.
          const auto latency = static_cast<std::int64_t>((after - before + 500) / 1000);
          const nlohmann::json result = obj::readObject(answer, "result");
          const auto serverTime = ParseTimeHelper::convertGMTtoTime(obj::readString(result, "iso"));
          if (!serverTime) {
            return report(unexpectedAnswer("getTime answered without a time",
                                           std::string(ParseManager::PARSE_CLOUD_CODE) + GET_TIME));
          }
          Ticker::current().setInitialTime(static_cast<std::int32_t>(*serverTime + latency));
          Completion done = std::move(callbacks_->loadGameInfo);
          callbacks_->loadGameInfo = nullptr;
          if (done) done();
        });
      },
      GET_TIME, ParseManager::none(), std::move(onFailure));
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
  if (account_.isNetworkPlayer()) {
    loadNetworkRecord(me, std::move(loaded), std::move(onFailure));
  } else {
    loadGuestRecord(me, std::move(loaded), std::move(onFailure));
  }
}

bool ParseExtension::samePlayer(const std::shared_ptr<FacebookMe>& me) const {
  return player_.me() == me;
}

void ParseExtension::loadNetworkRecord(const std::shared_ptr<FacebookMe>& me, Completion completion,
                                       ParseFailFunc onFailure) {
  const std::string userId = account_.userId();
  // The player's record found by their user id: adopted as it is when it has its owner, claimed
  // first when it was made before records had owners (and read again, now as its owner's, since
  // until then its hidden fields did not show).
  auto found = [life = lifeline_.callback, this, me, userId, completion,
                onFailure](const nlohmann::json& record) {
    life([&] {
      if (!samePlayer(me) || account_.userId() != userId) return;
      if (record.contains("owner")) {
        adopt(record);
        if (completion) completion();
        return;
      }
      const std::string id = record["objectId"].get<std::string>();
      claimRecord(
          id,
          [this, me, id, completion, onFailure](bool claimed) {
            if (!samePlayer(me)) return;
            if (!claimed) {
              return fail(onFailure, unexpectedAnswer("the player's record could not be claimed",
                                                      std::string(ParseManager::PARSE_CLOUD_CODE) +
                                                          CLAIM_RECORD));
            }
            parse()->findByID(
                [life = lifeline_.callback, this, me, completion](const nlohmann::json& again) {
                  life([&] {
                    if (!samePlayer(me) || !again.is_object() || !again.contains("objectId") ||
                        !again["objectId"].is_string())
                      return;
                    adopt(again);
                    if (completion) completion();
                  });
                },
                FacebookMe::CLASS_NAME, id, onFailure);
          },
          onFailure);
    });
  };
  // The player's first game anywhere: their record is made now. Should another device have
  // made one at the same moment (an older version could), the oldest is the player's from then
  // on on every device, and this one is given up; a create the backend refuses because the
  // player has a record already finds that one.
  auto create = [life = lifeline_.callback, this, userId, found, completion, onFailure] {
    life([&] {
      auto settle = [life = lifeline_.callback, this, userId, found, completion,
                     onFailure](bool made) {
        life([&] {
          const std::shared_ptr<FacebookMe> mine = player_.me();
          parse()->find(
              [life = lifeline_.callback, this, mine, made, found,
               completion](const nlohmann::json& again) {
                life([&] {
                  if (!samePlayer(mine)) return;
                  const nlohmann::json oldest = firstResult(again);
                  if (!made) {
                    if (!oldest.is_null()) found(oldest);
                    return;
                  }
                  if (!oldest.is_null() && oldest["objectId"] != mine->id()) {
                    adopt(oldest);
                    // Given up: no longer anyone's.
                    mine->set_user_id("");
                    mine->set_nickname("");
                    mine->save();
                  } else {
                    account_.setRecordId(mine->id());
                  }
                  if (completion) completion();
                });
              },
              FacebookMe::CLASS_NAME, recordOrder(), {{"user_id", userId}}, onFailure);
        });
      };
      createRecord(
          [settle] { settle(true); },
          [life = lifeline_.callback, this, settle, onFailure](const ParseFailure& failure) {
            life([&] {
              if (!userHasRecord(failure)) return fail(onFailure, failure);
              settle(false);
            });
          });
    });
  };
  withSession(
      [life = lifeline_.callback, this, me, userId, found, create, onFailure] {
        life([&] {
          if (!samePlayer(me)) return;
          parse()->find(
              [life = lifeline_.callback, this, me, userId, found,
               create](const nlohmann::json& answer) {
                life([&] {
                  if (!samePlayer(me) || account_.userId() != userId) return;
                  if (const nlohmann::json record = firstResult(answer); !record.is_null())
                    return found(record);
                  create();
                });
              },
              FacebookMe::CLASS_NAME, recordOrder(), {{"user_id", userId}}, onFailure);
        });
      },
      onFailure);
}

void ParseExtension::loadGuestRecord(const std::shared_ptr<FacebookMe>& me, Completion completion,
                                     ParseFailFunc onFailure) {
  auto keep = [life = lifeline_.callback, this, completion](const std::string& id) {
    life([&] {
      account_.setDeviceRecord(id);
      account_.setRecordId(id);
      if (completion) completion();
    });
  };
  auto createDeviceRecord = [life = lifeline_.callback, this, keep, onFailure] {
    life([&] {
      createRecord([life, this, keep] { life([&] { keep(player_.me()->id()); }); },
                   [life, this, keep, onFailure](const ParseFailure& failure) {
                     life([&] {
                       if (!userHasRecord(failure)) return fail(onFailure, failure);
                       // The device's user made its record already (that answer was lost).
                       const std::shared_ptr<FacebookMe> mine = player_.me();
                       findOwnRecord(
                           [this, mine, keep, onFailure, failure](const nlohmann::json& own) {
                             if (!samePlayer(mine)) return;
                             if (own.is_null()) return fail(onFailure, failure);
                             adopt(own);
                             keep(own["objectId"].get<std::string>());
                           },
                           onFailure);
                     });
                   });
    });
  };
  // A guest's record as read: adopted when it is the device user's own, else (gone from the
  // backend, another device's, or written by an older version as a social-network player's
  // record) replaced by a record of the guest's own.
  auto adoptOrCreate = [this, me, completion, createDeviceRecord](const nlohmann::json& answer) {
    if (!samePlayer(me)) return;
    if (isNotFound(answer) || !answer.is_object() || !answer.contains("objectId") ||
        !answer["objectId"].is_string() ||
        !PlayerAccount::isGuestUserId(obj::readString(answer, "user_id")) ||
        obj::readString(obj::readObject(answer, "owner"), "objectId") !=
            account_.sessionUserObjectId())
      return createDeviceRecord();
    adopt(answer);
    if (completion) completion();
  };
  auto load = [life = lifeline_.callback, this, me, adoptOrCreate, createDeviceRecord,
               onFailure](const std::string& id) {
    parse()->findByID(
        [life, this, me, id, adoptOrCreate, createDeviceRecord,
         onFailure](const nlohmann::json& answer) {
          life([&] {
            if (!samePlayer(me)) return;
            if (!isNotFound(answer)) return adoptOrCreate(answer);
            // Unreadable: gone, or made before records had owners and closed until its device
            // claims it (by the id only that device kept), as now; then read as its owner.
            claimRecord(
                id,
                [life, this, me, id, adoptOrCreate, createDeviceRecord, onFailure](bool ok) {
                  if (!samePlayer(me)) return;
                  if (!ok) return createDeviceRecord();
                  parse()->findByID(
                      [life, adoptOrCreate](const nlohmann::json& again) {
                        life([&] { adoptOrCreate(again); });
                      },
                      FacebookMe::CLASS_NAME, id, onFailure);
                },
                onFailure);
          });
        },
        FacebookMe::CLASS_NAME, id, onFailure);
  };
  withSession(
      [life = lifeline_.callback, this, load, createDeviceRecord] {
        life([&] {
          const std::string id = account_.deviceRecordId();
          if (id.empty()) return createDeviceRecord();
          load(id);
        });
      },
      onFailure);
}

void ParseExtension::createRecord(Completion done, ParseFailFunc onFailure) {
  auto me = recordForIdentity();
  me->setFirstRunState();
  player_.setMe(me);
  me->save(
      [life = lifeline_.callback, this, me, done = std::move(done)] {
        life([&] {
          if (samePlayer(me) && !me->id().empty() && done) done();
        });
      },
      std::move(onFailure));
}

// ---- the backend user ----

void ParseExtension::fail(const ParseFailFunc& onFailure, const ParseFailure& failure) {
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
        unexpectedAnswer("the social network gives nothing to sign in to the backend with",
                         ParseManager::SIGN_IN_PATH));
  }
  parse()->signIn(
      [life = lifeline_.callback, this, who, done, failed](const nlohmann::json& user) {
        bool alive = false;
        life([&] {
          alive = true;
          const std::string token = obj::readString(user, "sessionToken");
          if (token.empty()) {
            return failed(unexpectedAnswer("the sign-in answered without a session",
                                           ParseManager::SIGN_IN_PATH));
          }
          // The identity changed while the sign-in was on its way: this session is no one's.
          if (account_.backendUser() != who) {
            if (done) done(std::nullopt);
            return;
          }
          account_.setSession(who, token, obj::readString(user, "objectId"));
          if (parse()) parse()->setSessionToken(token);
          if (done) done(token);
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

void ParseExtension::claimRecord(const std::string& id, std::function<void(bool)> done,
                                 ParseFailFunc onFailure) {
  parse()->callCloudFunc(
      [life = lifeline_.callback, done](const nlohmann::json& answer) {
        life([&] {
          // {"result": {"claimed": true}}, or the error object of a record that is gone.
          const nlohmann::json result = obj::readObject(answer, "result");
          done(result.is_object() && result.value("claimed", false));
        });
      },
      CLAIM_RECORD, {{"id", id}},
      [life = lifeline_.callback, this, done, onFailure](const ParseFailure& failure) {
        life([&] {
          if (claimRefused(failure)) return done(false);
          fail(onFailure, failure);
        });
      });
}

void ParseExtension::findOwnRecord(std::function<void(const nlohmann::json&)> found,
                                   ParseFailFunc onFailure) {
  const nlohmann::json owner = {
      {"__type", "Pointer"}, {"className", "_User"}, {"objectId", account_.sessionUserObjectId()}};
  parse()->find([life = lifeline_.callback, found](
                    const nlohmann::json& answer) { life([&] { found(firstResult(answer)); }); },
                FacebookMe::CLASS_NAME, recordOrder(), {{"owner", owner}}, std::move(onFailure));
}

void ParseExtension::loadGameFriends(Completion completion, FriendsFailure onSocialFailure,
                                     ParseFailFunc onFailure) {
  const std::shared_ptr<FacebookMe> me = player_.me();
  if (!me) return;
  pending_ += social_.requestFriends(
      [life = lifeline_.callback, this, me, completion, onSocialFailure, onFailure](
          const std::optional<std::vector<SocialFriend>>& list, SocialError error) {
        life([&] {
          if (!samePlayer(me)) return;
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
              [life = lifeline_.callback, this, me, completion](const nlohmann::json& objects) {
                life([&] {
                  if (!samePlayer(me)) return;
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
  if (!objects.is_array()) return;
  std::vector<nlohmann::json> sorted;
  for (const auto& o : objects)
    if (o.is_object()) sorted.push_back(o);
  // A friend with two records (made at the same moment on two devices) is shown by the oldest,
  // the one they play on.
  std::sort(sorted.begin(), sorted.end(), olderThan);
  std::set<std::string> filled;
  for (const auto& o : sorted) {
    const std::string userId = obj::readString(o, "user_id");
    const FacebookGameFriendPtr row = me->appFriendIndex.findByKey(userId);
    if (!row || !filled.insert(userId).second) continue;
    row->setId(obj::readString(o, "objectId"));
    row->set_exp(obj::readLong(o, "exp"));
    if (o.contains("public_data")) row->set_public_data(o["public_data"]);
    row->set_best_score(obj::readLong(o, "best_score"));
    row->set_season_score(obj::readLong(o, "season_score"));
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
  } else if (payload.is_object() && obj::readInt(payload, "status") == FAILURE_STATUS) {
    if (onError) onError();
  }
}

}  // namespace pairora
