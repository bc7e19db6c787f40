#pragma once
// The social network the deployment settings name: the development network when
// social_network_file is set, Facebook's Graph API when facebook_app_id, graph_url and
// facebook_url are all set, and none otherwise (guest play only).
#include <memory>

#include "game/social/SocialNetwork.h"

namespace eng {
class LocalStore;
}

namespace pairora {

struct Settings;

std::unique_ptr<ISocialNetwork> makeSocialNetwork(const Settings& settings, eng::LocalStore& store);

}  // namespace pairora
