// One app-view page hit per screen, sent through the engine's HTTP client.
#pragma once

#include <string>
#include <vector>

#include "engine/Http.h"
#include "engine/Layer.h"

class GoogleAnalytics : public eng::Layer {
public:
    // Created with new and added to the reporting layer, which then owns it
    // (the constructor hands the creation reference to the autorelease pool).
    GoogleAnalytics();
    void createActor() {}

    // Builds and sends one hit for the screen name. With no endpoint
    // configured nothing is sent and one log line says so.
    void call_google_analytics(const char* screenName);
    void onHttpRequestCompleted(eng::Ref* sender, eng::HttpResponse* response);

    // The usual caller pattern in one call: new node, child of `parent`, hit.
    static void send(eng::Node* parent, const std::string& screenName);

    // Overrides the build's endpoint for this run (host --analytics-endpoint).
    static void setEndpoint(const std::string& url);
    static const std::string& endpoint();
    // What standard output shows of an answer: its first bytes, escaped
    // (printable ASCII as it is, the rest as \xNN), and its size when cut.
    static std::string bodyExcerpt(const std::vector<char>& body);
    // The full hit URL for a window of w x h.
    static std::string hitUrl(const std::string& endpoint, const std::string& screenName, int w, int h);
};
