#include "game/social/MakeSocialNetwork.h"

#include "engine/core/Log.h"
#include "engine/store/LocalStore.h"
#include "game/conf/Settings.h"
#include "game/social/DevSocialNetwork.h"
#include "game/social/GraphSocialNetwork.h"

namespace pairora {

std::unique_ptr<ISocialNetwork> makeSocialNetwork(const Settings& settings,
                                                  eng::LocalStore& store) {
  if (!settings.social_network_file.empty())
    return std::make_unique<DevSocialNetwork>(settings.social_network_file, store);
  if (!settings.facebook_app_id.empty() && !settings.graph_url.empty() &&
      !settings.facebook_url.empty()) {
    GraphSocialNetwork::Config config;
    config.applicationId = settings.facebook_app_id;
    config.graphUrl = settings.graph_url;
    config.dialogUrl = settings.facebook_url;
    // Beside the device's store: another store folder is another device, with its own sign-in.
    config.tokenFile = store.file().parent_path() / "facebook_session.json";
    return std::make_unique<GraphSocialNetwork>(std::move(config));
  }
  eng::log::info(
      "no social network configured (social_network_file, or facebook_url with "
      "facebook_app_id and graph_url): guest play only");
  return std::make_unique<NoSocialNetwork>();
}

}  // namespace pairora
