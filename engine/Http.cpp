/*
 * Sends HTTP GETs through libcurl on a background thread and brings the answers back to the main
 * thread. send() files the request under a new id in inFlight and queues a plain Job; run() turns
 * jobs into curl transfers, finish() reduces each to a Result, and post() queues complete() on the
 * director, which finds the request by id and delivers it. The threads share the mutex-guarded
 * queue, some atomics and the multi handle, which lives from start() until stopWorker() has joined
 * the thread. shutdown() raises a generation number that marks results still waiting as stale.
 */
#include "engine/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>

#include "engine/Director.h"
#include "engine/HttpShared.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace eng {

namespace {

// libcurl and the thirty-odd libraries it pulls in are opened with the
// first request, not at start: most runs send nothing.
struct Curl {
    // decltype takes just the signatures from curl's header, so the program links without libcurl.
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_info_read) multi_info_read;
};

// Main thread, before any worker starts (curl's global set-up is not
// thread-safe). Null, after one log line, when it cannot be opened.
const Curl* openCurl() {
    // The outcome is kept, a null one included: later calls neither retry the load nor log again.
    static const Curl* api = []() -> const Curl* {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        static Curl c;
        bool ok = lib != nullptr;
        auto sym = [&](auto& fn, const char* name) {
            fn = ok ? reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name)) : nullptr;
            ok = ok && fn;
        };
        sym(c.global_init, "curl_global_init");
        sym(c.easy_init, "curl_easy_init");
        sym(c.easy_cleanup, "curl_easy_cleanup");
        sym(c.easy_setopt, "curl_easy_setopt");
        sym(c.easy_getinfo, "curl_easy_getinfo");
        sym(c.easy_strerror, "curl_easy_strerror");
        sym(c.multi_init, "curl_multi_init");
        sym(c.multi_cleanup, "curl_multi_cleanup");
        sym(c.multi_add_handle, "curl_multi_add_handle");
        sym(c.multi_remove_handle, "curl_multi_remove_handle");
        sym(c.multi_perform, "curl_multi_perform");
        sym(c.multi_poll, "curl_multi_poll");
        sym(c.multi_wakeup, "curl_multi_wakeup");
        sym(c.multi_info_read, "curl_multi_info_read");
        if (!ok || c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            log("http: cannot open libcurl (%s); nothing is sent", lib ? "incomplete" : dlerror());
            return nullptr;
        }
        return &c;
    }();
    return api;
}

// What the worker sees of a request: plain data only. Reference counts are
// not atomic, so the request objects themselves never leave the main thread.
struct Job {
    unsigned long long id = 0;
    unsigned generation = 0;
    std::string url;
    // Seconds, copied by send(), so a later setTimeouts() does not alter a queued request.
    long connectTimeout = 30, totalTimeout = 60;
};

struct Result {
    unsigned long long id = 0;
    unsigned generation = 0;
    bool ok = false;
    long code = -1;
    std::string error;
    std::vector<char> body;
};

// Belongs to the worker. curl holds raw pointers to the struct and to errbuf, so the easy handle
// is cleaned up before the struct is deleted.
struct Transfer {
    Job job;
    CURL* easy = nullptr;
    std::vector<char> body;
    bool tooBig = false;
    char errbuf[CURL_ERROR_SIZE] = {};
};

// The limit is tested before a piece is appended: with 16,777,000 bytes held, a piece of 300 would
// pass kMaxBody (16,777,216) and is refused whole. A body of exactly kMaxBody is accepted.
size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * n;
    if (t->body.size() + bytes > kMaxBody) {
        // To curl the abort is a plain write error; this flag lets finish() name the cause.
        t->tooBig = true;
        return 0;  // aborts the transfer
    }
    t->body.insert(t->body.end(), data, data + bytes);
    return bytes;
}

}  // namespace

struct HttpClient::Impl {
    // Main thread only.
    InFlight inFlight;
    // Not reset by shutdown(), so a late result cannot match a newer request.
    unsigned long long nextId = 1;
    long connectTimeout = 30, totalTimeout = 60;

