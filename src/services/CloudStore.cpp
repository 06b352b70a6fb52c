#include "services/CloudStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/io/AtomicFile.h"
#include "services/SafePath.h"

namespace services {

namespace fs = std::filesystem;
using nlohmann::json;

std::optional<std::string> CloudObject::GetText(const std::string& field) const {
    auto it = texts_.find(field);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
}

std::optional<CloudFile> CloudObject::GetFile(const std::string& field) const {
    auto it = files_.find(field);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

namespace {

constexpr std::string_view kAddressPrefix = "local:files/";

std::string Shown(const std::string& name) { return IsPlainName(name) ? name : engine::Trace::Quote(name); }

std::string QueryLine(const std::string& cls, const std::string& field, const CloudQueryResult& r) {
    std::string line = "cloud query " + Shown(cls) + " " + Shown(field);
    switch (r.status) {
        case CloudQueryStatus::Found: return line + " found " + r.object->ObjectId();
        case CloudQueryStatus::NotFound: return line + " not found";
        case CloudQueryStatus::Failed: return line + " failed: " + r.error;
    }
    return line;
}

std::string DownloadLine(const CloudFile& file, const CloudDownloadResult& r) {
    return "cloud download " + Shown(file.name) + (r.ok ? std::string(" done") : " failed: " + r.error);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

CloudQueryResult Failed(std::string why) { return {CloudQueryStatus::Failed, std::nullopt, std::move(why)}; }

// Reads one object; fields that are neither text nor a safe file are left out.
std::optional<CloudObject> ReadObject(const fs::path& file, const std::string& cls, std::vector<std::string>& warnings) {
    const std::string where = cls + "/" + file.filename().string();
    std::optional<std::string> bytes = engine::ReadWholeFile(file);
    json j = bytes ? json::parse(*bytes, nullptr, false) : json();
    if (!j.is_object()) {
        warnings.push_back("Cloud store: skipped " + where + ": " + (bytes ? "not a JSON object" : "cannot be read"));
        return std::nullopt;
    }
    CloudObject object(cls, file.stem().string());
    for (const auto& [key, v] : j.items()) {
        if (v.is_string()) {
            object.SetText(key, v.get<std::string>());
        } else if (v.is_object() && v.size() == 1 && v.contains("file") && v["file"].is_string()) {
            const std::string name = v["file"].get<std::string>();
            if (IsPlainName(name))
                object.SetFile(key, {name, LocalCloudStore::AddressOf(name)});
            else
                warnings.push_back("Cloud store: " + where + ": field " + key + " names a file outside the store");
        }
    }
    return object;
}

CloudQueryResult Query(const fs::path& folder, const std::string& cls, const std::string& field,
                       const std::string& value, std::vector<std::string>& warnings) {
    if (folder.empty()) return Failed("no cloud folder is set");
    if (!IsPlainName(cls)) return Failed("not a class name");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return Failed("the cloud folder cannot be read");
    const fs::path classDir = folder / cls;
    if (!fs::exists(fs::symlink_status(classDir, ec))) return {CloudQueryStatus::NotFound, std::nullopt, {}};
    if (!fs::is_directory(classDir, ec) || !IsInside(folder, classDir)) return Failed("the class lies outside the store");
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 5 && name.ends_with(".json")) entries.push_back(it->path());
    }
    if (ec) return Failed("the class cannot be read");
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        if (!IsInside(classDir, entry) || !fs::is_regular_file(entry, ec)) {
            warnings.push_back("Cloud store: skipped " + cls + "/" + entry.filename().string() +
                               ": not an object file of the store");
            continue;
        }
        std::optional<CloudObject> object = ReadObject(entry, cls, warnings);
        if (!object) continue;
        if (std::optional<std::string> text = object->GetText(field); text && *text == value)
            return {CloudQueryStatus::Found, std::move(object), {}};
    }
    return {CloudQueryStatus::NotFound, std::nullopt, {}};
}

}  // namespace

struct LocalCloudStore::Impl {
    struct Worker {
        std::thread thread;
        bool done = false;
    };

    ServiceSinks sinks;
    std::weak_ptr<Impl> weakSelf;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    fs::path folder;
    Pace pace;
    size_t running = 0;
    std::list<Worker> workers;
    std::atomic<uint64_t> temporarySequence{0};

