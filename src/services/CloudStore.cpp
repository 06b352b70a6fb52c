/*
 * Serves cloud queries and downloads out of a local folder. A public call copies the folder and
 * pace, wraps its arguments in a job and queues it on the service worker; the job does the disk
 * work there and sends its trace line, warnings and completion back through the frame queue. Jobs
 * own the shared state, so it can outlast the store, while posted callbacks refer to it only
 * weakly. The closing flag is tested along the way, and a job that finds it set ends without a
 * completion.
 */
#include "services/CloudStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/io/AtomicFile.h"
#include "services/SafePath.h"
#include "services/ServiceWorker.h"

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

// Found must come with an object, since it is read here without a check; Query sets the two
// together. Object 12 of class Level, matched by its field name, gives "cloud query Level name
// found 12".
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

CloudQueryResult Failed(std::string why) { return {CloudQueryStatus::Failed, std::nullopt, std::move(why)}; }

// Reads one object; fields that are neither text nor a safe file are left out.
std::optional<CloudObject> ReadObject(const fs::path& file, const std::string& cls, std::vector<std::string>& warnings) {
    const std::string where = cls + "/" + file.filename().string();
    std::optional<std::string> bytes = engine::ReadWholeFile(file);
    // Parsing with exceptions off yields a discarded value for bad JSON, and an unreadable file
    // leaves a null one. Neither is an object, so the one test below catches both and the worker
    // sees no throw.
    json j = bytes ? json::parse(*bytes, nullptr, false) : json();
    if (!j.is_object()) {
        warnings.push_back("Cloud store: skipped " + where + ": " + (bytes ? "not a JSON object" : "cannot be read"));
        return std::nullopt;
    }
    // The id comes from the file name, not from the content: 42.json is object 42.
    CloudObject object(cls, file.stem().string());
    for (const auto& [key, v] : j.items()) {
        if (v.is_string()) {
            object.SetText(key, v.get<std::string>());
        } else if (v.is_object() && v.size() == 1 && v.contains("file") && v["file"].is_string()) {
            const std::string name = v["file"].get<std::string>();
            // A refused name costs the object only this field; its other fields can still be
            // matched and returned.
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
    // symlink_status does not follow links, so a dangling link counts as existing and fails the
    // next test. Only a class with no entry at all is reported as not found.
    if (!fs::exists(fs::symlink_status(classDir, ec))) return {CloudQueryStatus::NotFound, std::nullopt, {}};
    if (!fs::is_directory(classDir, ec) || !IsInside(folder, classDir)) return Failed("the class lies outside the store");
    std::vector<fs::path> entries;
    // The error_code forms keep the walk from throwing. An error ends the loop early, and the test
    // after it then fails the query rather than answering from a partial list.
    for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The suffix alone is five characters, so a file named just ".json" is left out, while
        // "7.json" with six is taken.
        if (name.size() > 5 && name.ends_with(".json")) entries.push_back(it->path());
    }
    if (ec) return Failed("the class cannot be read");
    // Directory order is unspecified, so sorting is what makes the first match repeatable. The
    // order is textual: 10.json comes before 2.json.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        if (!IsInside(classDir, entry) || !fs::is_regular_file(entry, ec)) {
            warnings.push_back("Cloud store: skipped " + cls + "/" + entry.filename().string() +
                               ": not an object file of the store");
            continue;
        }
        std::optional<CloudObject> object = ReadObject(entry, cls, warnings);
        if (!object) continue;
        // An absent field or a file field gives no text and so never matches, not even an empty
        // value. Objects after the match are not read, so they add no warnings.
        if (std::optional<std::string> text = object->GetText(field); text && *text == value)
            return {CloudQueryStatus::Found, std::move(object), {}};
    }
    return {CloudQueryStatus::NotFound, std::nullopt, {}};
}

}  // namespace

// State shared by the store and its jobs. The mutex guards folder, pace and running; closing is
// atomic so that a job can poll it without the lock.
struct LocalCloudStore::Impl {
    ServiceSinks sinks;
    std::shared_ptr<ServiceWorker> worker;
    // Tells the destructor whether it may stop the worker; one passed in belongs to others as
    // well.
    bool ownWorker = false;
    std::weak_ptr<Impl> weakSelf;

    mutable std::mutex mutex;
    fs::path folder;
    Pace pace;
    size_t running = 0;
    std::atomic<bool> closing{false};

