// Asynchronous HTTP GET on one worker thread; completions on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Base.h"

namespace eng {

class Node;
class HttpResponse;

class HttpRequest : public Ref {
public:
    static HttpRequest* create();
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    // The target is retained with the request until the callback has run.
    void setResponseCallback(Ref* target, std::function<void(Ref* sender, HttpResponse* response)> cb);
    Ref* getTarget() const { return target_.get(); }
    const std::function<void(Ref*, HttpResponse*)>& getCallback() const { return cb_; }

private:
    std::string url_, tag_;
    RefPtr<Ref> target_;
    std::function<void(Ref*, HttpResponse*)> cb_;
};

class HttpResponse : public Ref {
public:
    HttpRequest* getHttpRequest() const { return request_.get(); }
    // Completed with a status in 200..299.
    bool isSucceed() const { return ok_; }
    long getResponseCode() const { return code_; }  // -1 without an HTTP answer
    const std::string& getErrorBuffer() const { return error_; }
    const std::vector<char>& getResponseData() const { return body_; }

    RefPtr<HttpRequest> request_;
    bool ok_ = false;
    long code_ = -1;
    std::string error_;
    std::vector<char> body_;
};

class HttpClient {
public:
    static HttpClient* get();
    // Hands the request to the worker; the caller may drop its reference at
    // once. The completion runs on the main thread during a later frame.
    void send(HttpRequest* request);
    void setTimeouts(long connectSeconds, long totalSeconds);
    // Stops the worker without waiting for a pending transfer to finish its
    // timeout, and drops pending completions unrun. Called at teardown.
    void shutdown();
    // At exit, before shutdown: the requests already sent get up to
    // `seconds` of wall time to be sent whole and answered (their callbacks
    // do not run), so a short run's hits still leave; any left then are
    // dropped with one log line. The desktop client's.
    void finishInFlight(double seconds);
    // Number of requests sent and not yet completed on the main thread.
    int pending() const;

private:
    HttpClient();
    struct Impl;
    Impl* impl_;
};

}  // namespace eng
