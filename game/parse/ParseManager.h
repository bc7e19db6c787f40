#pragma once
// The client of the Parse backend's REST interface: object look-ups, paged queries, cloud
// functions and batches, each request with its time-out and retries (ParseCall). It owns the save
// queue (SaveQueue), through which every saveable record reaches the backend, and serves the
// queue's batches.
//
// The endpoint, application id and REST key are deployment settings passed to make(); the two
// key headers are marked secret, so the driver trace shows their names without values, and no
// key ever reaches the log. Requests that end without a usable answer (time-out, repeated
// overload or transport failure, non-JSON answer, an unhandled error code) call the request's
// own failure handler when it has one, otherwise the manager's onFailFunc.
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/net/HttpClient.h"
#include "game/conf/GameConfig.h"
#include "game/parse/IParseLoggable.h"
#include "game/parse/ParseCall.h"
#include "game/parse/ParseFailure.h"
#include "game/parse/SaveQueue.h"

namespace pairora {

class ParseManager {
 public:
  using Completion = ParseCall::Completion;
  using ListCompletion = std::function<void(const nlohmann::json& objects)>;
  using SaveCompletion = SaveQueue::SaveCompletion;

  static constexpr const char* PARSE_API = "/1/classes/";
  static constexpr const char* PARSE_BATCH_API = "/1/batch/";
  static constexpr const char* PARSE_CLOUD_CODE = "/1/functions/";
  static constexpr const char* SESSION_HEADER = "X-Parse-Session-Token";
  static constexpr const char* SIGN_IN_PATH = "/1/users";
  static constexpr int PARSE_GET_LIMIT = GameConfig::PARSE_GET_LIMIT;
  static constexpr double DEBOUNCE_MS = SaveQueue::DEBOUNCE_MS;

  // The value of an optional parameter left out: JSON null.
  static const nlohmann::json& none();

  // Creates the shared client once (later calls return it unchanged). endpoint is the server's
  // address without a path ("https://host" or "http://127.0.0.1:1337").
  static ParseManager& make(std::string endpoint, std::string applicationId, std::string restApiKey,
                            std::string sessionToken = "", ParseFailFunc onFailFunc = {});
  // Null before make().
  static ParseManager* current();
  // Drops the shared client and everything in flight (tests, shutdown).
  static void destroy();

  ParseManager(std::string endpoint, std::string applicationId, std::string restApiKey,
               std::string sessionToken = "", ParseFailFunc onFailFunc = {});
  ParseManager(const ParseManager&) = delete;
  ParseManager& operator=(const ParseManager&) = delete;
  // Cancels every request in flight; no completion runs afterwards.
  ~ParseManager();

  // GET /1/classes/<className>/<id>. The completion gets the object, or the error object of
  // code 101 when there is none.
  void findByID(Completion completion, const std::string& className, const std::string& id,
                ParseFailFunc onFailure = {});
  // GET /1/classes/<className> with params as query variables and where as JSON text.
  void find(Completion completion, const std::string& className,
            const nlohmann::json& params = none(), const nlohmann::json& where = none(),
            ParseFailFunc onFailure = {});
  // Every matching object, fetched 1000 at a time; the completion gets one list.
  void findAll(const ListCompletion& completion, const std::string& className,
               const nlohmann::json& addedParams = none(), const nlohmann::json& where = none(),
               const ParseFailFunc& onFailure = {});
  // POST /1/functions/<functionName>; the answer's "result" carries what the function returned.
  // A function that changes state is sent with the request id of the operation (requestId):
  // whoever tries the operation again sends the same id, and the backend answers an id it has
  // seen with its first answer. Empty: a new id.
  void callCloudFunc(Completion completion, const std::string& functionName,
                     const nlohmann::json& params = none(), ParseFailFunc onFailure = {},
                     std::string requestId = {});
  // POST /1/batch/ with {"requests": requests}; sent with a call of the pool.
  void batch(Completion completion, const nlohmann::json& requests, ParseFailFunc onFailure = {});
  // POST /1/users with {"authData": authData}: signs a user in (or up), never with the session
  // of the moment. The completion gets the user, whose "sessionToken" is the new session.
  void signIn(Completion completion, const nlohmann::json& authData, ParseFailFunc onFailure = {});
  // The general request behind the others, with a fresh call. address is a path on the endpoint.
  void executeCall(Completion completion, const std::string& address, const std::string& method,
                   const nlohmann::json& params = none(), const nlohmann::json& where = none(),
                   ParseFailFunc onFailure = {}, std::string requestId = {});

