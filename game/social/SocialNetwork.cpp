#include "game/social/SocialNetwork.h"

#include "engine/time/Timer.h"

namespace pairora {

eng::Connection answerLater(std::function<void()> answer) {
  // A delay of 0 runs at the scheduler's next advance: the next frame.
  return eng::delay(0, std::move(answer));
}

eng::Connection NoSocialNetwork::requestProfile(ProfileCompletion completion) {
  return answerLater([completion] { completion(std::nullopt, SocialError::NotSignedIn); });
}

eng::Connection NoSocialNetwork::requestFriends(FriendsCompletion completion) {
  return answerLater([completion] { completion(std::nullopt, SocialError::NotSignedIn); });
}

eng::Connection NoSocialNetwork::showRequestDialog(const std::string&, const std::string&,
                                                   DialogCompletion completion) {
  return answerLater([completion] { completion(SocialError::NotSignedIn); });
}

}  // namespace pairora
