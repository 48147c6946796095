#pragma once
// Replacing a file so that a kill or a full disk never leaves it short or empty:
// the data goes to "<file>.tmp", is flushed to disk, then renamed over the file
// (and the folder flushed). On any failure the old file stays as it was.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct SafeFile {
    // Writes and commits; false with *error set ("cannot write X: reason").
    static bool Replace(const std::filesystem::path& file, std::string_view data, std::string* error);

    // The two halves, for callers that must stop between them (a test fault).
    static std::filesystem::path TemporaryFor(const std::filesystem::path& file);
    static bool WriteTemporary(const std::filesystem::path& file, std::string_view data, std::string* error);
    static bool Commit(const std::filesystem::path& file, std::string* error);

    // Creates the folder when needed and checks a file can be made in it; false
    // with *error set otherwise.
    static bool CanWriteIn(const std::filesystem::path& folder, std::string* error);
    // Checks the file can be written (creating it to find out, then removing it again).
    static bool CanWrite(const std::filesystem::path& file, std::string* error);

    // A file name read from data: a plain name inside its folder (no separators,
    // no "." or "..", not empty, no NUL). Settings name files this way.
    static bool IsPlainName(std::string_view name);
};

}  // namespace engine
