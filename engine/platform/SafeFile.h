#pragma once
// Files that must survive a crash, a kill or a full disk: a write goes to
// "<file>.tmp", is flushed to disk and renamed over the file (then the folder
// is flushed), so the file is always either the old or the new content; a
// damaged file is kept aside for inspection instead of being overwritten.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class SafeFile {
  public:
    // Creates the folder when needed. False with the reason in `error`
    // ("cannot write X: reason") when any step fails; the old file is then
    // untouched and no temporary is left.
    static bool WriteAtomically(const std::filesystem::path& file, std::string_view data,
                                std::string* error = nullptr);

    // The two halves of WriteAtomically, for callers that must stop between them (a test fault).
    static std::filesystem::path TemporaryFor(const std::filesystem::path& file);
    static bool WriteTemporary(const std::filesystem::path& file, std::string_view data, std::string* error);
    static bool Commit(const std::filesystem::path& file, std::string* error);

    // Renames the file to "<file>.damaged", or ".damaged.1", ".damaged.2", ...
    // when taken. The new path, or empty with the reason in `error`.
    static std::filesystem::path KeepAside(const std::filesystem::path& file, std::string* error = nullptr);
    // Writes all of data to an open descriptor, going on after interruptions.
    static bool WriteAll(int fd, std::string_view data);
    // The whole file; false when it cannot be opened or read.
    static bool ReadAll(const std::filesystem::path& file, std::string& out);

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