    explicit Impl(ServiceSinks s) : sinks(std::move(s)) {}

    bool Start(std::function<void()> job) {
        std::lock_guard lock(mutex);
        if (stopping) return false;
        // Finished workers have let go of the lock for good; joining them is quick.
        for (auto it = workers.begin(); it != workers.end();) {
            if (it->done) {
                it->thread.join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
        auto slot = workers.emplace(workers.end());
        try {
            slot->thread = std::thread([this, slot, job = std::move(job)] {
                job();
                {
                    std::lock_guard done(mutex);
                    slot->done = true;
                    --running;
                }
                changed.notify_all();
            });
        } catch (const std::system_error&) {
            // Out of threads: the work is refused like after closing.
            workers.erase(slot);
            return false;
        }
        ++running;
        return true;
    }

    bool Stopping() const {
        std::lock_guard lock(mutex);
        return stopping;
    }

    // Waits like a slow network would; false when the store is closing.
    template <class Duration>
    bool Pause(Duration d) {
        std::unique_lock lock(mutex);
        if (d <= Duration::zero()) return !stopping;
        return !changed.wait_for(lock, d, [this] { return stopping; });
    }

    // The only way a worker reaches the frame thread: the trace and the log
    // are written there, and only while the store still exists.
    void HandOver(std::function<void(Impl&)> fn) {
        if (!sinks.post) return;  // no frame queue: nothing may be run from here instead
        sinks.Post([weak = weakSelf, fn = std::move(fn)] {
            if (auto self = weak.lock()) fn(*self);
        });
    }

    std::pair<fs::path, Pace> Snapshot() const {
        std::lock_guard lock(mutex);
        return {folder, pace};
    }

    void RunQuery(const fs::path& dir, const Pace& p, const std::string& cls, const std::string& field,
                  const std::string& value, const QueryDone& done, bool onFrame) {
        if (!Pause(p.queryDelay)) return;
        std::vector<std::string> warnings;
        CloudQueryResult result = Query(dir, cls, field, value, warnings);
        std::string line = QueryLine(cls, field, result);
        if (Stopping()) return;
        HandOver([warnings, line, result, done = onFrame ? done : QueryDone()](Impl& self) {
            for (const std::string& w : warnings) self.sinks.Warning(w);
            self.sinks.Trace(line);
            if (done) done(result);
        });
        if (!onFrame && done) done(result);
    }

    // Empty when cut short by closing.
    std::optional<CloudDownloadResult> Fetch(const fs::path& dir, const Pace& p, const CloudFile& file,
                                             const fs::path& destination) {
        auto failed = [](std::string why) { return CloudDownloadResult{false, std::move(why), 0}; };
        if (dir.empty()) return failed("no cloud folder is set");
        if (!file.url.starts_with(kAddressPrefix) || !IsPlainName(file.url.substr(kAddressPrefix.size())))
            return failed("not an address of this store");
        const fs::path files = dir / "files";
        const fs::path source = files / file.url.substr(kAddressPrefix.size());
        if (!IsInside(files, source)) return failed("the file is not in the store");
        if (destination.filename().empty()) return failed("the destination is not a file path");

        std::error_code ec;
        const fs::path real = fs::canonical(source, ec);
        int in = ec ? -1 : ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat info {};
        if (in < 0 || ::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
            if (in >= 0) ::close(in);
            return failed("the file is not in the store");
        }

        const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
        // Named the way the engine names its atomic temporaries, so a download
        // cut off by a crash is cleaned up like theirs.
        engine::RemoveLeftoverTemporaries(destination);
        const std::string prefix = "." + destination.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
        fs::path temporary;
        int out = -1;
        for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
            temporary = folder / (prefix + std::to_string(temporarySequence.fetch_add(1)));
            out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (out < 0 && errno != EEXIST) break;
        }
        if (out < 0) {
            const int err = errno;
            ::close(in);
            return failed(std::string("the destination folder cannot be written: ") + std::strerror(err));
        }

        // Whatever goes wrong, the temporary goes and the destination is untouched.
        auto abandon = [&] {
            if (out >= 0) ::close(out);
            ::close(in);
            ::unlink(temporary.c_str());
        };
        std::vector<char> buffer(std::max<size_t>(p.chunkBytes, 1));
        uint64_t bytes = 0;
        for (;;) {
            ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int err = errno;
                abandon();
                return failed(std::string("cannot read the file: ") + std::strerror(err));
            }
            if (n == 0) break;
            if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) {
                const int err = errno;
                abandon();
                return failed(std::string("cannot write the download: ") + std::strerror(err));
            }
            bytes += static_cast<uint64_t>(n);
            if (!Pause(p.chunkDelay)) {
                abandon();
                return std::nullopt;
            }
        }
        ::close(in);
        const bool synced = ::fsync(out) == 0;
        const int closed = ::close(out);
        out = -1;
        if (!synced || closed != 0 || ::rename(temporary.c_str(), destination.c_str()) != 0) {
            const int err = errno;
            ::unlink(temporary.c_str());
            return failed(std::string("cannot put the download in place: ") + std::strerror(err));
        }
        if (int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        return CloudDownloadResult{true, {}, bytes};
    }

