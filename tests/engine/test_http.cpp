#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Headless.h"
#include "engine/Http.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "support/LoopbackServer.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using bbtest::LoopbackServer;

namespace {

// A target whose end the tests can see.
class Probe : public eng::Node {
public:
    // The destructor raises the flag, so a test can learn of the last release without touching the
    // object.
    explicit Probe(bool* gone) : gone_(gone) {}
    ~Probe() override { *gone_ = true; }
    static Probe* make(bool* gone) {
        auto* p = new Probe(gone);
        p->autorelease();
        return p;
    }

private:
    bool* gone_;
};

struct Outcome {
    int calls = 0;
    bool ok = false;
    long code = 0;
    std::string error, tag, body;
    eng::Ref* sender = nullptr;
    std::thread::id thread;
    bool targetAliveInCallback = false;
};

class Http : public ::testing::Test {
protected:
    void TearDown() override {
        // Drops what is still pending without running its callback. This matters after a failed
        // assertion: the Outcome that a callback refers to has left with the test body by now.
        HttpClient::get()->shutdown();
        HttpClient::get()->setTimeouts(30, 60);
    }

    // Sends a GET and drops the local reference at once, as the game does.
    void get(const std::string& url, Outcome& out, eng::Ref* target = nullptr, bool* targetGone = nullptr) {
        HttpRequest* r = HttpRequest::create();
        r->setUrl(url);
        // A label only: the request line the server sees still begins with GET.
        r->setTag("POST test1");
        r->setResponseCallback(target, [&out, targetGone](eng::Ref* sender, HttpResponse* resp) {
            ++out.calls;
            out.sender = sender;
            out.thread = std::this_thread::get_id();
            out.ok = resp->isSucceed();
            out.code = resp->getResponseCode();
            out.error = resp->getErrorBuffer();
            out.tag = resp->getHttpRequest()->getTag();
            out.body.assign(resp->getResponseData().begin(), resp->getResponseData().end());
            // Read inside the callback, since the target may be gone soon after it. Without a flag
            // to look at, this stays false.
            out.targetAliveInCallback = targetGone && !*targetGone;
        });
        HttpClient::get()->send(r);
    }

    // Frames until the callback has run (or a generous bound passed).
    bool pumpUntil(const Outcome& out, double seconds = 10) {
        // The limit is real time, however many frames fit into it; the short sleep in the loop
        // leaves time for the transfer, which goes on in another thread.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (out.calls == 0 && std::chrono::steady_clock::now() < end) {
            rt.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return out.calls > 0;
    }

    eng::HeadlessRuntime rt;
    LoopbackServer server;
};

}  // namespace

// Most runs send nothing: libcurl (and what it pulls in) is opened by the
// first request, not by the program's start or the client itself. Each test
// runs in a process of its own, so nothing before this one sent anything.
TEST_F(Http, LibcurlIsOpenedByTheFirstRequestOnly) {
    auto loaded = [] {
        // RTLD_NOLOAD yields a handle only if the library is already loaded, so asking doesn't
        // load it. The handle counts as a reference, which dlclose gives back.
        void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    };
    HttpClient::get()->shutdown();
    if (loaded()) GTEST_SKIP() << "libcurl already in this process (tests run together)";
    Outcome out;
    get(server.url("/first"), out);
    // Checked before any frame has run: the library has to be open by the time send() returns.
    EXPECT_TRUE(loaded());
    ASSERT_TRUE(pumpUntil(out));
    EXPECT_TRUE(out.ok) << out.error;
}

TEST_F(Http, SuccessDeliversTheBodyOnTheMainThreadInALaterFrame) {
    std::vector<eng::TraceEvent> ev;
    int sink = eng::addTraceSink([&](const eng::TraceEvent& e) {
        // rfind with start 0 can match only at the beginning, so this is a prefix test.
        if (e.event.rfind("http-", 0) == 0) ev.push_back(e);
    });
    Outcome out;
    const std::string url = server.url("/collect?v=1&sr=1024x768&an=Bright%20Beaker%20&cd=MAIN_SCREEN");
    get(url, out);
    EXPECT_EQ(out.calls, 0) << "never inside send()";
    EXPECT_EQ(HttpClient::get()->pending(), 1);
    ASSERT_TRUE(pumpUntil(out));
    eng::removeTraceSink(sink);

    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.code, 200);
    EXPECT_EQ(out.body, LoopbackServer::body());
    EXPECT_EQ(out.tag, "POST test1");
    EXPECT_EQ(HttpClient::get()->pending(), 0);
    // The query string goes out exactly as given.
    EXPECT_EQ(server.requestLines(),
              std::vector<std::string>{"GET /collect?v=1&sr=1024x768&an=Bright%20Beaker%20&cd=MAIN_SCREEN HTTP/1.1"});

    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].event, "http-request");
    EXPECT_EQ(ev[0].str("url"), url);
    EXPECT_EQ(ev[1].event, "http-response");
    EXPECT_EQ(ev[1].num("status"), 200);
    EXPECT_EQ(ev[1].num("ok"), 1);

    // More frames do not call it again.
    rt.step(5);
    EXPECT_EQ(out.calls, 1);
}

