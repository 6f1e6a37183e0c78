// A session's kept handle: one connection for many fetches, nothing of one fetch left for the next.

#include <gtest/gtest.h>

#include <set>

#include "fetch_helpers.h"
#include "net/fetch.h"
#include "net/fetch_session.h"
#include "support/test_server.h"

namespace lecdl {
namespace {

using test::QuickRequest;
using test::TestServer;

// Answers with the method, the body and the Cookie header it received.
void ServeEcho(TestServer& server) {
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.method + " [" + req.body + "] [" + req.get_header_value("Cookie") + "]", "text/plain");
  };
  server.Get("/echo", echo);
  server.Post("/echo", echo);
  server.Get("/set", [](const httplib::Request& req, httplib::Response& res) {
    res.headers.emplace("Set-Cookie", req.get_param_value("c"));
    res.set_content("set", "text/plain");
  });
}

// The store's cookies are set under "localhost", apart from the other tests' 127.0.0.1.
TEST(FetchSession, KeepsItsConnectionAndForgetsEachFetchsOptions) {
  TestServer server;
  server.Http().set_keep_alive_max_count(100);
  ServeEcho(server);
  const std::string base = "http://localhost:" + std::to_string(server.Port());
  FetchSession session;
  auto fetch = [&](FetchRequest request) {
    request.session = &session;
    return WebFetch(request);
  };

  FetchRequest post = QuickRequest(base + "/echo");
  post.method = HttpMethod::Post;
  post.postText = "a=1";
  EXPECT_EQ(fetch(post), "POST [a=1] []");
  EXPECT_EQ(fetch(QuickRequest(base + "/echo")), "GET [] []");

  fetch(QuickRequest(base + "/set?c=kept%3D1%3B%20path%3D%2F"));
  EXPECT_EQ(fetch(QuickRequest(base + "/echo")), "GET [] [kept=1]");
  std::string jar = "own=2";
  FetchRequest withJar = QuickRequest(base + "/echo");
  withJar.cookies = &jar;
  EXPECT_EQ(fetch(withJar), "GET [] [own=2]");  // a jar leaves the store out, on a kept handle too
  EXPECT_EQ(fetch(QuickRequest(base + "/echo")), "GET [] [kept=1]");
  fetch(QuickRequest(base + "/set?c=kept%3D%3B%20Max-Age%3D0"));

  std::set<std::string> connections;
  for (const auto& request : server.Requests()) connections.insert(request.Header("REMOTE_PORT"));
  EXPECT_EQ(connections.size(), 1u) << "every fetch of the session over one connection";
}

TEST(FetchSession, AStoppedSessionSendsNothing) {
  TestServer server;
  ServeEcho(server);
  FetchSession session;
  EXPECT_NE(FetchPage(server.Url("/echo"), &session).text, "");
  session.Stop();
  EXPECT_EQ(FetchPage(server.Url("/echo"), &session).text, "");
  EXPECT_EQ(server.RequestCount(), 1u);
}

}  // namespace
}  // namespace lecdl
