/*
 * Builds autoreleased requests, hands each finished answer to its request's callback, and empties
 * a table of waiting requests.
 */
#include "engine/HttpShared.h"

#include "engine/Trace.h"

namespace eng {

HttpRequest* HttpRequest::create() {
    auto* r = new HttpRequest();
    r->autorelease();
    return r;
}

void HttpRequest::setResponseCallback(Ref* target, std::function<void(Ref*, HttpResponse*)> cb) {
    target_ = target;
    cb_ = std::move(cb);
}

void deliverHttpResponse(RefPtr<HttpRequest> request, bool ok, long code, std::string error, std::vector<char> body) {
    trace("http-response", {{"url", request->getUrl()}, {"status", static_cast<long long>(code)}, {"ok", ok}});
    // The release below drops this function's own reference, so a callback that keeps the response
    // must retain it.
    auto* response = new HttpResponse();
    response->request_ = request;
    response->ok_ = ok;
    response->code_ = code;
    response->error_ = std::move(error);
    response->body_ = std::move(body);
    if (request->getCallback()) request->getCallback()(request->getTarget(), response);
    response->release();
}

void dropInFlight(InFlight& inFlight) {
    InFlight dropped = std::move(inFlight);
    // Moving from a map does not guarantee it is empty, hence the explicit clear.
    inFlight.clear();
    dropped.clear();
}

}  // namespace eng
