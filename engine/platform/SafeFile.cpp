#include "engine/platform/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, std::string_view data) {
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

bool Failed(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

fs::path SafeFile::TemporaryFor(const fs::path& file) { return fs::path(file.string() + ".tmp"); }

bool SafeFile::WriteTemporary(const fs::path& file, std::string_view data, std::string* error) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fs::path tmp = TemporaryFor(file);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failed(error, "cannot write " + tmp.string() + ": " + std::strerror(errno));
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        fs::remove(tmp, ec);
        return Failed(error, "cannot write " + tmp.string() + ": " + std::strerror(err));
    }
    return true;
}

bool SafeFile::Commit(const fs::path& file, std::string* error) {
    fs::path tmp = TemporaryFor(file);
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        int err = errno;
        std::error_code ec;
        fs::remove(tmp, ec);
        return Failed(error, "cannot replace " + file.string() + ": " + std::strerror(err));
    }
    // Make the rename itself durable.
    fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return true;
}

bool SafeFile::Replace(const fs::path& file, std::string_view data, std::string* error) {
    return WriteTemporary(file, data, error) && Commit(file, error);
}

bool SafeFile::CanWriteIn(const fs::path& folder, std::string* error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return Failed(error, "cannot create the folder " + folder.string());
    return CanWrite(folder / ".kiv_write_probe", error);
}

bool SafeFile::CanWrite(const fs::path& file, std::string* error) {
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Failed(error, "cannot write " + file.string() + ": " + std::strerror(errno));
    ::close(fd);
    if (!existed) fs::remove(file, ec);
    return true;
}

bool SafeFile::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace engine
