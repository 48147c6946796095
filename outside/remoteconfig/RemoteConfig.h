#pragma once
// Stand-in for the remote-configuration SDK: activate and fetch-and-activate
// with completion callbacks that arrive on the SDK's worker thread; values by
// key as text, bool, 64-bit integer or double. The server's values come from
// settings "remoteconfig": { "server_values": {...}, "server_file": a JSON file
// in the data folder (else the asset root) merged over them, "fetch_delay_s":
// 0.3, "activate_delay_s": 0.05, "fetch_fails": false, "on_worker": true }.
// A fetch fails while the internet is not reachable. Fetched and activated
// values are kept between runs in "OutsideRemoteConfig.json" in the data
// folder, as a real SDK keeps them. Calls and completions are recorded
// (area "remoteconfig").

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace outside::remoteconfig {

enum class ValueSource : int { StaticValue = 0, DefaultValue = 1, RemoteValue = 2 };

// A value that does not read as the asked type.
class ValueFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ConfigValue {
  public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

    const std::string& StringValue() const { return text_; }
    // "1", "true", "t", "yes", "y", "on" are true; "0", "false", "f", "no", "n", "off" and ""
    // are false (case-insensitive); anything else throws ValueFormatError.
    bool BooleanValue() const;
    // Decimal integer text; an empty value is 0; anything else throws ValueFormatError.
    std::int64_t LongValue() const;
    double DoubleValue() const;
    ValueSource source() const { return source_; }

  private:
    std::string text_;
    ValueSource source_ = ValueSource::StaticValue;
};

class RemoteConfig {
  public:
    static RemoteConfig& DefaultInstance();

    // Makes the last fetched values active; true when there were new ones.
    void ActivateAsync(std::function<void(bool)> done);
    // Fetches from the server and activates; false when the fetch failed.
    void FetchAndActivateAsync(std::function<void(bool)> done);
    ConfigValue GetValue(const std::string& key) const;
    std::vector<std::string> Keys() const;
    void SetDefaults(std::map<std::string, std::string> defaults);

    // Forgets memory state (the stored file stays: it is the device's storage).
    static void Reset();
};

}  // namespace outside::remoteconfig
