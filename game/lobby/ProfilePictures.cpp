#include "game/lobby/ProfilePictures.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "game/social/GraphAnswers.h"

namespace pairora {

// One caller waiting for a picture; its connection is the caller's.
struct ProfilePictures::Waiter : eng::Slot {
  Waiter(ProfilePictures* pictures, std::string address, Ready onReady)
      : owner(pictures), url(std::move(address)), ready(std::move(onReady)) {}
  void detach() override {
    ready = nullptr;
    if (owner) owner->waiterLeft(url);
  }
  ProfilePictures* owner;  // null once the owner is going
  std::string url;
  Ready ready;
};

ProfilePictures::ProfilePictures(Fetch fetchPicture) : fetchPicture_(std::move(fetchPicture)) {
  if (!fetchPicture_) {
    fetchPicture_ = [](const std::string& url, Ready done) -> eng::Connection {
      eng::Application* app = eng::Application::current();
      if (!app) return {};
      return app->loadPicture([done = std::move(done)](const eng::TexturePtr& p) { done(p); }, url);
    };
  }
}

ProfilePictures::~ProfilePictures() {
  for (auto& [url, entry] : entries_) {
    for (auto& waiter : entry.waiters) {
      waiter->owner = nullptr;
      waiter->disconnect();
    }
  }
}

std::string ProfilePictures::withoutRedirect(const std::string& url) {
  if (url.find("redirect=") != std::string::npos) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "redirect=false";
}

eng::TexturePtr ProfilePictures::cached(const std::string& url) const {
  const auto it = entries_.find(url);
  return it == entries_.end() ? nullptr : it->second.picture;
}

void ProfilePictures::keep(const std::string& url, const eng::TexturePtr& picture) {
  if (url.empty() || !picture) return;
  entries_[url];
  arrived(url, picture);
}

std::size_t ProfilePictures::inFlight() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const auto& e) { return e.second.transfer.connected(); }));
}

eng::Connection ProfilePictures::load(const std::string& url, Ready ready) {
  // Without a Graph endpoint the addresses have no host: nothing to fetch.
  if (!ready || !(url.starts_with("http://") || url.starts_with("https://"))) return {};
  Entry& entry = entries_[url];
  if (entry.picture) {
    ready(entry.picture);
    return {};
  }
  auto waiter = std::make_shared<Waiter>(this, url, std::move(ready));
  entry.waiters.push_back(waiter);
  eng::Connection connection{std::weak_ptr<eng::Slot>(waiter)};
  if (!entry.transfer.connected()) start(url);
  return connection;
}

void ProfilePictures::start(const std::string& url) {
  ++fetchesStarted_;
  eng::HttpRequest request;
  request.url = withoutRedirect(url);
  request.timeoutSeconds = 60;
  const auto run = lifeline_.callback;
  // The transfer's answer: the picture's own address in JSON, or the picture itself.
  entries_[url].transfer =
      eng::http().request(std::move(request), [this, run, url](const eng::HttpResponse& r) {
        run([&] {
          if (r.status < 200 || r.status >= 300 || r.body.empty()) {
            eng::log::warn("profile picture: " +
                           (r.status == 0 ? r.error : "status " + std::to_string(r.status)));
            arrived(url, nullptr);
            return;
          }
          const nlohmann::json answer = nlohmann::json::parse(r.body, nullptr, false);
          if (answer.is_discarded()) {
            arrived(url, eng::Texture::fromBytes(r.body.data(), r.body.size(), "profile"));
            return;
          }
          std::string why;
          const std::optional<std::string> pictureUrl = graph::pictureUrl(answer, &why);
          if (!pictureUrl) {
            eng::log::warn("profile picture: " + why);
            arrived(url, nullptr);
            return;
          }
          entries_[url].transfer = fetchPicture_(
              *pictureUrl,
              [this, run, url](const eng::TexturePtr& p) { run([&] { arrived(url, p); }); });
        });
      });
}

void ProfilePictures::arrived(const std::string& url, const eng::TexturePtr& picture) {
  const auto it = entries_.find(url);
  if (it == entries_.end()) return;
  std::vector<std::shared_ptr<Waiter>> waiters;
  waiters.swap(it->second.waiters);
  if (picture) {
    it->second.picture = picture;
    it->second.transfer.reset();
  } else {
    entries_.erase(it);  // a later request tries again
  }
  for (auto& waiter : waiters) {
    Ready ready = std::move(waiter->ready);
    waiter->owner = nullptr;
    waiter->disconnect();
    if (ready && picture) ready(picture);
  }
}

void ProfilePictures::waiterLeft(const std::string& url) {
  const auto it = entries_.find(url);
  if (it == entries_.end()) return;
  auto& waiters = it->second.waiters;
  std::erase_if(waiters, [](const auto& w) { return !w->connected(); });
  if (waiters.empty() && !it->second.picture) entries_.erase(it);  // its transfer is cancelled
}

}  // namespace pairora
