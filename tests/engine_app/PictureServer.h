#pragma once
// A loopback HTTP server for loadPicture: "/pic.png" answers a PNG, "/junk" a body that is no
// picture, anything else 404.
#include <string>

#include "tests/engine_services/ThreadedHttpServer.h"

class PictureServer {
 public:
  explicit PictureServer(std::string png) : png_(std::move(png)) {}
  std::string url(const std::string& path) const { return server_.url() + path; }

 private:
  HttpReply answer(const HttpAsked& asked) const {
    if (asked.target == "/pic.png") return {200, png_, {}};
    if (asked.target == "/junk") return {200, "not a picture", {}};
    return {404, "missing", {}};
  }

  std::string png_;
  ThreadedHttpServer server_{[this](const HttpAsked& asked) { return answer(asked); }};  // last
};
