#include "game/lobby/HeartInbox.h"

#include <nlohmann/json.hpp>

#include "game/log/FacebookMe.h"
#include "game/log/PlayerEconomy.h"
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
      [player, finish, settle](const nlohmann::json& reply) {
        settle();
        const auto p = player.lock();
        const nlohmann::json result =
            reply.is_object() ? reply.value("result", nlohmann::json()) : nlohmann::json();
        if (!p || !result.is_object() || !result.contains("messages") ||
            !result["messages"].is_array()) {
          finish(Outcome::Failed);
          return;
        }
        p->messages.clear();
        for (const auto& m : result["messages"])
          if (m.is_string()) p->messages.push_back(m.get<std::string>());
        if (result.contains("hearts_received") && result["hearts_received"].is_number())
          PlayerEconomy::creditReceivedHearts(*p, result["hearts_received"].get<long long>());
        // The hearts go out with the record's next save, after any save already under way.
        p->save();
        finish(result.value("applied", false) ? Outcome::Received : Outcome::Gone);
      },
      "acceptHeart", {{"record", me->id()}, {"sender", sender}, {"claim", claim}},
      [flag, finish](const ParseFailure&) {
        // The claim stays unsettled: the next receive of this sender sends it again.
        if (auto f = flag.lock()) *f = false;
        finish(Outcome::Failed);
      });
  return true;
}

}  // namespace pairora
