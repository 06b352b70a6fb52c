/*
 * Replaces a file so that its path shows either the old bytes or the complete new ones: a
 * StagedFile writes a temporary in the target's folder, then renames it over the target. Begin
 * opens the temporary, Add may follow many times, and Commit ends the sequence; a failure before
 * the rename leaves the target untouched. Synced durability adds an fsync of the temporary before
 * the rename and of the folder after it. The other functions read a whole file, move one aside
 * under a numbered name, and clear temporaries whose writer is gone.
 */
#include "engine/io/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Why(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// A bare name such as "save.dat" has an empty parent path, which open() would refuse, so the
// current folder stands in for it.
fs::path FolderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::atomic<unsigned long> syncsSoFar{0};

int Sync(int fd) {
    // Counted before the call, so failed syncs are included, for files and folders alike. Relaxed
    // order is enough for a plain tally.
    syncsSoFar.fetch_add(1, std::memory_order_relaxed);
    return ::fsync(fd);
}

// Without this the rename itself may not survive a power cut.
bool SyncFolder(const fs::path& folder, std::string* error) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, Why("cannot open folder", folder, errno));
        return false;
    }
    bool ok = Sync(fd) == 0;
    if (!ok) SetError(error, Why("cannot sync folder", folder, errno));
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write() may take less than it was offered: if it takes 4 of 10 bytes, the next round
        // offers the remaining 6. A call interrupted by a signal is repeated with the same bytes.
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string TemporaryPrefix(const fs::path& path) {
    // Hidden, and named after the target so leftovers can be told apart.
    return "." + path.filename().string() + ".tmp-";
}

// The writer's pid, when `name` is one of our temporaries for that prefix.
std::optional<pid_t> TemporaryOwner(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    name.remove_prefix(prefix.size());
    // What follows the prefix must read pid, dash, sequence: "812-3" gives pid 812 and sequence 3,
    // while "-3", "812" and "812-" are refused here.
    size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return std::nullopt;
    long pid = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    // from_chars stops at the first character that is no digit, so the end must be the dash
    // itself; "81x-3" fails. Pid 0 is refused because kill() would take it for the caller's
    // process group.
    if (ec != std::errc() || end != name.data() + dash || pid <= 0) return std::nullopt;
    unsigned long seq = 0;
    auto [end2, ec2] = std::from_chars(name.data() + dash + 1, name.data() + name.size(), seq);
    if (ec2 != std::errc() || end2 != name.data() + name.size()) return std::nullopt;
    return static_cast<pid_t>(pid);
}

std::atomic<unsigned long> temporarySequence{0};

}  // namespace

unsigned long FileSyncsSoFar() { return syncsSoFar.load(std::memory_order_relaxed); }

StagedFile::StagedFile(fs::path path, Durability durability) : path_(std::move(path)), durability_(durability) {}

// Abandoning a staged file removes its temporary. After Commit fd_ is -1, so this does nothing.
StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
}

bool StagedFile::Fail(const std::string& what, const fs::path& which, std::string* error) {
    // Saved first, because the close and unlink in Discard can overwrite errno.
    const int err = errno;
    Discard();
    SetError(error, Why(what, which, err));
    return false;
}

bool StagedFile::Begin(std::string* error) {
    // Beginning again drops whatever an unfinished earlier round had staged.
    Discard();
    if (path_.filename().empty()) {
        SetError(error, "not a file path: " + path_.string());
        return false;
    }
    const fs::path folder = FolderOf(path_);
    const std::string prefix = TemporaryPrefix(path_);
    // Unique per process and call, so two writers never share a temporary;
    // O_EXCL skips a stale one left by an earlier process with the same pid.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = folder / (prefix + std::to_string(::getpid()) + "-" +
                               std::to_string(temporarySequence.fetch_add(1)));
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a name already taken is worth another sequence number; an error such as a missing
        // folder would just repeat.
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        SetError(error, Why("cannot create", temporary_, errno));
        return false;
    }
    return true;
}

