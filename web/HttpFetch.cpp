// The HTTP client in the page, over the browser's fetch. Same interface and
// the same promises as the libcurl client: GET only, http and https only,
// completions on the main thread during a later frame.
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/Director.h"
#include "engine/HttpShared.h"
#include "engine/Trace.h"

namespace eng {

struct HttpClient::Impl {
    InFlight inFlight;
    unsigned long long nextId = 1;
    unsigned generation = 1;
    long totalTimeout = 60;

    struct Tag {
        Impl* impl;
        unsigned long long id;
        unsigned generation;
    };

    static void done(emscripten_fetch_t* f) {
        auto* tag = static_cast<Tag*>(f->userData);
        const long status = f->status > 0 ? static_cast<long>(f->status) : -1;
        const bool ok = status >= 200 && status <= 299;
        std::string error;
        std::vector<char> body;
        if (!ok) error = status > 0 ? "HTTP status " + std::to_string(status) : "no HTTP answer";
        if (static_cast<size_t>(f->numBytes) > kMaxBody) error = "response body too large";
        else if (f->data) body.assign(f->data, f->data + f->numBytes);
        const bool bodyOk = ok && error.empty();
        Impl* impl = tag->impl;
        const unsigned long long id = tag->id;
        const unsigned gen = tag->generation;
        delete tag;
        emscripten_fetch_close(f);
        impl->complete(id, gen, bodyOk, status, std::move(error), std::move(body));
    }

    // In a later frame, as on the desktop, never inside the caller's send().
    void complete(unsigned long long id, unsigned gen, bool ok, long status, std::string error, std::vector<char> body) {
        Director::get()->queueTask([this, id, gen, ok, status, error = std::move(error), body = std::move(body)]() mutable {
            if (gen != generation) return;  // sent before a shutdown
            auto it = inFlight.find(id);
            if (it == inFlight.end()) return;
            RefPtr<HttpRequest> request = std::move(it->second);
            inFlight.erase(it);
            deliverHttpResponse(std::move(request), ok, status, std::move(error), std::move(body));
        });
    }
};

HttpClient::HttpClient() : impl_(new Impl()) {}

HttpClient* HttpClient::get() {
    static HttpClient* client = new HttpClient();
    return client;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    const unsigned long long id = impl_->nextId++;
    impl_->inFlight[id] = request;
    trace("http-request", {{"url", request->getUrl()}});
    const std::string& url = request->getUrl();
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        // Not a protocol the game talks; answered like a refused transfer.
        impl_->complete(id, impl_->generation, false, -1, "unsupported protocol", {});
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(impl_->totalTimeout) * 1000u;
    attr.onsuccess = Impl::done;
    attr.onerror = Impl::done;
    attr.userData = new Impl::Tag{impl_, id, impl_->generation};
    emscripten_fetch(&attr, url.c_str());
}

void HttpClient::setTimeouts(long /*connectSeconds: the browser has no separate one*/, long totalSeconds) {
    impl_->totalTimeout = totalSeconds;
}

void HttpClient::shutdown() {
    // Transfers still running complete into the new generation and do nothing.
    ++impl_->generation;
    dropInFlight(impl_->inFlight);
}

int HttpClient::pending() const { return static_cast<int>(impl_->inFlight.size()); }

}  // namespace eng