    // Shared with the worker.
    std::mutex mutex;
    std::deque<Job> queue;
    std::atomic<bool> stop{false};
    std::atomic<bool> draining{false}, drained{false};  // finishInFlight: the worker ends once idle
    std::atomic<int> busy{0};                           // transfers the worker has under way
    std::atomic<unsigned> generation{1};
    // While the worker runs, the main thread calls just multi_wakeup on it, which curl allows from
    // another thread.
    CURLM* multi = nullptr;
    std::thread worker;
    const Curl* curl = nullptr;

    // False when there is no libcurl to send with.
    bool start() {
        curl = openCurl();
        if (!curl) return false;
        // stop and multi are set before the thread starts, as run() uses both.
        stop = false;
        multi = curl->multi_init();
        worker = std::thread([this] { run(); });
        return true;
    }

    // Does nothing without a worker, so the exit handler may follow shutdown(). stop is set before
    // the wakeup so that the woken loop sees it, and multi is freed after the join because run()
    // uses it to the end. The next send() can then start a new worker.
    void stopWorker() {
        if (!worker.joinable()) return;
        stop = true;
        curl->multi_wakeup(multi);
        worker.join();
        curl->multi_cleanup(multi);
        multi = nullptr;
        draining = drained = false;
    }

    void run() {
        std::map<CURL*, Transfer*> active;
        while (!stop) {
            std::deque<Job> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex);
                fresh.swap(queue);
            }
            for (Job& job : fresh) {
                auto* t = new Transfer();
                t->job = std::move(job);
                t->easy = curl->easy_init();
                // Even this failure posts a result; otherwise the request would stay in inFlight
                // unanswered.
                if (!t->easy) {
                    Result r;
                    r.id = t->job.id;
                    r.generation = t->job.generation;
                    r.error = "cannot create a transfer";
                    post(std::move(r));
                    delete t;
                    continue;
                }
                configure(t);
                curl->multi_add_handle(multi, t->easy);
                active[t->easy] = t;
            }
            int running = 0;
            curl->multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active.find(msg->easy_handle);
                if (it == active.end()) continue;
                Transfer* t = it->second;
                active.erase(it);
                // Comes before the removal and cleanup: finish() still queries the easy handle,
                // and msg is not valid after multi_remove_handle.
                finish(t, msg->data.result);
                curl->multi_remove_handle(multi, t->easy);
                curl->easy_cleanup(t->easy);
                delete t;
            }
            busy = static_cast<int>(active.size());
            if (draining && active.empty()) {
                // send() may have queued a job since the swap above, so the queue is checked again
                // under the lock before the worker ends.
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty()) {
                    drained = true;
                    break;
                }
            }
            // Woken at once by send() and shutdown(); the timeout only
            // bounds how long a quiet wait lasts.
            curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Transfers cut off here post no result; their requests stay in inFlight until shutdown()
        // drops them.
        for (auto& [easy, t] : active) {
            curl->multi_remove_handle(multi, easy);
            curl->easy_cleanup(easy);
            delete t;
        }
    }

    void configure(Transfer* t) {
        CURL* e = t->easy;
        curl->easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
        curl->easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT, t->job.connectTimeout);
        curl->easy_setopt(e, CURLOPT_TIMEOUT, t->job.totalTimeout);
        curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl->easy_setopt(e, CURLOPT_WRITEDATA, t);
        curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
#if LIBCURL_VERSION_NUM >= 0x075500
        curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
