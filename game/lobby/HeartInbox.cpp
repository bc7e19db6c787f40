#include "game/lobby/HeartInbox.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/log/FacebookMe.h"
#include "game/log/PlayerEconomy.h"
#include "game/parse/CloudAnswers.h"
#include "game/parse/ParseIds.h"
#include "game/parse/ParseManager.h"

namespace pairora {

HeartInbox::HeartInbox(ParseManager* parse, ClaimIds claimIds)
    : parse_(parse), claimIds_(std::move(claimIds)) {
  if (!claimIds_) claimIds_ = [] { return ParseIds::newRequestId(); };
}

bool HeartInbox::receive(const std::shared_ptr<FacebookMe>& me, const std::string& sender,
                         Done done, eng::Connection& answer) {
  if (busy() || !parse_ || !me || me->id().empty() || sender.empty()) return false;
  eng::Guarded<Outcome> guarded = eng::guard<Outcome>(std::move(done));
  answer = std::move(guarded.connection);
  const auto finish = guarded.callback;
  auto found = unsettled_.find(sender);
  const std::string claim = found != unsettled_.end() ? found->second : claimIds_();
  unsettled_[sender] = claim;
  *inFlight_ = true;
  // The inbox itself outlives no one: the flag and the claims are reached through this.
  std::weak_ptr<bool> flag = inFlight_;
  std::weak_ptr<FacebookMe> player = me;
  auto settle = [this, flag, sender, claim] {
    if (auto f = flag.lock()) {
      *f = false;
      auto it = unsettled_.find(sender);
      if (it != unsettled_.end() && it->second == claim) unsettled_.erase(it);
    }
  };
  parse_->callCloudFunc(
      [player, flag, finish, settle](const nlohmann::json& reply) {
        // Read whole before anything changes: an answer of the wrong form changes nothing, and
        // the claim stays unsettled like one that got no answer.
        std::string why;
        std::optional<cloud::AcceptedHeart> accepted = cloud::acceptedHeart(reply, &why);
        if (!accepted) {
          eng::log::warn(why);
          if (auto f = flag.lock()) *f = false;
          finish(Outcome::Failed);
          return;
        }
        settle();
        const auto p = player.lock();
        if (!p) {
          finish(Outcome::Failed);
          return;
        }
        p->messages = std::move(accepted->messages);
        if (accepted->heartsReceived)
          PlayerEconomy::creditReceivedHearts(*p, *accepted->heartsReceived);
        // The hearts go out with the record's next save, after any save already under way.
        p->save();
        finish(accepted->applied ? Outcome::Received : Outcome::Gone);
      },
      "acceptHeart", {{"record", me->id()}, {"sender", sender}, {"claim", claim}},
      [flag, finish, settle](const ParseFailure& failure) {
        // A refusal is the backend's answer: the claim is settled. Without an answer it stays
        // unsettled: the next receive of this sender sends it again, with the same ids.
        if (failure.reason == ParseFailure::Reason::ErrorCode) {
          settle();
        } else if (auto f = flag.lock()) {
          *f = false;
        }
        finish(Outcome::Failed);
      },
      claim);
  return true;
}

}  // namespace pairora