    Impl(ServiceSinks s, std::shared_ptr<ServiceWorker> w) : sinks(std::move(s)), worker(std::move(w)) {
        if (!worker) {
            worker = std::make_shared<ServiceWorker>();
            ownWorker = true;
        }
    }

    bool Closing() const { return closing.load(); }

    // Each job holds the store's state, so what it touches outlives the store
    // itself; once the store is closing, a job that comes up does nothing.
    bool Start(std::function<void(Impl&)> work) {
        std::shared_ptr<Impl> self = weakSelf.lock();
        if (!self || Closing()) return false;
        {
            // Counted before queueing, because the worker may finish the job before Add returns.
            // Counting afterwards could take the unsigned count below zero.
            std::lock_guard lock(mutex);
            ++running;
        }
        const bool queued = worker->Add([self, work = std::move(work)] {
            // A job skipped for closing still reaches the decrement. The lock is taken only after
            // the work, so other threads can read or change the settings meanwhile.
            if (!self->Closing()) work(*self);
            std::lock_guard lock(self->mutex);
            --self->running;
        });
        // A refused job never runs its own decrement, so the count is taken back here.
        if (!queued) {
            std::lock_guard lock(mutex);
            --running;
        }
        return queued;
    }

    // Waits like a slow network would; false when the store or the worker is closing.
    bool Pause(std::chrono::nanoseconds d) {
        return worker->Pause(d, [this] { return Closing(); });
    }

    // The only way a job reaches the frame thread: the trace, the log and the
    // completion run there, and only while the store is still open.
    void HandOver(std::function<void(Impl&)> fn) {
        if (!sinks.post) return;  // no frame queue: nothing may be run from here instead
        sinks.Post([weak = weakSelf, fn = std::move(fn)] {
            // Both tests are needed: a job still under way can keep the state alive after the
            // store itself has gone, and then only the closing flag stops the callback.
            std::shared_ptr<Impl> self = weak.lock();
            if (self && !self->Closing()) fn(*self);
        });
    }

    // Copies both settings under one lock when the call is made, so a later SetFolder or SetPace
    // leaves queued jobs unchanged.
    std::pair<fs::path, Pace> Snapshot() const {
        std::lock_guard lock(mutex);
        return {folder, pace};
    }

    void RunQuery(const fs::path& dir, const Pace& p, const std::string& cls, const std::string& field,
                  const std::string& value, QueryDone done) {
        if (!Pause(p.queryDelay)) return;
        // Collected here and logged in the hand-over, because the log may only be called on the
        // frame thread.
        std::vector<std::string> warnings;
        CloudQueryResult result = Query(dir, cls, field, value, warnings);
        // Built before the result is moved into the callback below.
        std::string line = QueryLine(cls, field, result);
        if (Closing()) return;
        HandOver([warnings = std::move(warnings), line = std::move(line), result = std::move(result),
                  done = std::move(done)](Impl& self) {
            for (const std::string& w : warnings) self.sinks.Warning(w);
            self.sinks.Trace(line);
            if (done) done(result);
        });
    }

