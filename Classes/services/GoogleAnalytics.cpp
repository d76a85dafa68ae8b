/*
 * Reports a screen view by packing the build's identifiers, the window size and the screen name
 * into one URL, and logs what comes back. send() creates a node, attaches it to the parent and
 * then has it make the request; the answer arrives later in onHttpRequestCompleted on that node.
 * The endpoint is one process-wide setting, and while it is empty no request is created.
 */
#include "services/GoogleAnalytics.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "engine/Director.h"
#include "engine/Log.h"

#include "services/BuildSettings.h"

using namespace eng;

namespace {
// The string is built on first use, so it is ready whenever setEndpoint or endpoint is called,
// whatever the order of static initialisation.
std::string& endpointSetting() {
    static std::string url = build::kAnalyticsEndpoint;
    return url;
}
}  // namespace

GoogleAnalytics::GoogleAnalytics() {
    init();
    // The reporting layer adds this node as a child and so becomes its owner.
    autorelease();
    setTouchEnabled(true);
    createActor();
}

// Affects hits made from now on; a request already sent keeps the URL it was built with.
void GoogleAnalytics::setEndpoint(const std::string& url) { endpointSetting() = url; }

const std::string& GoogleAnalytics::endpoint() { return endpointSetting(); }

std::string GoogleAnalytics::hitUrl(const std::string& endpoint, const std::string& screenName, int w, int h) {
    // Goes into the URL unchanged, twice: as the an value and, joined to the tracking id, as the
    // cid value.
    const std::string name = build::kDisplayName;
    const std::string tid = build::kTrackingId;
    std::string url = endpoint;
    url += "?v=1&ul=en-us&t=appview&sr=";
    url += std::to_string(w) + "x" + std::to_string(h);
    url += "&an=" + name;
    url += "&a=383935781&tid=" + tid;
    url += "&aid=" + std::string(build::kPackageId);
    url += "&cid=" + name + tid;
    url += "&_u=.sB&av=" + std::string(build::kAppVersion);
    url += "&_v=ma1b3&cd=" + screenName;
    url += "&qt=2500&z=185";
    return url;
}

void GoogleAnalytics::call_google_analytics(const char* screenName) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty name.
    const std::string name = screenName ? screenName : "";
    if (endpoint().empty()) {
        log("Analytics: no endpoint configured, page hit %s not sent", name.c_str());
        return;
    }
    const Size win = Director::get()->getWinSize();
    HttpRequest* request = HttpRequest::create();
    request->setUrl(hitUrl(endpoint(), name, static_cast<int>(win.width), static_cast<int>(win.height)));
    request->setTag("POST test1");
    // The cast relies on the client handing back, as sender, the target registered here.
    request->setResponseCallback(this, [](Ref* sender, HttpResponse* response) {
        static_cast<GoogleAnalytics*>(sender)->onHttpRequestCompleted(sender, response);
    });
    HttpClient::get()->send(request);
}

void GoogleAnalytics::onHttpRequestCompleted(Ref*, HttpResponse* response) {
    if (!response) return;
    // The response may carry no request; the tag is then empty and the completion line is left
    // out.
    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : std::string();
    if (!tag.empty()) log("%s completed", tag.c_str());
    const int code = static_cast<int>(response->getResponseCode());
    char status[64];
    std::memset(status, 0, sizeof status);
    // Output is cut at 63 characters plus the terminator, so a long tag is shortened rather than
    // overrunning the buffer.
    std::snprintf(status, sizeof status, "HTTP Status Code: %d, tag = %s", code, tag.c_str());
    log("response code: %d", code);
    log("response code: %s", status);
    if (code == 200) log("Success. Thank You");
    if (!response->isSucceed()) {
        log("response failed");
        log("error buffer: %s", response->getErrorBuffer().c_str());
        // After a failure only the status and the error text are logged; the body is not shown.
        return;
    }
    std::cout << "Http Test, dump data: " << bodyExcerpt(response->getResponseData()) << '\n';
}

std::string GoogleAnalytics::bodyExcerpt(const std::vector<char>& body) {
    // A server's answer reaches the user's terminal: no escape sequence of
    // its own may, and a few bytes tell all a hit's answer has to tell.
    constexpr size_t kShown = 120;
    std::string out;
    for (size_t i = 0; i < body.size() && i < kShown; ++i) {
        // Where char is signed, a byte such as 0xe9 would be negative and print as ffffffe9; the
        // cast keeps it at two hex digits.
        const unsigned char c = static_cast<unsigned char>(body[i]);
        // Doubling the backslash keeps the output unambiguous: a newline byte shows as \x0a, while
        // those four characters in the body show as \\x0a.
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    // The limit counts body bytes, not escaped characters: a 300-byte body shows its first 120 and
    // then "... (300 bytes)".
    if (body.size() > kShown) out += "... (" + std::to_string(body.size()) + " bytes)";
    return out;
}

void GoogleAnalytics::send(Node* parent, const std::string& screenName) {
    auto* analytics = new GoogleAnalytics();
    // Until this call only the autorelease pool refers to the node, so it has to be attached
    // before the pool is next drained.
    parent->addChild(analytics);
    analytics->call_google_analytics(screenName.c_str());
}
