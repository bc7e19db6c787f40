// The engine's loopback listener: it answers on 127.0.0.1 only, decodes the query, drops a
// client that never finishes its request, and survives its own end inside the handler.
#include <gtest/gtest.h>

#include <thread>

#include "engine/net/LoopbackHttpServer.h"
#include "engine/time/Clock.h"
#include "engine/time/Timer.h"
#include "tests/signin/GraphStandIn.h"

namespace pairora::testing {
namespace {

using Server = eng::LoopbackHttpServer;

// Runs the listener's polls until the thread's request is answered.
RawAnswer getWhilePolling(eng::TimerScheduler& timers, const std::string& url) {
  RawAnswer answer;
  bool done = false;
  std::thread browser([&] {
    answer = rawGet(url);
    done = true;
  });
  for (int i = 0; i < 4000 && !done; ++i) {
    timers.advance(Server::kPollMs / 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  browser.join();
  return answer;
}

TEST(LoopbackServerTest, AnswersWithTheHandlersPageAndDecodesTheQuery) {
  eng::TimerScheduler timers;
  std::vector<Server::Request> seen;
  Server server(
      [&](const Server::Request& r) {
        seen.push_back(r);
        return Server::Response{200, "text/plain", "hello " + r.value("name")};
      },
      timers);
  ASSERT_TRUE(server.ok()) << server.error();
  EXPECT_EQ(server.address("/x"), "http://127.0.0.1:" + std::to_string(server.port()) + "/x");
  const RawAnswer a = getWhilePolling(timers, server.address("/cb?name=J%C3%BCrgen+K&flag&e=%zz"));
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "hello Jürgen K");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, "/cb");
  EXPECT_EQ(seen[0].query, (std::vector<std::pair<std::string, std::string>>{
                               {"name", "Jürgen K"}, {"flag", ""}, {"e", "%zz"}}));
}

TEST(LoopbackServerTest, AClientThatNeverFinishesItsRequestIsDropped) {
  eng::TimerScheduler timers;
  int served = 0;
  Server server(
      [&](const Server::Request&) {
        ++served;
        return Server::Response{};
      },
      timers);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(server.port()));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  timeval wait{2, 0};  // a listener that kept it open must not hang the test
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  ::send(fd, "GET /slow HT", 12, MSG_NOSIGNAL);
  // A real request still gets through beside the stuck one.
  const RawAnswer a = getWhilePolling(timers, server.address("/quick"));
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(served, 1);
  // Past the time-out on the running clock (which the frame loop moves), the stuck one is closed.
  eng::advanceClock(Server::kRequestTimeoutMs / 1000 + 1);
  timers.advance(Server::kPollMs / 1000);
  char byte;
  EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "closed without an answer";
  EXPECT_EQ(served, 1);
  ::close(fd);
}

TEST(LoopbackServerTest, TheHandlerMayEndTheServer) {
  eng::TimerScheduler timers;
  std::unique_ptr<Server> server;
  server = std::make_unique<Server>(
      [&](const Server::Request&) {
        server.reset();
        return Server::Response{200, "text/plain", "bye"};
      },
      timers);
  const std::string url = server->address("/");
  const RawAnswer a = getWhilePolling(timers, url);
  EXPECT_EQ(a.body, "bye");
  EXPECT_EQ(server, nullptr);
  timers.advance(1);  // its timer is gone with it
}

}  // namespace
}  // namespace pairora::testing
