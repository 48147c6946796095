/*
 * Builds one WAV file per voice clip listed in a JSON table, remaking only those whose inputs
 * changed. MakeVoices turns table entries into clips with a signature, compares these with the
 * saved manifest, and lets a pool of threads render the outdated ones. MakeClip either runs the
 * speech program and tidies its output or writes silence of an estimated length. The manifest is
 * updated only after all threads have joined, so the workers never touch it.
 */
#include "tools/soundgen/Voices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "tools/soundgen/Synth.h"

extern char** environ;

namespace soundgen {

namespace fs = std::filesystem;

namespace {

struct Voice {
    std::string name = "en";
    int pitch = 50;
    int speed = 160;
};

// The signature records the mode, voice settings and text behind the audio. The build flag is set
// before the workers start; failed is set by the one worker handling the clip and read after the
// join.
struct Clip {
    std::string name;
    std::string text;
    Voice voice;
    std::string signature;
    bool build = false;
    bool failed = false;
};

// Characters, not bytes: Cyrillic takes two bytes a letter in UTF-8.
std::size_t Utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// At speed 160 this is 16 characters a second, so 32 characters give 0.3 + 2 = 2.3 seconds. The
// floor of 60 keeps a zero or negative speed from breaking the division.
double EstimateSeconds(const Clip& c) {
    // espeak's speed is words a minute; about six characters a word with the space.
    double charsPerSecond = std::max(60, c.voice.speed) * 6.0 / 60.0;
    return 0.3 + double(Utf8Length(c.text)) / charsPerSecond;
}

// Starts the program directly, without a shell, so spaces and quotes in the text need no escaping.
// posix_spawn does not search PATH, so espeak must be a usable file path.
bool RunEspeak(const std::string& espeak, const Clip& c, const std::string& wav) {
    std::vector<std::string> args = {
        espeak, "-v", c.voice.name, "-p", std::to_string(c.voice.pitch), "-s", std::to_string(c.voice.speed),
        "-w",   wav,  c.text};
    std::vector<char*> argv;
    // These pointers refer into the strings of args, which must stay unchanged until the spawn
    // call has returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams are discarded; success is judged by the exit status alone.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, espeak.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, and on failure there is no child to wait for.
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    // A child ended by a signal counts as a failure, just like a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Trims silence at both ends (keeping a short margin) and evens the level.
void Tidy(std::vector<float>& s, int rate) {
    const float threshold = 0.01f;
    std::size_t first = 0, last = s.size();
    while (first < s.size() && std::fabs(s[first]) < threshold) ++first;
    while (last > first && std::fabs(s[last - 1]) < threshold) --last;
    // A clip with nothing above the threshold is left as it is, at full length.
    if (first >= last) return;
    const std::size_t margin = std::size_t(0.04 * rate);
    // The comparison avoids unsigned underflow when the sound starts within the margin, which is
    // 882 samples at 22050 Hz.
    first = first > margin ? first - margin : 0;
    last = std::min(s.size(), last + margin);
    s = std::vector<float>(s.begin() + long(first), s.begin() + long(last));
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : s) v *= 0.9f / peak;
}

// Returns false when synthesis, reading or writing fails, leaving the silent replacement to the
// caller.
bool MakeClip(const VoiceJob& job, const Clip& c, const fs::path& out) {
    if (!job.espeak.empty()) {
        // The temporary name comes from the clip's own output path, so workers on differently
        // named clips do not collide.
        fs::path tmp = out;
        tmp += ".espeak.wav";
        std::vector<float> samples;
        int rate = kVoiceRate;
        bool ok = RunEspeak(job.espeak, c, tmp.string()) && ReadWav16Mono(tmp.string(), samples, rate) &&
                  !samples.empty();
        std::error_code ec;
        // The error-code overload does not throw if the program never created the file.
        fs::remove(tmp, ec);
        if (ok) {
            Tidy(samples, rate);
            // The clip keeps the sample rate read from the synthesized file; kVoiceRate applies to
            // the silent ones.
            return WriteWav(out.string(), samples, 1, rate);
        }
        return false;
    }
    std::vector<float> silence(std::size_t(EstimateSeconds(c) * kVoiceRate), 0.f);
    return WriteWav(out.string(), silence, 1, kVoiceRate);
}

}  // namespace

// Returns 1 when the table cannot be read or lacks a needed entry. Clips that fail to synthesize
// only produce a warning and still give 0.
int MakeVoices(const VoiceJob& job) {
    nlohmann::json table, manifest = nlohmann::json::object();
    try {
        std::ifstream in(job.table);
        table = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        std::cerr << "soundgen: cannot read " << job.table << ": " << e.what() << "\n";
        return 1;
    }
    try {
        std::ifstream in(job.manifest);
        // A missing manifest leaves the empty object in place, so every clip counts as outdated.
        if (in) manifest = nlohmann::json::parse(in);
    } catch (const std::exception&) {
        manifest = nlohmann::json::object();  // rebuilt from scratch
    }

    // Each at() throws on a missing key; the calls sit inside the try block below, so one gap
    // rejects the whole table.
    auto voiceOf = [&](const std::string& speaker) {
        Voice v;
        const auto& j = table.at("voices").at(speaker).at(job.language);
        v.name = j.at("voice").get<std::string>();
        v.pitch = j.at("pitch").get<int>();
        v.speed = j.at("speed").get<int>();
        return v;
    };

    std::vector<Clip> clips;
    try {
        const Voice child = voiceOf("child"), father = voiceOf("father");
        for (const auto& e : table.at("clips")) {
            Clip c;
            c.name = e.at("clip").get<std::string>();
            c.text = e.at(job.language).get<std::string>();
            // Searching backwards from position 0 makes this a prefix test: names starting with
            // dw- get the father's voice.
            c.voice = c.name.rfind("dw-", 0) == 0 ? father : child;
            // An example is espeak|en|50|160|Hello. The leading word makes clips written silently
            // be rebuilt once a speech program is configured.
            c.signature = (job.espeak.empty() ? std::string("silent") : std::string("espeak")) + "|" +
                          c.voice.name + "|" + std::to_string(c.voice.pitch) + "|" +
                          std::to_string(c.voice.speed) + "|" + c.text;
            clips.push_back(std::move(c));
        }
    } catch (const std::exception& e) {
        std::cerr << "soundgen: bad voice table " << job.table << ": " << e.what() << "\n";
        return 1;
    }

    fs::create_directories(job.outDir);
    int toBuild = 0;
    for (auto& c : clips) {
        fs::path out = fs::path(job.outDir) / (c.name + ".wav");
        // Rebuilds when the file is gone, the clip has no manifest entry, or the recorded
        // signature differs in any part.
        c.build = !fs::exists(out) || !manifest.contains(c.name) || manifest[c.name] != c.signature;
        toBuild += c.build;
    }

    std::atomic<std::size_t> next{0};
    int jobs = job.jobs > 0 ? job.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w)
        workers.emplace_back([&] {
            // The atomic increment hands each index to exactly one worker. The vector is not
            // resized while they run, so the references into it stay valid.
            for (std::size_t i; (i = next++) < clips.size();) {
                Clip& c = clips[i];
                if (!c.build) continue;
                fs::path out = fs::path(job.outDir) / (c.name + ".wav");
                if (!MakeClip(job, c, out)) {
                    c.failed = true;
                    // A silent file of plausible length replaces the failed clip.
                    std::vector<float> silence(std::size_t(EstimateSeconds(c) * kVoiceRate), 0.f);
                    WriteWav(out.string(), silence, 1, kVoiceRate);
                }
            }
        });
    // The failed flags may be read only after this, when no worker can still be writing them.
    for (auto& t : workers) t.join();

    int failed = 0;
    std::string firstFailed;
    for (auto& c : clips) {
        if (c.failed) {
            if (failed++ == 0) firstFailed = c.name;
            // Without an entry the clip counts as outdated next time, even though its silent file
            // exists.
            manifest.erase(c.name);  // tried again next build
        } else {
            manifest[c.name] = c.signature;
        }
    }
    if (failed > 0)
        std::cerr << "soundgen: warning: " << failed << " " << job.language
                  << " voice clips could not be synthesized (first: " << firstFailed
                  << "); they were written silent\n";
    {
        // The manifest is saved after the clips are written, so a run interrupted earlier leaves
        // the old signatures and the changed clips are made again.
        std::ofstream out(job.manifest, std::ios::trunc);
        out << manifest.dump(1) << "\n";
    }
    std::cout << "soundgen: " << job.language << " voice clips: " << clips.size() << " (" << toBuild
              << " made" << (job.espeak.empty() ? ", silent" : "") << ")\n";
    return 0;  // silent stand-ins keep the build going
}

}  // namespace soundgen
