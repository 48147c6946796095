#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"

namespace kivfuzz {

namespace fs = std::filesystem;

const fs::path& FuzzAssets() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("kiv_fuzz_assets_" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "scenes");
        return d;
    }();
    return dir;
}

engine::TestWorld& World() {
    static engine::TestWorld* world = [] {
        engine::WorldOptions o;
        o.assetRoots = {FuzzAssets(), KIV_FUZZ_ASSET_DIR};
        // Error lines are the expected answer to most inputs: keep them off the terminal.
        auto* w = new engine::TestWorld(o);
        // libFuzzer ends with exit(): remove the temporary folders then.
        std::atexit([] {
            delete world;
            std::error_code ec;
            fs::remove_all(FuzzAssets(), ec);
        });
        return w;
    }();
    world->log().Clear();  // one input's lines at a time, or the capture grows for the whole run
    return *world;
}

std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path DataFolder() { return fs::path(engine::Application::persistentDataPath()); }

}  // namespace kivfuzz