bool StagedFile::Add(std::string_view bytes, std::string* error) {
    if (fd_ < 0) {
        SetError(error, "nothing is being written to " + path_.string());
        return false;
    }
    // One failed write gives up the whole staged file, so a later Add or Commit reports that
    // nothing is being written.
    if (!WriteAll(fd_, bytes)) return Fail("cannot write", temporary_, error);
    return true;
}

bool StagedFile::Commit(std::string* error) {
    if (fd_ < 0) {
        SetError(error, "nothing is being written to " + path_.string());
        return false;
    }
    const bool synced = durability_ == Durability::Synced;
    // The bytes must be on the disk before the rename, or a power cut could leave the target's
    // name on incomplete content.
    if (synced && Sync(fd_) != 0) return Fail("cannot sync", temporary_, error);
    const int closed = ::close(fd_);
    // Cleared even when close fails, so that Discard cannot close the same number again after the
    // system has given it to another file.
    fd_ = -1;
    if (closed != 0) {
        const int err = errno;
        ::unlink(temporary_.c_str());
        SetError(error, Why("cannot close", temporary_, err));
        return false;
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary_.c_str());
        SetError(error, Why("cannot replace", path_, err));
        return false;
    }
    // The new bytes are in place; only their durability is in doubt now.
    return !synced || SyncFolder(FolderOf(path_), error);
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string* error, Durability durability) {
    StagedFile file(path, durability);
    // Stops at the first step that fails, and the error text comes from that step.
    return file.Begin(error) && file.Add(bytes, error) && file.Commit(error);
}

// An empty file gives an empty string; nullopt means the path could not be opened or read, or is
// not a regular file.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // A folder or a pipe at the path is not our file (and a pipe would block).
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    // The size is only a hint to save reallocations. The loop reads until the end of the file,
    // whatever length was reported.
    if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

fs::path MoveAside(const fs::path& path, std::string_view reason) {
    if (path.filename().empty()) return {};
    struct stat info {};
    // lstat does not follow links, so a symbolic link is itself what gets moved, even when its
    // target is missing.
    if (::lstat(path.c_str(), &info) != 0) return {};
    // With reason "bad", "save.dat" becomes "save.dat.bad-1", or "save.dat.bad-2" when the first
    // is taken.
    const std::string base = path.string() + "." + std::string(reason.empty() ? "aside" : reason) + "-";
    for (int n = 1; n <= 100000; ++n) {
        const fs::path target = base + std::to_string(n);
        // Refuse to replace an earlier copy even if one appears between our
        // check and the rename; fall back where the file system lacks that.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            // The move has already happened, so a failed folder sync does not change the result.
            SyncFolder(FolderOf(path), nullptr);
            return target;
        }
        if (errno == EEXIST) continue;
        // These two codes mean that renaming without replacing is not supported here; any other
        // error ends the attempt.
        if (errno != EINVAL && errno != ENOSYS) return {};
        if (!S_ISDIR(info.st_mode)) {
            // link() also refuses an existing name, which keeps earlier copies. Folders cannot be
            // hard-linked, so they go straight to the plain rename below.
            if (::link(path.c_str(), target.c_str()) == 0) {
                ::unlink(path.c_str());
                SyncFolder(FolderOf(path), nullptr);
                return target;
            }
            if (errno == EEXIST) continue;
        }
        struct stat taken {};
        if (::lstat(target.c_str(), &taken) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) != 0) return {};
        SyncFolder(FolderOf(path), nullptr);
        return target;
    }
    return {};
}

int RemoveLeftoverTemporaries(const fs::path& path) {
    const std::string prefix = TemporaryPrefix(path);
    const pid_t self = ::getpid();
    std::error_code ec;
    fs::directory_iterator it(FolderOf(path), ec);
    if (ec) return 0;
    int removed = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        std::optional<pid_t> owner = TemporaryOwner(name, prefix);
        // Temporaries of this process may belong to a StagedFile still being written, so they
        // stay.
        if (!owner || *owner == self) continue;
        // A zombie still answers; only a process that is truly gone is safe to clean up after.
        if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace engine
