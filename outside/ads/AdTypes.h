#pragma once
// Value types of the stand-in ad mediation SDK.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace outside::ads {

enum class AdType : int { Banner = 0, Interstitial = 1, Rewarded = 2 };
const char* AdTypeName(AdType type);  // "Banner", "Interstitial", "Rewarded"

// Format bits of a manager.
enum class AdFlags : int { None = 0, Banner = 1, Interstitial = 2, Rewarded = 4, Everything = 7 };
inline AdFlags operator|(AdFlags a, AdFlags b) {
    return static_cast<AdFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline AdFlags operator&(AdFlags a, AdFlags b) {
    return static_cast<AdFlags>(static_cast<int>(a) & static_cast<int>(b));
}
inline bool HasFlag(AdFlags mask, AdType type) {
    return (static_cast<int>(mask) >> static_cast<int>(type)) & 1;
}
AdFlags FlagOf(AdType type);

enum class AdPosition : int {
    TopCenter = 0,
    TopLeft = 1,
    TopRight = 2,
    BottomCenter = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Undefined = 7,
};
const char* AdPositionName(AdPosition position);

// Banner sizes; 0 stands for none chosen.
enum class AdSize : int {
    None = 0,
    Banner = 1,
    AdaptiveBanner = 2,
    SmartBanner = 3,
    Leaderboard = 4,
    MediumRectangle = 5
};
const char* AdSizeName(AdSize size);
// Size in density-independent points (160 per inch).
void AdSizePoints(AdSize size, int& width, int& height);

enum class AdError : int {
    Internal = 0,
    NotReady = 1,
    NoFill = 2,
    Timeout = 3,
    NoConnection = 4,
    Configuration = 5,
    IntervalNotYetPassed = 6,
    AlreadyDisplayed = 7,
    NotForeground = 8,
    ManagerIsDisabled = 9,
};
const char* AdErrorName(AdError error);     // "NoFill"
const char* AdErrorMessage(AdError error);  // "No Fill"
bool ParseAdError(const std::string& name, AdError& out);

enum class ConsentStatus : int { Undefined = 0, Accepted = 1, Denied = 2 };
const char* ConsentStatusName(ConsentStatus status);
enum class Audience : int { Undefined = 0, Children = 1, NotChildren = 2 };
const char* AudienceName(Audience audience);

// What the SDK tells about one impression.
struct AdMetaData {
    AdType type = AdType::Banner;
    std::string network;      // the serving network as the SDK names it
    std::string creativeId;   // may be empty
    int impressionDepth = 0;  // impressions of this user so far, this one included
    double revenue = 0;       // of this impression, in USD
    double lifetimeRevenue = 0;
    std::string identifier;  // the manager id
};

// The content of the last-page ad the application promotes.
struct LastPageAdContent {
    std::string headline;
    std::string adText;
    std::string destinationURL;
    std::string imageURL;
    std::string iconURL;
    bool operator==(const LastPageAdContent&) const = default;
};

class MediationManager;

struct InitialConfiguration {
    std::string error;  // empty on success
    std::string managerId;
    std::string countryCode;
    bool isConsentRequired = false;
    std::shared_ptr<MediationManager> manager;
};

// Thrown by initialisation on a platform or configuration the SDK does not support.
class NotSupportedError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace outside::ads
