#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/Callbacks.h"
#include "services/ServiceSettings.h"

namespace services {

// A file field of a cloud object: the file's name and where to download it from.
struct CloudFile {
    std::string name;
    std::string url;
};

// One object of a cloud class: text fields and file fields by name.
class CloudObject {
public:
    CloudObject() = default;
    CloudObject(std::string className, std::string objectId)
        : className_(std::move(className)), objectId_(std::move(objectId)) {}

    const std::string& ClassName() const { return className_; }
    const std::string& ObjectId() const { return objectId_; }
    // Empty when the field is absent or of another kind.
    std::optional<std::string> GetText(const std::string& field) const;
    std::optional<CloudFile> GetFile(const std::string& field) const;
    bool Has(const std::string& field) const { return texts_.count(field) || files_.count(field); }

    void SetText(const std::string& field, std::string value) { texts_[field] = std::move(value); }
    void SetFile(const std::string& field, CloudFile file) { files_[field] = std::move(file); }

private:
    std::string className_, objectId_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, CloudFile> files_;
};

enum class CloudQueryStatus { Found, NotFound, Failed };

struct CloudQueryResult {
    CloudQueryStatus status = CloudQueryStatus::Failed;
    std::optional<CloudObject> object;  // set when Found
    std::string error;                  // why, when Failed
};

struct CloudDownloadResult {
    bool ok = false;
    std::string error;
    uint64_t bytes = 0;
};

// The cloud object store. Queries and downloads run on the service worker;
// their completions come on the frame thread, through the frame queue, and
// only while the store still exists. Every call may be made from any thread,
// including from inside a completion. False means the store is closing and
// the completion will not come.
class CloudStore {
public:
    using QueryDone = std::function<void(const CloudQueryResult&)>;
    using DownloadDone = std::function<void(const CloudDownloadResult&)>;

    virtual ~CloudStore() = default;

    // The first object of `className`, in the store's order, whose text field
    // `field` equals `value`.
    virtual bool FindFirst(const std::string& className, const std::string& field, const std::string& value,
                           QueryDone done) = 0;
    // Fetches a file field's content to `destination`. The file appears there
    // whole, or not at all, before the completion comes.
    virtual bool Download(const CloudFile& file, const std::filesystem::path& destination, DownloadDone done) = 0;
};

class ServiceWorker;

// A cloud store kept in a local folder:
//   DIR/CLASS/OBJECTID.json   one object: {"field": "text", "fileField": {"file": "NAME"}}
//   DIR/files/NAME            the content of a file field, downloaded from "local:files/NAME"
// Objects are searched in file-name order. Names that would lead out of the
// folder (in class names, file fields, addresses, or through links) are refused.
class LocalCloudStore final : public CloudStore {
public:
    // How slowly the local store answers, to stand in for a network.
    struct Pace {
        std::chrono::milliseconds queryDelay{0};
        size_t chunkBytes = 256 * 1024;
        std::chrono::microseconds chunkDelay{0};
    };

    // Works on `worker` (one of its own when none is given). Needs the frame
    // queue in `sinks.post`: without one, the trace, the warnings and the
    // completions are dropped rather than run on the worker.
    LocalCloudStore(const ServiceSettings& settings, ServiceSinks sinks, std::shared_ptr<ServiceWorker> worker = {});
    // Cuts short any delay or download in progress (whose completion then
    // never comes); its work still queued is skipped. A worker of its own is
    // joined. Must not run on the worker.
    ~LocalCloudStore() override;
    LocalCloudStore(const LocalCloudStore&) = delete;
    LocalCloudStore& operator=(const LocalCloudStore&) = delete;

    // Apply to calls made from now on.
    void SetFolder(const std::filesystem::path& folder);
    void SetPace(const Pace& pace);
    // Blocks until the worker has nothing queued or under way, including work
    // started from completions. The headless runner waits so before each
    // frame so a replay sees every completion at the same frame.
    void WaitIdle();
    // This store's queries and downloads queued or under way.
    size_t Running() const;

    static std::string AddressOf(const std::string& fileName);  // "local:files/NAME"

    bool FindFirst(const std::string& className, const std::string& field, const std::string& value,
                   QueryDone done) override;
    bool Download(const CloudFile& file, const std::filesystem::path& destination, DownloadDone done) override;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace services
