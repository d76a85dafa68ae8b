// Values fixed by whoever builds the game, kept in one place.
#pragma once

// Analytics collection URL (path "/collect"); empty sends nothing. Set with
// the CMake cache variable BB_ANALYTICS_ENDPOINT.
#ifndef BB_ANALYTICS_ENDPOINT
#define BB_ANALYTICS_ENDPOINT ""
#endif
// Tracking property id of the analytics account; the placeholder is harmless.
#ifndef BB_ANALYTICS_TRACKING_ID
#define BB_ANALYTICS_TRACKING_ID "UA-00000000-0"
#endif

namespace build {
inline constexpr const char* kAnalyticsEndpoint = BB_ANALYTICS_ENDPOINT;
// Already URL-encoded, ending in an encoded space.
inline constexpr const char* kDisplayName = "Bright%20Beaker%20Playroom%20";
inline constexpr const char* kTrackingId = BB_ANALYTICS_TRACKING_ID;
inline constexpr const char* kPackageId = "com.lumidex.brightbeakerplayroom";
inline constexpr const char* kAppVersion = "1.0.2";
}  // namespace build