// A 301 is a failure too and keeps its own code. The body is delivered even though the request
// failed.
TEST_F(Http, ErrorStatusesAreFailuresWithTheirCode) {
    for (long code : {404L, 500L, 301L}) {
        Outcome out;
        get(server.url("/status/" + std::to_string(code)), out);
        ASSERT_TRUE(pumpUntil(out)) << code;
        EXPECT_FALSE(out.ok) << code;
        EXPECT_EQ(out.code, code);
        EXPECT_FALSE(out.error.empty()) << code;
        EXPECT_EQ(out.body, "oops") << code;
    }
}

TEST_F(Http, NoAnswerGivesStatusMinusOneAndAnErrorText) {
    const int port = bbtest::closedLoopbackPort();

    // None of these gets an HTTP status, so the code is -1. libcurl itself can read file URLs, so
    // that case passes only if the client turns the scheme down; the last URL has an unclosed
    // bracket.
    struct Case {
        const char* what;
        std::string url;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(port) + "/collect"},
        {"not http", "file:///etc/hostname"},
        {"malformed", "http://[::1"},
    };
    for (const Case& c : cases) {
        Outcome out;
        get(c.url, out);
        ASSERT_TRUE(pumpUntil(out)) << c.what;
        EXPECT_FALSE(out.ok) << c.what;
        EXPECT_EQ(out.code, -1) << c.what;
        EXPECT_FALSE(out.error.empty()) << c.what;
    }
}

TEST_F(Http, TotalTimeoutEndsAStalledRequest) {
    // With 1 s for each limit the client gives up well within the 10 s that the test waits; with
    // the usual 60 s the wait would end first.
    HttpClient::get()->setTimeouts(1, 1);
    Outcome out;
    get(server.url("/hang"), out);
    ASSERT_TRUE(pumpUntil(out, 10));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.code, -1);
    EXPECT_NE(out.error.find("timed out"), std::string::npos) << out.error;
}

TEST_F(Http, TargetOutlivesItsSceneUntilTheCallbackHasRun) {
    bool gone = false;
    eng::Layer* layer = eng::Layer::create();
    rt.runLayer(layer);
    Probe* target = Probe::make(&gone);
    layer->addChild(target);
    rt.step();

    Outcome out;
    get(server.url("/ok"), out, target, &gone);
    // The scene that sent it goes away before the answer is handled.
    rt.replaceWithLayer(eng::Layer::create());
    // Two frames carry out the switch and let the old scene go, which leaves the request's own
    // reference to keep the target alive.
    rt.step(2);
    ASSERT_TRUE(pumpUntil(out));
    EXPECT_TRUE(out.targetAliveInCallback);
    EXPECT_EQ(out.sender, static_cast<eng::Ref*>(target));
    rt.step();
    EXPECT_TRUE(gone) << "the client let go of the target after the callback";
}

TEST_F(Http, ShutdownNeverWaitsForAPendingRequestAndRunsNoCallback) {
    bool gone = false;
    Probe* target = Probe::make(&gone);
    target->retain();  // keep it out of the pool while the request is sent
    Outcome out;
    get(server.url("/hang"), out, target, &gone);
    // From here on the request is what keeps the target, once the frames below have drained the
    // pool.
    target->release();
    rt.step(3);
    // Give the worker time to be inside the transfer.
    for (int i = 0; i < 100 && server.requestLines().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requestLines().size(), 1u);

    auto start = std::chrono::steady_clock::now();
    HttpClient::get()->shutdown();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 5.0) << "shutdown waited for the 30 s connect / 60 s total timeout";
    EXPECT_EQ(HttpClient::get()->pending(), 0);
    EXPECT_TRUE(gone) << "pending requests and their targets are released";
    rt.step(10);
    EXPECT_EQ(out.calls, 0);

    // The client starts again for later requests.
    Outcome again;
    get(server.url("/ok"), again);
    ASSERT_TRUE(pumpUntil(again));
    EXPECT_TRUE(again.ok);
}

// At exit the requests already sent get a bounded grace: one answered within
// it is sent and answered whole (a short run's page hit still leaves); one
// that never is, is dropped after it with one line. No callback runs, and
// the client starts again afterwards.
TEST_F(Http, AtExitSentRequestsGetABoundedGraceThenAreDropped) {
    std::vector<std::string> logs;
    eng::setLogCapture([&](const std::string& line) { logs.push_back(line); });
    struct Case {
        const char* path;
        double grace;  // the slow answer gets ample time, so a loaded machine still sees it
        int answered;
        size_t lines;
    };
    const Case cases[] = {{"/slow", 10.0, 1, 0}, {"/hang", 0.5, 0, 1}};
    int answeredBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        logs.clear();
        Outcome out;
        get(server.url(c.path), out);  // sent, and the run ends at once
        const auto start = std::chrono::steady_clock::now();
        HttpClient::get()->finishInFlight(c.grace);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        HttpClient::get()->shutdown();
        EXPECT_LT(took, c.grace + 4.0) << "the grace is bounded";
        EXPECT_EQ(server.answered() - answeredBefore, c.answered);
        answeredBefore = server.answered();
        ASSERT_EQ(logs.size(), c.lines);
        if (c.lines) EXPECT_NE(logs[0].find("dropped"), std::string::npos) << logs[0];
        rt.step(5);
        EXPECT_EQ(out.calls, 0);
    }
    eng::setLogCapture(nullptr);
    Outcome again;
    get(server.url("/ok"), again);
    ASSERT_TRUE(pumpUntil(again));
    EXPECT_TRUE(again.ok);
}
