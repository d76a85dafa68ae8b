// Page hits: the exact query string, no endpoint, a real loopback peer,
// nobody listening.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "Driver.h"
#include "support/LoopbackServer.h"
#include "engine/Director.h"
#include "engine/Http.h"

#include "services/GoogleAnalytics.h"

using namespace bbtest;

namespace {

// Drives page hits from GoogleAnalytics through the game's HTTP client and checks both ends: the
// URL asked for and the log lines that report the outcome. A network case sets the endpoint, shows
// a scene, sends from it, then runs frames until the expected line is logged, because the answer
// arrives some frames after the send. The last case needs no network: it hands the completion
// callback a response built by hand and reads what reaches standard output.
const char* const kQuery =
    "?v=1&ul=en-us&t=appview&sr=1024x768&an=Bright%20Beaker%20Playroom%20&a=383935781"
    "&tid=UA-00000000-0&aid=com.lumidex.brightbeakerplayroom"
    "&cid=Bright%20Beaker%20Playroom%20UA-00000000-0&_u=.sB&av=1.0.2&_v=ma1b3&cd=EXPERIMENT_5&qt=2500&z=185";

// Runs frames (real time passes for the worker) until `pred` or 10 s.
template <class Pred>
bool runUntil(Driver& d, Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame. On a timeout the result is false, which the callers turn into a fatal
    // failure.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        d.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

TEST(Analytics, HitUrlIsTheEndpointAndTheFixedQuery) {
    EXPECT_EQ(GoogleAnalytics::hitUrl("http://a.example/collect", "EXPERIMENT_5", 1024, 768),
              std::string("http://a.example/collect") + kQuery);
    // sr is decimal, whatever the numbers.
    const std::string other = GoogleAnalytics::hitUrl("https://b/collect", "MAIN_SCREEN", 1280, 720);
    // A search backwards from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(other.rfind("https://b/collect?v=1&ul=en-us&t=appview&sr=1280x720&an=", 0), 0u);
    EXPECT_NE(other.find("&cd=MAIN_SCREEN&qt=2500&z=185"), std::string::npos);
}

TEST(Analytics, WithoutAnEndpointNothingIsSent) {
    Driver d;
    GoogleAnalytics::setEndpoint("");
    d.show(eng::Scene::create());
    GoogleAnalytics::send(d.scene(), "MAIN_SCREEN");
    d.step(3);
    EXPECT_TRUE(d.httpRequests().empty());
    EXPECT_EQ(eng::HttpClient::get()->pending(), 0);
    int lines = 0;
    // Each comparison adds 0 or 1, so the sum counts the log lines naming the screen; the hit is
    // logged once though no request goes out.
    for (const std::string& l : d.logLines()) lines += l.find("MAIN_SCREEN") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(Analytics, HitArrivesAtALoopbackServer) {
    LoopbackServer server;
    Driver d;
    GoogleAnalytics::setEndpoint(server.url("/collect"));
    d.show(eng::Scene::create());
    GoogleAnalytics::send(d.scene(), "EXPERIMENT_5");
    // No frame has run since the send, so the request must be on record as soon as send returns.
    ASSERT_EQ(d.httpRequests().size(), 1u);
    EXPECT_EQ(d.httpRequests()[0], server.url("/collect") + kQuery);

    ASSERT_TRUE(runUntil(d, [&] { return d.logged("Success. Thank You"); }));
    // The request line carries only the path and query; the host and port in the recorded URL are
    // not part of it.
    EXPECT_EQ(server.firstRequestLine(), std::string("GET /collect") + kQuery + " HTTP/1.1");
    EXPECT_TRUE(d.logged("POST test1 completed"));
    EXPECT_TRUE(d.logged("response code: 200"));
    EXPECT_TRUE(d.logged("response code: HTTP Status Code: 200, tag = POST test1"));
    EXPECT_FALSE(d.logged("response failed"));
}

TEST(Analytics, GameGoesOnWhenNothingListens) {
    Driver d;
    GoogleAnalytics::setEndpoint("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/collect");
    d.show(eng::Scene::create());
    eng::Node* ticker = eng::Node::create();
    d.scene()->addChild(ticker);
    // The one second move shows that frames keep their pace during the failure: the 1.1 s advanced
    // below outlasts it, so it must end at exactly 100.
    ticker->runAction(eng::MoveBy::create(1.0f, eng::Vec2(100, 0)));
    GoogleAnalytics::send(d.scene(), "LEVEL_SCREEN");
    ASSERT_TRUE(runUntil(d, [&] { return d.logged("response failed"); }));
    EXPECT_TRUE(d.logged("response code: -1"));
    EXPECT_FALSE(d.logged("Success. Thank You"));
    d.advance(1.1);
    EXPECT_EQ(ticker->getPositionX(), 100.0f);
}

TEST(Analytics, LeavingTheSceneBeforeTheAnswerIsSafe) {
    LoopbackServer server;
    Driver d;
    GoogleAnalytics::setEndpoint(server.url("/collect"));
    d.show(eng::Scene::create());
    GoogleAnalytics::send(d.scene(), "ConclusionScreen");
    // The scene the hit was sent from is replaced before any frame runs, and two frames let the
    // switch happen before the answer is awaited.
    eng::Director::get()->replaceScene(eng::Scene::create());
    d.step(2);
    ASSERT_TRUE(runUntil(d, [&] { return d.logged("Success. Thank You"); }));
    EXPECT_EQ(server.answered(), 1);
}

// A server's answer goes to standard output as a short excerpt, escaped: a
// terminal's escape sequences and megabytes of body do not reach the user.
TEST(Analytics, AnAnswerIsShownAsAShortEscapedExcerpt) {
    struct Case {
        const char* what;
        std::string body;
        std::string shown;
    };
    // The picture's length of 6 is given explicitly, since the zero byte would otherwise end the
    // string after "PNG". In the last case 16 << 20 is 16777216 bytes, of which 120 are shown,
    // followed by the full count.
    const Case cases[] = {
        {"plain", "ok", "ok"},
        {"terminal escapes", "\x1b]0;owned\x07\x1b[2J\r\nhi\\", "\\x1b]0;owned\\x07\\x1b[2J\\x0d\\x0ahi\\\\"},
        {"bytes of a picture", std::string("\x89PNG\0\xff", 6), "\\x89PNG\\x00\\xff"},
        {"16 MB", std::string(16u << 20, 'a'), std::string(120, 'a') + "... (16777216 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Driver d;
        auto* analytics = new GoogleAnalytics();
        // This reference is held across the callback and given back at the end of the loop, so a
        // release made inside the callback cannot end the object while it is in use.
        analytics->retain();
        auto* response = new eng::HttpResponse();
        response->ok_ = true;
        response->code_ = 200;
        response->body_.assign(c.body.begin(), c.body.end());
        std::ostringstream out;
        // Standard output is caught in a local stream. The old buffer must go back before that
        // stream is destroyed, or later output would be written through a dangling pointer.
        std::streambuf* was = std::cout.rdbuf(out.rdbuf());
        analytics->onHttpRequestCompleted(analytics, response);
        std::cout.rdbuf(was);
        EXPECT_EQ(out.str(), "Http Test, dump data: " + c.shown + "\n");
        response->release();
        analytics->release();
    }
}