  // Hands the records to the save queue (see SaveQueue::applyLoggables).
  void applyLoggables(SaveCompletion completion, LoggableList& records,
                      ParseFailFunc onFailure = {});
  void applyLoggables(SaveCompletion completion, LoggableList&& records,
                      ParseFailFunc onFailure = {});
  // The save queue, for those that save records. It may outlive the client; its saves then fail.
  const std::shared_ptr<SaveQueue>& saveQueue() const { return saveQueue_; }

  const std::string& sessionToken() const { return sessionToken_; }
  // Discards the call pool, so later calls carry the new token. Every request sent from then
  // on, retries of earlier ones included, carries it.
  void setSessionToken(const std::string& token);

  // Signs the player in again once the backend no longer accepts the session (code 209: it
  // expired or was ended): handed a completion to call with the new session token, or with
  // none when no sign-in could be made. Requests refused meanwhile wait for that one sign-in and
  // are then sent again, once each, with the new token; when it fails, or without a renewer,
  // the refusal is their failure.
  using SessionDone = std::function<void(const std::optional<std::string>& token)>;
  using SessionRenewer = std::function<void(SessionDone done)>;
  void setSessionRenewer(SessionRenewer renewer) { renewer_ = std::move(renewer); }
  bool renewsSessions() const { return static_cast<bool>(renewer_); }

  const std::string& endpoint() const { return endpoint_; }

  // Called when a request ends without a usable answer and has no failure handler of its own.
  ParseFailFunc onFailFunc;
  // Called when an answer arrives with HTTP status 404.
  std::function<void()> onHTTPStatus404Func;

  // For tests and tools.
  std::size_t poolSize() const { return pool_.size(); }

 private:
  friend class ParseCall;
  class QueueClient;

  // The headers every request carries, built once for each session: the keys, the session
  // (when there is one) and the content type.
  void makeHeaders();
  // The request's shared headers made the current ones: with the session of the moment (none
  // without a session), or without one for a request sent without.
  void applySession(eng::HttpRequest& request, bool withSession) const;
  // Runs `then` with true once a new session is in place, false when none could be had.
  void renewSession(std::function<void(bool)> then);
  std::string url(const std::string& path) const;
  void reportFailure(const ParseFailure& failure, const ParseFailFunc& own);

  ParseCall& freshCall();
  ParseCall& pooledCall();
  void release(ParseCall& call, bool toPool);

  void findPage(const std::shared_ptr<nlohmann::json>& gathered, int skip,
                const ListCompletion& completion, const std::string& className,
                const nlohmann::json& addedParams, const nlohmann::json& where,
                const ParseFailFunc& onFailure);

  std::string endpoint_;
  std::string applicationId_;
  std::string restApiKey_;
  std::string sessionToken_;
  std::shared_ptr<const eng::HttpHeaderList> keyHeaders_;
  std::shared_ptr<const eng::HttpHeaderList> sessionHeaders_;
  SessionRenewer renewer_;
  bool renewing_ = false;
  std::vector<std::function<void(bool)>> waitingForSession_;

  std::deque<std::unique_ptr<ParseCall>> pool_;
  std::vector<std::unique_ptr<ParseCall>> active_;

  // Serves the queue's batches; the queue holds it weakly, so it ends with the manager.
  std::shared_ptr<BatchClient> queueClient_;
  std::shared_ptr<SaveQueue> saveQueue_;
  // The retry actions of failed requests run through this, so none runs once the manager is
  // gone. Declared last: it ends first.
  eng::Guarded<const std::function<void()>&> lifeline_ =
      eng::guard<const std::function<void()>&>([](const std::function<void()>& fn) { fn(); });
};

}  // namespace pairora
