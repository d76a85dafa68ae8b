#include "engine/Http.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/Director.h"
#include "engine/HttpShared.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace eng {

namespace {

// What the worker sees of a request: plain data only. Reference counts are
// not atomic, so the request objects themselves never leave the main thread.
struct Job {
    unsigned long long id = 0;
    unsigned generation = 0;
    std::string url;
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

struct Transfer {
    Job job;
    CURL* easy = nullptr;
    std::vector<char> body;
    bool tooBig = false;
    char errbuf[CURL_ERROR_SIZE] = {};
};

size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * n;
    if (t->body.size() + bytes > kMaxBody) {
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
    unsigned long long nextId = 1;
    long connectTimeout = 30, totalTimeout = 60;

    // Shared with the worker.
    std::mutex mutex;
    std::deque<Job> queue;
    std::atomic<bool> stop{false};
    std::atomic<unsigned> generation{1};
    CURLM* multi = nullptr;
    std::thread worker;

    void start() {
        stop = false;
        multi = curl_multi_init();
        worker = std::thread([this] { run(); });
    }

    void stopWorker() {
        if (!worker.joinable()) return;
        stop = true;
        curl_multi_wakeup(multi);
        worker.join();
        curl_multi_cleanup(multi);
        multi = nullptr;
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
                t->easy = curl_easy_init();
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
                curl_multi_add_handle(multi, t->easy);
                active[t->easy] = t;
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active.find(msg->easy_handle);
                if (it == active.end()) continue;
                Transfer* t = it->second;
                active.erase(it);
                finish(t, msg->data.result);
                curl_multi_remove_handle(multi, t->easy);
                curl_easy_cleanup(t->easy);
                delete t;
            }
            // Woken at once by send() and shutdown(); the timeout only
            // bounds how long a quiet wait lasts.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, t] : active) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            delete t;
        }
    }

    void configure(Transfer* t) {
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, t->job.connectTimeout);
        curl_easy_setopt(e, CURLOPT_TIMEOUT, t->job.totalTimeout);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
#if LIBCURL_VERSION_NUM >= 0x075500
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
#else
        curl_easy_setopt(e, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    }

    void finish(Transfer* t, CURLcode rc) {
        Result r;
        r.id = t->job.id;
        r.generation = t->job.generation;
        long code = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        r.code = code > 0 ? code : -1;
        if (rc == CURLE_OK && code >= 200 && code <= 299) {
            r.ok = true;
        } else if (rc == CURLE_OK) {
            r.error = code > 0 ? "HTTP status " + std::to_string(code) : "no HTTP answer";
        } else if (t->tooBig) {
            r.error = "response body too large";
        } else {
            r.error = t->errbuf[0] ? t->errbuf : curl_easy_strerror(rc);
        }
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
        RefPtr<HttpRequest> request = std::move(it->second);
        inFlight.erase(it);
        deliverHttpResponse(std::move(request), r.ok, r.code, std::move(r.error), std::move(r.body));
    }
};

HttpClient::HttpClient() : impl_(new Impl()) {}

HttpClient* HttpClient::get() {
    // Lives for the process; curl's global state is set up here, on the
    // main thread, before any worker exists.
    static HttpClient* client = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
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
    if (!impl_->worker.joinable()) impl_->start();
    unsigned long long id = impl_->nextId++;
    impl_->inFlight[id] = request;
    trace("http-request", {{"url", request->getUrl()}});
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
    curl_multi_wakeup(impl_->multi);
}

void HttpClient::setTimeouts(long connectSeconds, long totalSeconds) {
    impl_->connectTimeout = connectSeconds;
    impl_->totalTimeout = totalSeconds;
}

void HttpClient::shutdown() {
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

int HttpClient::pending() const { return static_cast<int>(impl_->inFlight.size()); }

}  // namespace eng
