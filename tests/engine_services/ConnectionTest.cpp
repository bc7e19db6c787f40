// Connections: ending a subscription from the owner's side, and guarded callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Connection.h"

namespace {

using eng::Connection;
using eng::Connections;

TEST(Connection, AGuardedCallbackRunsOnlyWhileItsConnectionIsHeld) {
  int runs = 0;
  auto [connection, callback] = eng::guard([&] { ++runs; });
  callback();
  EXPECT_TRUE(connection.connected());

  Connection moved = std::move(connection);  // moving keeps it alive, the source is empty
  EXPECT_FALSE(connection.connected());      // NOLINT(bugprone-use-after-move)
  callback();
  EXPECT_EQ(runs, 2);

  moved = Connection();  // assigned over: ended
  callback();
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(moved.connected());

  {
    auto [scoped, later] = eng::guard<int>([&](int n) { runs += n; });
    later(10);
    callback = [f = later] { f(100); };
  }  // the owner's scope ends: so does its callback
  callback();
  EXPECT_EQ(runs, 12);
}

TEST(Connection, EndingItselfInsideTheCallbackFinishesTheRunningCall) {
  Connection self;
  std::vector<std::string> log;
  auto captured = std::make_shared<std::string>("captures live to the end of the call");
  std::weak_ptr<std::string> watch = captured;
  auto guarded = eng::guard([&, captured] {
    self.reset();
    log.push_back(*captured);  // still valid: the running call keeps its captures
  });
  captured.reset();
  self = std::move(guarded.connection);
  guarded.callback();
  guarded.callback();
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(watch.expired()) << "an ended callback gives up its captures";
}

TEST(Connection, ABagEndsEveryConnectionItHolds) {
  int runs = 0;
  std::vector<std::function<void()>> callbacks;
  Connections bag;
  for (int i = 0; i < 3; ++i) {
    auto g = eng::guard([&] { ++runs; });
    bag += std::move(g.connection);
    callbacks.push_back(g.callback);
  }
  EXPECT_EQ(bag.size(), 3u);
  for (auto& c : callbacks) c();
  bag.clear();
  for (auto& c : callbacks) c();
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(bag.empty());

  // A source that lets go of its callback ends the connection from its side.
  auto g = eng::guard([] {});
  bag.add(std::move(g.connection));
  EXPECT_EQ(bag.size(), 1u);
  g.callback = nullptr;
  EXPECT_EQ(bag.size(), 0u);
}

}  // namespace
