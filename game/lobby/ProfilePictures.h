#pragma once
// The friends' profile pictures, each fetched once per run and kept. A picture address of the
// Graph endpoint ("<graph>/<user id>/picture?type=square") answers with a redirect to the
// picture; the HTTP client follows none, so the address is asked with "redirect=false", which
// answers {"data": {"url": ...}}, and the picture is fetched from that url. An address that
// answers a picture itself is taken as it is.
//
// Waiting for a picture is a Connection: the callback runs only while it is held, and once no
// one waits for a picture any more, its transfer is cancelled (it is asked again later).
// Failures are not kept: a later request tries again.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/render/Texture.h"

namespace pairora {

class ProfilePictures {
 public:
  using Ready = std::function<void(const eng::TexturePtr& picture)>;
  // Fetches a picture (PNG or JPEG) from a url; the completion gets null on failure. Runs only
  // while the returned connection is held. By default the application's loadPicture.
  using Fetch = std::function<eng::Connection(const std::string& url, Ready done)>;

  explicit ProfilePictures(Fetch fetchPicture = {});
  ~ProfilePictures();
  ProfilePictures(const ProfilePictures&) = delete;
  ProfilePictures& operator=(const ProfilePictures&) = delete;

  // Hands the picture of `url` to ready: at once (before load returns) when it is here already,
  // else when it arrives; never for an address that is not http(s) nor for a failure.
  [[nodiscard]] eng::Connection load(const std::string& url, Ready ready);

  // Keeps a picture the game holds already as the one of url (a picture waiting for it is
  // handed over at once).
  void keep(const std::string& url, const eng::TexturePtr& picture);
  // The picture of url when fetched already, else null.
  eng::TexturePtr cached(const std::string& url) const;
  // Pictures whose fetch is under way, and how many fetches were started (for tests).
  std::size_t inFlight() const;
  std::size_t fetchesStarted() const { return fetchesStarted_; }

  // The address asked for a Graph picture address: with "redirect=false".
  static std::string withoutRedirect(const std::string& url);

 private:
  struct Waiter;
  struct Entry {
    eng::TexturePtr picture;
    eng::Connection transfer;
    std::vector<std::shared_ptr<Waiter>> waiters;
  };

  void start(const std::string& url);
  void arrived(const std::string& url, const eng::TexturePtr& picture);
  void waiterLeft(const std::string& url);

  Fetch fetchPicture_;
  std::map<std::string, Entry> entries_;
  std::size_t fetchesStarted_ = 0;
  // Every callback this hands out runs through this, so none runs once it is gone. Declared
  // last: it ends first.
  eng::Guarded<const std::function<void()>&> lifeline_ =
      eng::guard<const std::function<void()>&>([](const std::function<void()>& fn) { fn(); });
};

}  // namespace pairora
