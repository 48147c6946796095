// The notification store (OutsideNotifications.json): read, due ones delivered,
// listed and written again.
#include "fuzz/FuzzSupport.h"
#include "outside/java/JavaBridge.h"
#include "outside/java/NotificationPlugin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& world = kivfuzz::World();
    using outside::java::NotificationPlugin;
    // The plugin's state is static, so it is cleared before the file is replaced; otherwise
    // entries of the previous input could mix with this one.
    NotificationPlugin::Reset();
    // With a fixed clock, which entries are due depends on the input alone, so a failing input
    // fails the same way when replayed.
    NotificationPlugin::SetClock([] { return std::int64_t{1700000000000}; });
    kivfuzz::WriteFile(kivfuzz::DataFolder() / "OutsideNotifications.json", kivfuzz::Text(data, size));
    NotificationPlugin::Scheduled();
    NotificationPlugin::Poll();
    auto cls = outside::java::JavaBridge::FindClass(NotificationPlugin::kClassName);
    // The calls are skipped when the bridge knows no such class.
    if (cls) {
        cls->CallStatic("getAllSavedNotificationsString", {outside::java::JavaBridge::CurrentActivity()});
        cls->CallStatic("getLastIntentContent", {outside::java::JavaBridge::CurrentActivity()});
        cls->CallStatic("cancelObsoleteNotifications", {outside::java::JavaBridge::CurrentActivity()});
    }
    world.Step();
    NotificationPlugin::Reset();
    return 0;
}
