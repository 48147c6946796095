#pragma once
// The voice lines: a table of clip name -> line per language, spoken with
// espeak-ng (the child higher and quicker, the father lower), or written as
// silent clips of an estimated length when espeak-ng is not available.

#include <string>

namespace soundgen {

struct VoiceJob {
    std::string table;     // the JSON table
    std::string language;  // "English", "Russian": a key of every clip and of every voice
    std::string outDir;
    std::string manifest;  // what each clip was made from, to skip unchanged ones
    std::string espeak;    // path of espeak-ng; empty: silent clips
    int jobs = 0;          // parallel synthesis; 0 = hardware threads
};

// 0 on success (clips that failed to synthesize are written silent, with a warning).
int MakeVoices(const VoiceJob& job);

constexpr int kVoiceRate = 22050;

}  // namespace soundgen
