// What both HTTP clients (libcurl on the desktop, the browser's fetch in the
// page) share: the request's own methods and the delivery of an answer.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Http.h"

namespace eng {

// A body larger than this is not an answer the game wants.
constexpr size_t kMaxBody = 16u << 20;

// Main thread: traces the answer and runs the request's callback; the request
// (and with it the target) is let go after the callback.
void deliverHttpResponse(RefPtr<HttpRequest> request, bool ok, long code, std::string error, std::vector<char> body);

// Requests waiting for an answer, by the client's own id.
using InFlight = std::map<unsigned long long, RefPtr<HttpRequest>>;
// Lets every waiting request (and its target) go. Releasing may delete
// targets, whose destructors must see an empty map.
void dropInFlight(InFlight& inFlight);

}  // namespace eng
