#pragma once
// Facts about the device, settable for tests.

#include <string>

namespace engine {

class SystemInfo {
  public:
    static std::string deviceModel();             // "Desktop" unless set
    static std::string deviceName();              // host name
    static std::string deviceUniqueIdentifier();  // machine id (hashed), stable per machine
    static std::string operatingSystem();         // "Linux 6.1.0 x86_64"
    static int systemMemorySize();                // MB
    static int processorCount();
    static int processorFrequency();   // MHz: the fastest core's rated speed, else /proc/cpuinfo; 0 unknown
    static int graphicsMemorySize();   // MB: the first graphics card's video memory; 0 unknown
    static void SetDeviceModel(std::string model);
    static void SetDeviceUniqueIdentifier(std::string id);
    static void SetOperatingSystem(std::string os);
    static void SetSystemMemorySize(int megabytes);
    static void SetProcessorFrequency(int megahertz);
    static void SetGraphicsMemorySize(int megabytes);
    static void Reset();
};

}  // namespace engine
