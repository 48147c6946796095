// The remote-configuration store (OutsideRemoteConfig.json): read, values read
// back in every type, written again.
#include "fuzz/FuzzSupport.h"
#include "outside/remoteconfig/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    using outside::remoteconfig::RemoteConfig;
    // Drops what the previous input loaded, so that DefaultInstance() below starts from the file
    // written next.
    RemoteConfig::Reset();
    kivfuzz::WriteFile(kivfuzz::DataFolder() / "OutsideRemoteConfig.json", kivfuzz::Text(data, size));
    auto& rc = RemoteConfig::DefaultInstance();
    for (const std::string& k : rc.Keys()) {
        auto v = rc.GetValue(k);
        v.StringValue();
        // Each conversion has its own try block. A value that fails as an integer is still tried
        // as a double and as a boolean, where one shared block would skip the rest.
        try {
            v.LongValue();
        } catch (const std::exception&) {
        }
        try {
            v.DoubleValue();
        } catch (const std::exception&) {
        }
        try {
            v.BooleanValue();
        } catch (const std::exception&) {
        }
    }
    rc.SetDefaults({{"fuzz", "1"}});
    RemoteConfig::Reset();
    return 0;
}
