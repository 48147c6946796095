#pragma once
// Files that must survive a crash or a kill: a write goes to "<file>.tmp",
// is flushed to disk and renamed over the file (then the folder is flushed),
// so the file is always either the old or the new content; and a damaged file
// is kept aside for inspection instead of being overwritten.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class SafeFile {
  public:
    // Creates the folder when needed. False with the reason in `error` when
    // any step fails; the old file is then untouched and no temporary is left.
    static bool WriteAtomically(const std::filesystem::path& file, std::string_view data,
                                std::string* error = nullptr);
    // Renames the file to "<file>.damaged", or ".damaged.1", ".damaged.2", ...
    // when taken. The new path, or empty with the reason in `error`.
    static std::filesystem::path KeepAside(const std::filesystem::path& file, std::string* error = nullptr);
    // Writes all of data to an open descriptor, going on after interruptions.
    static bool WriteAll(int fd, std::string_view data);
    // The whole file; false when it cannot be opened or read.
    static bool ReadAll(const std::filesystem::path& file, std::string& out);
};

}  // namespace engine
