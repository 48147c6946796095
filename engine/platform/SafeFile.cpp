/*
 * Replaces files through a temporary sibling and offers the reads and checks around that.
 * WriteAtomically runs WriteTemporary and then Commit, which must follow in that order because
 * Commit renames what the first step left behind. Failures are returned as false or an empty path,
 * and the steps that take an error pointer fill it when it is not null.
 */
#include "engine/platform/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}

}  // namespace

// write may accept only part of the data, so the loop advances by what was taken. EINTR means a
// signal interrupted the call before anything was written, and the same piece is tried again.
bool SafeFile::WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The temporary sits in the same folder as the file, since rename cannot cross file systems.
fs::path SafeFile::TemporaryFor(const fs::path& file) { return fs::path(file.string() + ".tmp"); }

bool SafeFile::WriteTemporary(const fs::path& file, std::string_view data, std::string* error) {
    std::error_code ec;
    // A failure here is not checked, because the open below then fails and reports the reason.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fs::path tmp = TemporaryFor(file);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot write " + tmp.string() + ": " + std::strerror(errno));
    // fsync comes before the rename in Commit; otherwise a crash could leave the new name pointing
    // at data that never reached the disk.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    // Saved at once because close and remove may change errno. A close error counts only if the
    // writing went well, so the first cause is the one reported.
    int err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        fs::remove(tmp, ec);
        return Fail(error, "cannot write " + tmp.string() + ": " + std::strerror(err));
    }
    return true;
}

bool SafeFile::Commit(const fs::path& file, std::string* error) {
    fs::path tmp = TemporaryFor(file);
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        int err = errno;
        std::error_code ec;
        fs::remove(tmp, ec);
        return Fail(error, "cannot replace " + file.string() + ": " + std::strerror(err));
    }
    // Make the rename itself durable.
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // Best effort: the new content is already in place under the final name, so a folder that
    // cannot be opened or flushed does not turn the result into a failure.
    int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return true;
}

bool SafeFile::WriteAtomically(const fs::path& file, std::string_view data, std::string* error) {
    return WriteTemporary(file, data, error) && Commit(file, error);
}

fs::path SafeFile::KeepAside(const fs::path& file, std::string* error) {
    fs::path target = file.string() + ".damaged";
    std::error_code ec;
    for (int i = 1; fs::exists(target, ec) && i < 1000; ++i) target = file.string() + ".damaged." + std::to_string(i);
    fs::rename(file, target, ec);
    if (ec) {
        Fail(error, "could not move it aside: " + ec.message());
        return {};
    }
    return target;
}

bool SafeFile::ReadAll(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not the bad bit on in, so it reads as an empty string
    // with success. out changes only at the end.
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = std::move(ss).str();
    return true;
}

bool SafeFile::CanWriteIn(const fs::path& folder, std::string* error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The folder's existence decides, not the error code of the creation.
    if (!fs::is_directory(folder, ec)) return Fail(error, "cannot create the folder " + folder.string());
    return CanWrite(folder / ".kiv_write_probe", error);
}

bool SafeFile::CanWrite(const fs::path& file, std::string* error) {
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    // Append without truncation leaves the content of an existing file alone. existed was taken
    // before this call, which may create the file, so only a file made by the probe is removed.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot write " + file.string() + ": " + std::strerror(errno));
    ::close(fd);
    if (!existed) fs::remove(file, ec);
    return true;
}

// Only the exact names "." and ".." are refused, so "..a" passes. Backslashes are refused on every
// platform.
bool SafeFile::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace engine
