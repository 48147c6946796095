// soundgen: makes the game's sounds at build time.
//   soundgen fx <names.txt> <outdir>      one clip per effect name
//   soundgen music <outdir>               "Kid lounge 1" .. "Kid lounge 5"
//   soundgen voices --table T --language L --out DIR --manifest M [--espeak PATH] [--jobs N]

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Music.h"
#include "tools/soundgen/Synth.h"
#include "tools/soundgen/Voices.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit status as well as printing, so callers can write `return Usage()`. Status 2
// sets a bad command line apart from the 1 that Fx and Music return when their work fails.
int Usage() {
    std::cerr << "usage: soundgen fx <names.txt> <outdir>\n"
                 "       soundgen music <outdir>\n"
                 "       soundgen voices --table T --language L --out DIR --manifest M [--espeak PATH] "
                 "[--jobs N]\n";
    return 2;
}

// Works in two passes, first reading and checking the whole list, then rendering. Each name
// doubles as the file name, so a name listed twice is rendered twice to the same path and counted
// twice in the total.
int Fx(const std::string& namesFile, const std::string& outDir) {
    std::ifstream in(namesFile);
    if (!in) {
        std::cerr << "soundgen: cannot read " << namesFile << "\n";
        return 1;
    }
    std::vector<std::string> names;
    // Trailing carriage returns and spaces go first, so a list with Windows line endings still
    // matches the recipe names: "door \r" becomes "door". A line of spaces ends up empty and is
    // skipped, as is one starting with '#'. Spaces inside a name stay.
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    // Checking every name before creating the directory means an unknown effect ends the run with
    // no clip written.
    for (auto& n : names)
        if (!soundgen::HasEffect(n)) {
            std::cerr << "soundgen: no recipe for effect \"" << n << "\"\n";
            return 1;
        }
    fs::create_directories(outDir);
    for (auto& n : names) {
        soundgen::Buffer b = soundgen::MakeEffect(n);
        if (!soundgen::WriteWav((fs::path(outDir) / (n + ".wav")).string(), b.s, 1, b.rate)) {
            std::cerr << "soundgen: cannot write " << n << ".wav\n";
            // Stops at the first failed write; clips already written stay on disk.
            return 1;
        }
    }
    std::cout << "soundgen: " << names.size() << " effect clips\n";
    return 0;
}

int Music(const std::string& outDir) {
    fs::create_directories(outDir);
    // Tracks count from 1, and the same number goes to MakeMusic and into the file name, so t = 1
    // gives "Kid lounge 1.wav".
    for (int t = 1; t <= soundgen::kMusicTracks; ++t) {
        soundgen::Buffer b = soundgen::MakeMusic(t);
        std::string path = (fs::path(outDir) / ("Kid lounge " + std::to_string(t) + ".wav")).string();
        if (!soundgen::WriteWav(path, b.s, 1, b.rate)) {
            std::cerr << "soundgen: cannot write " << path << "\n";
            return 1;
        }
    }
    std::cout << "soundgen: " << soundgen::kMusicTracks << " music loops\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty()) return Usage();
    if (a[0] == "fx" && a.size() == 3) return Fx(a[1], a[2]);
    if (a[0] == "music" && a.size() == 2) return Music(a[1]);
    if (a[0] == "voices") {
        soundgen::VoiceJob job;
        // Options come as name and value pairs after the mode word: i = 1 reads a[1] as the name
        // and a[2] as its value, then i = 3. Order is free, and a repeated option keeps its last
        // value.
        for (std::size_t i = 1; i + 1 < a.size(); i += 2) {
            const std::string& k = a[i];
            const std::string& v = a[i + 1];
            if (k == "--table")
                job.table = v;
            else if (k == "--language")
                job.language = v;
            else if (k == "--out")
                job.outDir = v;
            else if (k == "--manifest")
                job.manifest = v;
            else if (k == "--espeak")
                job.espeak = v;
            else if (k == "--jobs")
                job.jobs = std::stoi(v);
            else
                return Usage();
        }
        // Only these four are required; --espeak and --jobs keep the VoiceJob defaults when left
        // out.
        if (job.table.empty() || job.language.empty() || job.outDir.empty() || job.manifest.empty())
            return Usage();
        return soundgen::MakeVoices(job);
    }
    return Usage();
}
