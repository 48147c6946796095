#pragma once
// Stand-ins for the small Android plug-ins:
//  - "com.rivudureve.nativevibration.Vibration": static Vibrate(long ms),
//    VibratePattern(long[] ms), Stop(); recorded, nothing else.
//  - "com.rivudureve.review.AppReviewBridge": static launch(listener), the
//    listener implementing "com.rivudureve.review.AppReviewListener"; after a
//    delay it calls onComplete() or onFailed().
//  - "com.rivudureve.appupdate.AppUpdateBridge": static check(listener), the
//    listener implementing "com.rivudureve.appupdate.AppUpdateListener"; after a
//    delay it calls onSkippedAppUpdate(), or reports a download with
//    onBeginLoadAppUpdate(long total) and onLoadProgressAppUpdated(long loaded)
//    steps and then onSkippedAppUpdate() (nothing is installed here).
//
// Settings "java": {
//   "review": { "outcome": "complete" | "failed" | "throw", "delay_s": 1, "on_worker": true },
//   "update": { "outcome": "skipped" | "download" | "throw" | "silent", "delay_s": 0.5,
//               "total_bytes": 4194304, "steps": 4, "step_delay_s": 0.25, "on_worker": true } }
// "throw" makes the static call itself fail; "silent" never calls back.

namespace outside::java {

struct StorePlugins {
    static constexpr const char* kVibrationClass = "com.rivudureve.nativevibration.Vibration";
    static constexpr const char* kReviewClass = "com.rivudureve.review.AppReviewBridge";
    static constexpr const char* kReviewListener = "com.rivudureve.review.AppReviewListener";
    static constexpr const char* kUpdateClass = "com.rivudureve.appupdate.AppUpdateBridge";
    static constexpr const char* kUpdateListener = "com.rivudureve.appupdate.AppUpdateListener";
};

}  // namespace outside::java