    // Empty when cut short by closing.
    std::optional<CloudDownloadResult> Fetch(const fs::path& dir, const Pace& p, const CloudFile& file,
                                             const fs::path& destination) {
        auto failed = [](std::string why) { return CloudDownloadResult{false, std::move(why), 0}; };
        if (dir.empty()) return failed("no cloud folder is set");
        // The prefix test must come first, since it guarantees that substr starts within the
        // string. "local:files/a.png" leaves "a.png"; the address, not file.name, decides what is
        // read.
        if (!file.url.starts_with(kAddressPrefix) || !IsPlainName(file.url.substr(kAddressPrefix.size())))
            return failed("not an address of this store");
        const fs::path files = dir / "files";
        const fs::path source = files / file.url.substr(kAddressPrefix.size());
        if (!IsInside(files, source)) return failed("the file is not in the store");
        if (destination.filename().empty()) return failed("the destination is not a file path");

        std::error_code ec;
        // Links are resolved first, so O_NOFOLLOW refuses only a link that has taken the file's
        // place since. fstat then examines the opened descriptor rather than the path, so the type
        // checked is that of the file being read.
        const fs::path real = fs::canonical(source, ec);
        int in = ec ? -1 : ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat info {};
        if (in < 0 || ::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
            if (in >= 0) ::close(in);
            return failed("the file is not in the store");
        }
        // Closes the descriptor on every return from here on, including the early ones inside the
        // loop.
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closeIn{in};

        // Written the way the engine writes every file that must never be
        // seen half done; a download cut off by a crash is cleaned up like theirs.
        engine::RemoveLeftoverTemporaries(destination);
        engine::StagedFile out(destination);
        std::string why;
        if (!out.Begin(&why)) return failed("the destination folder cannot be written: " + why);
        // At least one byte, because a read into an empty buffer returns 0, which the loop would
        // take for the end of the file.
        std::vector<char> buffer(std::max<size_t>(p.chunkBytes, 1));
        uint64_t bytes = 0;
        for (;;) {
            ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return failed(std::string("cannot read the file: ") + std::strerror(errno));
            if (n == 0) break;
            if (!out.Add(std::string_view(buffer.data(), static_cast<size_t>(n)), &why))
                return failed("cannot write the download: " + why);
            bytes += static_cast<uint64_t>(n);
            // Closing is noticed here, between chunks. The empty result means that no completion
            // is due, unlike a failure, which is reported. With full reads of the default 256 KiB,
            // a 600 KiB file pauses three times.
            if (!Pause(p.chunkDelay)) return std::nullopt;
        }
        if (!out.Commit(&why)) return failed("cannot put the download in place: " + why);
        return CloudDownloadResult{true, {}, bytes};
    }

    void RunDownload(const fs::path& dir, const Pace& p, const CloudFile& file, const fs::path& destination,
                     DownloadDone done) {
        std::optional<CloudDownloadResult> result = Fetch(dir, p, file, destination);
        // Failures go on to the completion like successes; only a download cut short by closing is
        // dropped.
        if (!result || Closing()) return;
        HandOver([line = DownloadLine(file, *result), r = *result, done = std::move(done)](Impl& self) {
            self.sinks.Trace(line);
            if (done) done(r);
        });
    }
};

LocalCloudStore::LocalCloudStore(const ServiceSettings& settings, ServiceSinks sinks,
                                 std::shared_ptr<ServiceWorker> worker)
    : impl_(std::make_shared<Impl>(std::move(sinks), std::move(worker))) {
    // Set here because the shared owner does not exist yet while Impl is being constructed. Start
    // refuses every job without it.
    impl_->weakSelf = impl_;
    impl_->folder = settings.cloudDir;
}

LocalCloudStore::~LocalCloudStore() {
    // The flag goes up before the wake, so that a pause it interrupts finds the store closing. A
    // shared worker is not waited for; its remaining jobs hold the state themselves.
    impl_->closing = true;
    impl_->worker->Wake();
    if (impl_->ownWorker) impl_->worker->Stop();
}

void LocalCloudStore::SetFolder(const fs::path& folder) {
    std::lock_guard lock(impl_->mutex);
    impl_->folder = folder;
}

void LocalCloudStore::SetPace(const Pace& pace) {
    std::lock_guard lock(impl_->mutex);
    impl_->pace = pace;
}

// Waits for the whole worker, so with a shared one also for work that is not this store's.
void LocalCloudStore::WaitIdle() { impl_->worker->WaitIdle(); }

// A job leaves this count when its work ends, though its completion may still be waiting in the
// frame queue.
size_t LocalCloudStore::Running() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->running;
}

std::string LocalCloudStore::AddressOf(const std::string& fileName) { return std::string(kAddressPrefix) + fileName; }

bool LocalCloudStore::FindFirst(const std::string& className, const std::string& field, const std::string& value,
                                QueryDone done) {
    auto [dir, pace] = impl_->Snapshot();
    // Mutable so that the completion can be moved out of the job, which runs at most once.
    return impl_->Start([dir = dir, pace = pace, className, field, value, done = std::move(done)](Impl& m) mutable {
        m.RunQuery(dir, pace, className, field, value, std::move(done));
    });
}

bool LocalCloudStore::Download(const CloudFile& file, const fs::path& destination, DownloadDone done) {
    auto [dir, pace] = impl_->Snapshot();
    return impl_->Start([dir = dir, pace = pace, file, destination, done = std::move(done)](Impl& m) mutable {
        m.RunDownload(dir, pace, file, destination, std::move(done));
    });
}

}  // namespace services
