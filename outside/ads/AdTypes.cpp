/*
 * Turns the ad enums into fixed texts, flag bits and banner sizes, and turns an error name back
 * into its value. The functions keep no state, and the texts they return are string literals that
 * the caller must not free. ParseAdError relies on AdErrorName, so both directions share one
 * spelling.
 */
#include "outside/ads/AdTypes.h"

namespace outside::ads {

const char* AdTypeName(AdType type) {
    switch (type) {
        case AdType::Banner:
            return "Banner";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Rewarded:
            return "Rewarded";
    }
    // Reached only by a number cast to AdType that matches no enumerator; the other name functions
    // also end in such a fallback, so none returns null.
    return "Unknown";
}

// The enum value is the bit position: Rewarded is 2, and 1 << 2 gives 4, which is
// AdFlags::Rewarded. HasFlag shifts the other way, so the numbering of AdType and AdFlags must
// stay in step.
AdFlags FlagOf(AdType type) { return static_cast<AdFlags>(1 << static_cast<int>(type)); }

const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::TopCenter:
            return "TopCenter";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomCenter:
            return "BottomCenter";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Undefined:
            return "Undefined";
    }
    // AdPosition has no enumerator for 6, so that value ends here too.
    return "Undefined";
}

const char* AdSizeName(AdSize size) {
    switch (size) {
        case AdSize::None:
            return "None";
        case AdSize::Banner:
            return "Banner";
        case AdSize::AdaptiveBanner:
            return "AdaptiveBanner";
        case AdSize::SmartBanner:
            return "SmartBanner";
        case AdSize::Leaderboard:
            return "Leaderboard";
        case AdSize::MediumRectangle:
            return "MediumRectangle";
    }
    return "None";
}

// Both outputs are written for every input, so callers need not preset them.
void AdSizePoints(AdSize size, int& width, int& height) {
    switch (size) {
        case AdSize::Leaderboard:
            width = 728, height = 90;
            break;
        case AdSize::MediumRectangle:
            width = 300, height = 250;
            break;
        case AdSize::AdaptiveBanner:
        case AdSize::SmartBanner:
            // The width of -1 is a marker and not a length, so it has to be replaced by a real
            // width before any scaling; the height is usable as it is.
            width = -1, height = 50;
            break;  // the screen's width
        // Covers AdSize::Banner as well as None and unknown values, so an unchosen size still
        // gives a 320 by 50 banner.
        default:
            width = 320, height = 50;
            break;
    }
}

const char* AdErrorName(AdError error) {
    switch (error) {
        case AdError::Internal:
            return "Internal";
        case AdError::NotReady:
            return "NotReady";
        case AdError::NoFill:
            return "NoFill";
        case AdError::Timeout:
            return "Timeout";
        case AdError::NoConnection:
            return "NoConnection";
        case AdError::Configuration:
            return "Configuration";
        case AdError::IntervalNotYetPassed:
            return "IntervalNotYetPassed";
        case AdError::AlreadyDisplayed:
            return "AlreadyDisplayed";
        case AdError::NotForeground:
            return "NotForeground";
        case AdError::ManagerIsDisabled:
            return "ManagerIsDisabled";
    }
    // An unknown code takes the name of a real error, so the result "Internal" alone does not
    // prove that the value was AdError::Internal.
    return "Internal";
}

// These texts are for display or logs; ParseAdError does not accept them where they differ from
// the names, as "No Fill" does from "NoFill".
const char* AdErrorMessage(AdError error) {
    switch (error) {
        case AdError::Internal:
            return "Internal error";
        case AdError::NotReady:
            return "Ad are not ready";
        case AdError::NoFill:
            return "No Fill";
        case AdError::Timeout:
            return "Timeout";
        case AdError::NoConnection:
            return "No internet connection detected";
        case AdError::Configuration:
            return "Invalid configuration";
        case AdError::IntervalNotYetPassed:
            return "Interval between impressions Ad has not yet passed";
        case AdError::AlreadyDisplayed:
            return "Ad already displayed";
        case AdError::NotForeground:
            return "Application is not foreground";
        case AdError::ManagerIsDisabled:
            return "Manager is disabled";
    }
    return "Internal error";
}

// Compares the exact, case-sensitive name with each code in turn: "NoFill" fails at 0 and 1, then
// matches at 2. When nothing matches, out keeps its old value, so the result must be checked
// first.
bool ParseAdError(const std::string& name, AdError& out) {
    // The loop needs codes without gaps from 0 and ManagerIsDisabled as the highest; an error
    // added after it is not found until this bound moves.
    for (int i = 0; i <= static_cast<int>(AdError::ManagerIsDisabled); ++i) {
        if (name == AdErrorName(static_cast<AdError>(i))) {
            out = static_cast<AdError>(i);
            return true;
        }
    }
    return false;
}

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Undefined:
            return "Undefined";
        case ConsentStatus::Accepted:
            return "Accepted";
        case ConsentStatus::Denied:
            return "Denied";
    }
    // An unknown status reads as undecided, never as accepted.
    return "Undefined";
}

const char* AudienceName(Audience audience) {
    switch (audience) {
        case Audience::Undefined:
            return "Undefined";
        case Audience::Children:
            return "Children";
        case Audience::NotChildren:
            return "NotChildren";
    }
    return "Undefined";
}

}  // namespace outside::ads
