// OutsideSettings.json in the data folder, merged over the shipped one; the
// stand-ins read their sections in a fresh world and run a few frames.
#include "engine/testing/TestWorld.h"
#include "fuzz/FuzzSupport.h"
#include "outside/ads/MediationSdk.h"
#include "outside/analytics/Analytics.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/java/JavaBridge.h"
#include "outside/net/Http.h"
#include "outside/remoteconfig/RemoteConfig.h"
#include "outside/video/VideoPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::WorldOptions o;
    o.assetRoots = {KIV_FUZZ_ASSET_DIR};
    engine::TestWorld world(o);
    kivfuzz::WriteFile(kivfuzz::DataFolder() / outside::Settings::kFileName, kivfuzz::Text(data, size));
    // Must follow the write: the reload is what brings the new file into the settings the calls
    // below read.
    outside::Settings::Reload();
    outside::net::Http::options();
    outside::Recorder::Record("net", "Fuzz");
    outside::video::VideoPlayer::DurationOf("Fuzz");
    outside::analytics::AnalyticsSdk::LogEvent("fuzz");
    // The keys can come from the input, so each is read both as an integer and as a float,
    // whatever its value looks like.
    for (const std::string& k : outside::analytics::RemoteSettings::GetKeys()) {
        outside::analytics::RemoteSettings::GetInt(k);
        outside::analytics::RemoteSettings::GetFloat(k);
    }
    outside::ads::MediationSdk::preset();
    outside::java::JavaBridge::FindClass("java.util.Locale");
    outside::remoteconfig::RemoteConfig::DefaultInstance().Keys();
    world.Step(3);
    return 0;
}