    void RunDownload(const fs::path& dir, const Pace& p, const CloudFile& file, const fs::path& destination,
                     const DownloadDone& done, bool onFrame) {
        std::optional<CloudDownloadResult> result = Fetch(dir, p, file, destination);
        if (!result || Stopping()) return;
        HandOver([line = DownloadLine(file, *result), r = *result, done = onFrame ? done : DownloadDone()](Impl& self) {
            self.sinks.Trace(line);
            if (done) done(r);
        });
        if (!onFrame && done) done(*result);
    }
};

LocalCloudStore::LocalCloudStore(const ServiceSettings& settings, ServiceSinks sinks)
    : impl_(std::make_shared<Impl>(std::move(sinks))) {
    impl_->weakSelf = impl_;
    impl_->folder = settings.cloudDir;
}

LocalCloudStore::~LocalCloudStore() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    for (;;) {
        std::list<Impl::Worker> taken;
        {
            std::lock_guard lock(impl_->mutex);
            taken.swap(impl_->workers);
        }
        if (taken.empty()) break;
        for (Impl::Worker& w : taken) w.thread.join();
    }
}

void LocalCloudStore::SetFolder(const fs::path& folder) {
    std::lock_guard lock(impl_->mutex);
    impl_->folder = folder;
}

void LocalCloudStore::SetPace(const Pace& pace) {
    std::lock_guard lock(impl_->mutex);
    impl_->pace = pace;
}

void LocalCloudStore::WaitIdle() {
    std::unique_lock lock(impl_->mutex);
    impl_->changed.wait(lock, [this] { return impl_->running == 0; });
}

size_t LocalCloudStore::Running() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->running;
}

std::string LocalCloudStore::AddressOf(const std::string& fileName) { return std::string(kAddressPrefix) + fileName; }

bool LocalCloudStore::FindFirst(const std::string& className, const std::string& field, const std::string& value,
                                QueryDone done) {
    auto [dir, pace] = impl_->Snapshot();
    Impl* m = impl_.get();
    return m->Start([m, dir, pace, className, field, value, done = std::move(done)] {
        m->RunQuery(dir, pace, className, field, value, done, false);
    });
}

bool LocalCloudStore::FindFirstOnFrame(const std::string& className, const std::string& field,
                                       const std::string& value, QueryDone done) {
    auto [dir, pace] = impl_->Snapshot();
    Impl* m = impl_.get();
    return m->Start([m, dir, pace, className, field, value, done = std::move(done)] {
        m->RunQuery(dir, pace, className, field, value, done, true);
    });
}

bool LocalCloudStore::Download(const CloudFile& file, const fs::path& destination, DownloadDone done) {
    auto [dir, pace] = impl_->Snapshot();
    Impl* m = impl_.get();
    return m->Start([m, dir, pace, file, destination, done = std::move(done)] {
        m->RunDownload(dir, pace, file, destination, done, false);
    });
}

bool LocalCloudStore::DownloadOnFrame(const CloudFile& file, const fs::path& destination, DownloadDone done) {
    auto [dir, pace] = impl_->Snapshot();
    Impl* m = impl_.get();
    return m->Start([m, dir, pace, file, destination, done = std::move(done)] {
        m->RunDownload(dir, pace, file, destination, done, true);
    });
}

}  // namespace services
