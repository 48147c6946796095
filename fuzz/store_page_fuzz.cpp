// Store pages and answers: the Android app and developer pages, the iOS lookup answer and developer page.
#include <vector>

#include "core/ApplicationInfo.h"
#include "engine/platform/Application.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    using KIV::AppStore::ApplicationInfoLoader;
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto loader = std::make_shared<ApplicationInfoLoader>(engine::RuntimePlatform::Android,
                                                          KIV::AppStore::ApplicationInfo::Callback{});
    loader->ParseAndroidPage(bytes);
    ApplicationInfoLoader::ParseiOSPage(bytes);
    KIV::AppStore::AccountInfo::ParseAndroidAccountPage(bytes);
    KIV::AppStore::AccountInfo::ParseiOSAccountPage(bytes);
    return 0;
}
