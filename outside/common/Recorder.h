#pragma once
// Every call into a stand-in and every event it raises is recorded here, in
// order, so tests (and a person reading the calls file) can see what happened.
// Thread-safe: plug-in callbacks record from worker threads.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace outside {

struct CallRecord {
    std::uint64_t seq = 0;
    std::string area;     // "net", "java", "ads", "analytics", "remoteconfig", "video"
    std::string name;     // "Notification.initNotification", "ShowAd", "OnInterstitialClosed"
    nlohmann::json data;  // arguments or event payload
    bool mainThread = true;
};

class Recorder {
  public:
    static void Record(std::string_view area, std::string_view name, nlohmann::json data = nullptr);

    static std::vector<CallRecord> All();
    static std::vector<CallRecord> Of(std::string_view area);
    // The names recorded for an area, in order.
    static std::vector<std::string> Names(std::string_view area);
    static std::size_t Count(std::string_view area, std::string_view name);
    // The last record of that name, or an empty record (seq 0).
    static CallRecord Last(std::string_view area, std::string_view name);
    static void Clear();

    // Settings "recorder": { "file": name in the data folder (empty: none),
    // "log_lines": also write each record as an info line }.
    static void Reset();
};

}  // namespace outside
