#include "game/bridge/RecordLoading.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/account/IPlayerSlot.h"
#include "game/account/PlayerAccount.h"
#include "game/core/object/JsonReader.h"
#include "game/log/FacebookMe.h"
#include "game/parse/CloudAnswers.h"
#include "game/parse/ParseCodes.h"
#include "game/parse/ParseManager.h"

namespace pairora {

namespace {

constexpr const char* CLAIM_RECORD = "claimRecord";
// Codes of the backend's refusals of a create or a claim (its cloud/errors.js).
constexpr int CLAIM_BAD_REQUEST = 4220;
constexpr int CLAIM_NOT_YOURS = 4221;
constexpr int RECORD_EXISTS = 4222;

std::string classPath() { return std::string(ParseManager::PARSE_API) + FacebookMe::CLASS_NAME; }
std::string claimPath() { return std::string(ParseManager::PARSE_CLOUD_CODE) + CLAIM_RECORD; }

// The oldest record first: every device that looks a player up settles on the same one.
const nlohmann::json& recordOrder() {
  static const nlohmann::json order = {{"order", "createdAt,objectId"}, {"limit", 1}};
  return order;
}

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

// The first object of a query's answer: the object (null when there is none), or what makes
// the answer unusable.
struct FirstResult {
  nlohmann::json record;
  std::string problem;
};

FirstResult firstResult(const nlohmann::json& answer, const std::string& what) {
  JsonReader read(answer, what);
  std::vector<JsonReader> results = read.list("results");
  if (read.ok() && !results.empty()) {
    JsonReader& first = results.front();
    const std::optional<std::string> id = first.text("objectId");
    if (id && id->empty()) first.fail("an empty object id");
    if (read.ok()) return {first.json(), {}};
  }
  return {nullptr, read.failure()};
}

}  // namespace

RecordLoading::RecordLoading(Context context, Goal goal, Done loaded, ParseFailFunc failed)
    : context_(std::move(context)),
      goal_(goal),
      loaded_(std::move(loaded)),
      failed_(std::move(failed)) {}

RecordLoading::~RecordLoading() = default;

const char* RecordLoading::stateName(State state) {
  switch (state) {
    case State::SigningIn:
      return "signing in";
    case State::Finding:
      return "finding";
    case State::Claiming:
      return "claiming";
    case State::Creating:
      return "creating";
    case State::Loaded:
      return "loaded";
    case State::Failed:
      return "failed";
  }
  return "unknown";
}

ParseManager* RecordLoading::parse() { return context_.backend ? context_.backend() : nullptr; }

void RecordLoading::enter(State state) {
  state_ = state;
  eng::log::info(std::string("player record: ") + stateName(state));
}

std::function<void(const nlohmann::json&)> RecordLoading::step(
    std::function<void(const Json&)> fn) {
  return [life = lifeline_.callback, this, fn = std::move(fn)](const Json& answer) {
    life([&] {
      if (finished()) return;
      if (context_.player.me() != mine_) {
        return fail(ParseFailure::unusable("another sign-in took over while the record loaded",
                                           classPath()));
      }
      if (!parse()) return fail(ParseFailure::unusable("the backend went away", classPath()));
      fn(answer);
    });
  };
}

RecordLoading::Done RecordLoading::stepDone(std::function<void()> fn) {
  auto s = step([fn = std::move(fn)](const Json&) { fn(); });
  return [s = std::move(s)] { s(nullptr); };
}

ParseFailFunc RecordLoading::stepFailed(std::function<void(const ParseFailure&)> fn) {
  return [life = lifeline_.callback, this, fn = std::move(fn)](const ParseFailure& failure) {
    life([&] {
      if (!finished()) fn(failure);
    });
  };
}

void RecordLoading::fail(const ParseFailure& failure) {
  if (finished()) return;
  enter(State::Failed);
  eng::log::warn("player record: not loaded (" + failure.describe() + ")");
  ParseFailFunc failed = std::move(failed_);
  failed_ = nullptr;
  loaded_ = nullptr;
  if (failed) failed(failure);
}

void RecordLoading::failUnusable(const std::string& message, const std::string& path) {
  fail(ParseFailure::unusable(message, path));
}

void RecordLoading::succeed() {
  if (finished()) return;
  enter(State::Loaded);
  Done loaded = std::move(loaded_);
  loaded_ = nullptr;
  failed_ = nullptr;
  if (loaded) loaded();
}

void RecordLoading::supersede() {
  fail(ParseFailure::unusable("another sign-in took over while the record loaded", classPath()));
}

void RecordLoading::setMe(std::shared_ptr<FacebookMe> me) {
  mine_ = me;
  context_.player.setMe(std::move(me));
}

std::shared_ptr<FacebookMe> RecordLoading::recordForIdentity() const {
  auto me = FacebookMe::make();
  me->set_user_id(context_.account.userId());
  me->set_nickname(context_.account.nickname());
  return me;
}

void RecordLoading::start() {
  if (!parse()) return failUnusable("no backend", classPath());
  userId_ = context_.account.userId();
  if (goal_ == Goal::FirstRecord) {
    setMe(FacebookMe::makeFirstRun());
  } else {
    mine_ = context_.player.me();
  }
  enter(State::SigningIn);
  const ParseFailFunc failed = stepFailed([this](const ParseFailure& f) { fail(f); });
  context_.signIn(stepDone([this] {
                    switch (goal_) {
                      case Goal::NetworkRecord:
                        enter(State::Finding);
                        return findByUserId(false);
                      case Goal::DeviceRecord: {
                        const std::string id = context_.account.deviceRecordId();
                        if (id.empty()) return createDeviceRecord();
                        enter(State::Finding);
                        return readDeviceRecord(id);
                      }
                      case Goal::FirstRecord:
                        return createDeviceRecord();
                    }
                  }),
                  failed);
}

bool RecordLoading::adopt(const Json& stored) {
  JsonReader read(stored, "the player record");
  const std::string id = read.text("objectId").value_or("");
  if (!read.ok() || id.empty()) {
    failUnusable(read.ok() ? "the player record has an empty id" : read.failure(), classPath());
    return false;
  }
  auto me = recordForIdentity();
  me->setId(id);
  if (const auto problem = me->init(stored)) {
    failUnusable(*problem, classPath() + "/" + id);
    return false;
  }
  context_.account.setRecordId(id);
  setMe(std::move(me));
  return true;
}

void RecordLoading::createRecord(Done then, ParseFailFunc failed) {
  enter(State::Creating);
  std::shared_ptr<FacebookMe> me = goal_ == Goal::FirstRecord ? mine_ : recordForIdentity();
  if (goal_ != Goal::FirstRecord) {
    me->setFirstRunState();
    setMe(me);
  }
  std::weak_ptr<FacebookMe> made = me;
  me->save(stepDone([this, made, then = std::move(then)] {
             const auto record = made.lock();
             if (!record || record->id().empty())
               return failUnusable("the create answered without an id", classPath());
             then();
           }),
           stepFailed(std::move(failed)));
}

// ---- a social-network player's record ----

void RecordLoading::findByUserId(bool afterCreate) {
  parse()->find(step([this, afterCreate](const Json& answer) {
                  const FirstResult first = firstResult(answer, "the query of the player's record");
                  if (!first.problem.empty()) return failUnusable(first.problem, classPath());
                  if (afterCreate) return settleNewNetworkRecord(first.record);
                  if (!first.record.is_null()) return foundNetworkRecord(first.record);
                  // A create was refused for a record the player has: it must be there now.
                  if (refused_) return fail(*refused_);
                  createNetworkRecord();
                }),
                FacebookMe::CLASS_NAME, recordOrder(), {{"user_id", userId_}},
                stepFailed([this](const ParseFailure& f) { fail(f); }));
}

void RecordLoading::foundNetworkRecord(const Json& record) {
  // Adopted as it is once it has its owner; claimed first when it was made before records had
  // owners (and read again, now as its owner's, since until then its hidden fields did not show).
  JsonReader read(record, "the player's record");
  if (read.has("owner")) {
    if (adopt(record)) succeed();
    return;
  }
  const std::string id = read.text("objectId").value_or("");
  enter(State::Claiming);
  claim(id, [this, id](bool claimed) {
    if (!claimed) return failUnusable("the player's record could not be claimed", claimPath());
    enter(State::Finding);
    readAgain(id, [this](const Json& again) {
      if (adopt(again)) succeed();
    });
  });
}

void RecordLoading::createNetworkRecord() {
  // The player's first game anywhere: their record is made now.
  createRecord(
      [this] {
        enter(State::Finding);
        findByUserId(true);
      },
      [this](const ParseFailure& failure) {
        if (!userHasRecord(failure)) return fail(failure);
        refused_ = failure;
        enter(State::Finding);
        findByUserId(false);
      });
}

void RecordLoading::settleNewNetworkRecord(const Json& oldest) {
  // Should another device have made one at the same moment (an older version could), the
  // oldest is the player's from then on on every device, and this one is given up.
  const std::shared_ptr<FacebookMe> created = mine_;
  JsonReader read(oldest, "the player's oldest record");
  const std::string oldestId = oldest.is_null() ? std::string() : read.textOr("objectId", "");
  if (!oldestId.empty() && oldestId != created->id()) {
    if (!adopt(oldest)) return;
    created->set_user_id("");
    created->set_nickname("");
    created->save();
  } else {
    context_.account.setRecordId(created->id());
  }
  succeed();
}

void RecordLoading::claim(const std::string& id, const std::function<void(bool claimed)>& then) {
  parse()->callCloudFunc(step([this, then](const Json& answer) {
                           std::string why;
                           const std::optional<bool> claimed = cloud::claimed(answer, &why);
                           if (!claimed) return failUnusable(why, claimPath());
                           then(*claimed);
                         }),
                         CLAIM_RECORD, {{"id", id}},
                         stepFailed([this, then](const ParseFailure& failure) {
                           if (claimRefused(failure)) return then(false);
                           fail(failure);
                         }));
}

void RecordLoading::readAgain(const std::string& id, std::function<void(const Json&)> then) {
  parse()->findByID(step(std::move(then)), FacebookMe::CLASS_NAME, id,
                    stepFailed([this](const ParseFailure& f) { fail(f); }));
}

// ---- the device's record ----

void RecordLoading::readDeviceRecord(const std::string& id) {
  parse()->findByID(step([this, id](const Json& answer) {
                      if (!cloud::isNotFound(answer)) return deviceRecordRead(answer);
                      // Unreadable: gone, or made before records had owners and closed until its
                      // device claims it (by the id only that device kept), as now; then read as
                      // its owner.
                      enter(State::Claiming);
                      claim(id, [this, id](bool claimed) {
                        if (!claimed) return createDeviceRecord();
                        enter(State::Finding);
                        readAgain(id, [this](const Json& again) { deviceRecordRead(again); });
                      });
                    }),
                    FacebookMe::CLASS_NAME, id,
                    stepFailed([this](const ParseFailure& f) { fail(f); }));
}

void RecordLoading::deviceRecordRead(const Json& answer) {
  // Adopted when it is the device user's own guest record; else (gone from the backend,
  // another device's, or written by an older version as a social-network player's record)
  // replaced by a record of the guest's own. An answer of the wrong form is a failure: it says
  // nothing about the record, which stays the device's.
  if (cloud::isNotFound(answer)) return createDeviceRecord();
  JsonReader read(answer, "the device's record");
  const std::string id = read.text("objectId").value_or("");
  const std::string userId = read.textOr("user_id", "");
  const std::string owner = read.objectOr("owner").textOr("objectId", "");
  if (!read.ok()) return failUnusable(read.failure(), classPath());
  if (id.empty() || !PlayerAccount::isGuestUserId(userId) ||
      owner != context_.account.sessionUserObjectId())
    return createDeviceRecord();
  if (adopt(answer)) succeed();
}

void RecordLoading::createDeviceRecord() {
  createRecord(
      [this] {
        keepDeviceRecord(mine_->id());
        succeed();
      },
      [this](const ParseFailure& failure) {
        if (!userHasRecord(failure)) return fail(failure);
        // The device's user made its record already (that answer was lost).
        refused_ = failure;
        enter(State::Finding);
        findOwnRecord([this](const Json& own) {
          if (own.is_null()) return fail(*refused_);
          const std::string id = JsonReader(own, "the user's own record").textOr("objectId", "");
          if (goal_ == Goal::FirstRecord) {
            // Loaded when someone plays on it.
            setMe(FacebookMe::make(id));
          } else if (!adopt(own)) {
            return;
          }
          keepDeviceRecord(id);
          succeed();
        });
      });
}

void RecordLoading::keepDeviceRecord(const std::string& id) {
  // The id is stored only once the backend has the record: an interrupted first start leaves
  // nothing behind, and the next start creates the record again (or finds it as the device
  // user's own).
  context_.account.setDeviceRecord(id);
  if (goal_ != Goal::FirstRecord) context_.account.setRecordId(id);
}

void RecordLoading::findOwnRecord(std::function<void(const Json& own)> then) {
  const Json owner = {{"__type", "Pointer"},
                      {"className", "_User"},
                      {"objectId", context_.account.sessionUserObjectId()}};
  parse()->find(step([this, then = std::move(then)](const Json& answer) {
                  const FirstResult first =
                      firstResult(answer, "the query of the user's own record");
                  if (!first.problem.empty()) return failUnusable(first.problem, classPath());
                  then(first.record);
                }),
                FacebookMe::CLASS_NAME, recordOrder(), {{"owner", owner}},
                stepFailed([this](const ParseFailure& f) { fail(f); }));
}

}  // namespace pairora