#else
        curl->easy_setopt(e, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    }

    // Success needs both CURLE_OK and a 2xx status. A 404 gives ok false, code 404 and "HTTP
    // status 404"; redirects are not followed, so a 302 ends the same way. A transfer that breaks
    // after the headers can have code 200 with ok false.
    void finish(Transfer* t, CURLcode rc) {
        Result r;
        r.id = t->job.id;
        r.generation = t->job.generation;
        long code = 0;
        curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        r.code = code > 0 ? code : -1;
        if (rc == CURLE_OK && code >= 200 && code <= 299) {
            r.ok = true;
        } else if (rc == CURLE_OK) {
            r.error = code > 0 ? "HTTP status " + std::to_string(code) : "no HTTP answer";
        } else if (t->tooBig) {
            r.error = "response body too large";
        } else {
            r.error = t->errbuf[0] ? t->errbuf : curl->easy_strerror(rc);
        }
        // Passed on after a failure too: an error page, or the part received before a break.
        r.body = std::move(t->body);
        post(std::move(r));
    }

    void post(Result r) {
        Director::get()->queueTask([this, r = std::move(r)]() mutable { complete(r); });
    }

    // Main thread, from the director's task queue.
    void complete(Result& r) {
        if (r.generation != generation) return;  // sent before a shutdown
        auto it = inFlight.find(r.id);
        if (it == inFlight.end()) return;
        // Taken out of the map before delivery, since the callback may call send() or shutdown()
        // and change the map; the moved reference keeps the request alive.
        RefPtr<HttpRequest> request = std::move(it->second);
        inFlight.erase(it);
        deliverHttpResponse(std::move(request), r.ok, r.code, std::move(r.error), std::move(r.body));
    }
};

HttpClient::HttpClient() : impl_(new Impl()) {}

HttpClient* HttpClient::get() {
    // Lives for the process; curl is opened by the first send().
    static HttpClient* client = [] {
        auto* c = new HttpClient();
        // A program that exits without shutdown() must not leave the worker
        // posting into objects that static destruction is tearing down.
        std::atexit([] { HttpClient::get()->impl_->stopWorker(); });
        return c;
    }();
    return client;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    const bool sending = impl_->worker.joinable() || impl_->start();
    unsigned long long id = impl_->nextId++;
    // Sending one object twice makes two entries with separate ids, hence two completions.
    impl_->inFlight[id] = request;
    trace("http-request", {{"url", request->getUrl()}});
    if (!sending) {
        // Answered like a failed connection, in the next frame as ever.
        Result r;
        r.id = id;
        r.generation = impl_->generation;
        r.error = "no HTTP library";
        impl_->post(std::move(r));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        Job job;
        job.id = id;
        job.generation = impl_->generation;
        job.url = request->getUrl();
        job.connectTimeout = impl_->connectTimeout;
        job.totalTimeout = impl_->totalTimeout;
        impl_->queue.push_back(std::move(job));
    }
    // Called after the lock is released, so the woken worker need not wait for the mutex.
    impl_->curl->multi_wakeup(impl_->multi);
}

// Applies to requests sent from now on; curl takes a total of 0 as no limit.
void HttpClient::setTimeouts(long connectSeconds, long totalSeconds) {
    impl_->connectTimeout = connectSeconds;
    impl_->totalTimeout = totalSeconds;
}

void HttpClient::shutdown() {
    // Joined first, so that no job is taken and no result posted during the clearing below. When
    // the generation goes from 1 to 2, a waiting result stamped 1 is ignored by complete().
    impl_->stopWorker();
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->queue.clear();
    }
    // Completions already queued on the director see the new generation and
    // do nothing; the requests and their targets are let go here.
    ++impl_->generation;
    dropInFlight(impl_->inFlight);
}

// Blocks the calling thread until the worker has neither transfers nor queued jobs, or time runs
// out. The ended thread stays joinable, so stopWorker() must still join it and free the multi
// handle.
void HttpClient::finishInFlight(double seconds) {
    if (!impl_->worker.joinable()) return;
    impl_->draining = true;
    impl_->curl->multi_wakeup(impl_->multi);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!impl_->drained && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // busy leaves out jobs not yet picked up and can lag by a round, so at least 1 is reported.
    if (!impl_->drained)
        log("http: %d request(s) still unanswered after %.1f s at exit; dropped", std::max(1, impl_->busy.load()),
            seconds);
}

// Includes answers that have arrived but whose completion has not run yet.
int HttpClient::pending() const { return static_cast<int>(impl_->inFlight.size()); }

}  // namespace eng
