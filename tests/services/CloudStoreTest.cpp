/*
 * Tests a cloud store kept in a local folder: queries over JSON objects and downloads of the files
 * they name. Work asked for on the test thread runs on a worker, its result waits in the fake
 * frame's queue, and the completion runs when that queue is drained. So a test waits for the
 * worker, then drains, and can look at the state between the two steps. Several tests slow the
 * store down to act while work is under way, and check that nothing half done stays behind.
 */
#include "services/CloudStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "ServiceTestSupport.h"
#include "services/ServiceWorker.h"

namespace services {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FakeFrame;
using testing::TempFolder;
using testing::WriteText;

// Slows the store so that a test can act in the middle of its work: the first delay is for
// queries, the chunk size and second delay are for downloads.
LocalCloudStore::Pace Paced(std::chrono::milliseconds queryDelay, size_t chunkBytes, std::chrono::microseconds chunkDelay) {
    LocalCloudStore::Pace p;
    p.queryDelay = queryDelay;
    p.chunkBytes = chunkBytes;
    p.chunkDelay = chunkDelay;
    return p;
}

fs::path MadeFolder(const fs::path& p) {
    fs::create_directories(p);
    return p;
}

// A store folder with two players' saves and the files they name.
struct CloudFixture {
    CloudFixture() {
        // Written before a-first.json, so the order of writing differs from the order of names
        // that a query must follow.
        WriteText(root / "CloudSave" / "b-second.json", R"({"playerID": "alice", "saveFile": {"file": "alice2.save"}})");
        WriteText(root / "CloudSave" / "a-first.json", R"({"playerID": "alice", "saveFile": {"file": "alice.save"},
                                                          "note": "first", "level": 3})");
        WriteText(root / "CloudSave" / "c-bob.json", R"({"playerID": "bob", "saveFile": "not a file"})");
        WriteText(root / "files" / "alice.save", "alice's save");
        WriteText(root / "files" / "alice2.save", "older save");
        settings.cloudDir = root;
    }
    // Closes the store while its folders and the frame whose sinks it was given still exist.
    ~CloudFixture() { store.reset(); }

    LocalCloudStore& Store() {
        // Made on first use, so a test can still change the settings before its first call. After
        // a reset, a call here would open a new store.
        if (!store) store = std::make_unique<LocalCloudStore>(settings, frame.Sinks());
        return *store;
    }
    // A query, waited for and handed over as the next frame would.
    CloudQueryResult Find(const std::string& cls, const std::string& field, const std::string& value) {
        CloudQueryResult out;
        EXPECT_TRUE(Store().FindFirst(cls, field, value, [&](const CloudQueryResult& r) { out = r; }));
        // The order matters: the wait lets the worker queue the result, and the drain runs the
        // completion. Both must come before the return, since the completion writes to a local
        // variable.
        Store().WaitIdle();
        frame.Drain();
        return out;
    }
    CloudDownloadResult Fetch(const CloudFile& file, const fs::path& dest) {
        CloudDownloadResult out;
        EXPECT_TRUE(Store().Download(file, dest, [&](const CloudDownloadResult& r) { out = r; }));
        Store().WaitIdle();
        frame.Drain();
        return out;
    }

    // The order of these members counts: root and data are built from dir, and the store comes
    // last because it uses the settings and the frame.
    TempFolder dir;
    fs::path root = dir.Path() / "cloud";
    fs::path data = MadeFolder(dir.Path() / "data");
    ServiceSettings settings;
    FakeFrame frame;
    std::unique_ptr<LocalCloudStore> store;
};

TEST(CloudStore, FindsTheFirstMatchInNameOrderWithItsFields) {
    CloudFixture f;
    CloudQueryResult r = f.Find("CloudSave", "playerID", "alice");
    ASSERT_EQ(r.status, CloudQueryStatus::Found) << r.error;
    EXPECT_EQ(r.object->ObjectId(), "a-first");
    EXPECT_EQ(r.object->ClassName(), "CloudSave");
    EXPECT_EQ(r.object->GetText("note"), "first");
    EXPECT_FALSE(r.object->GetText("level")) << "numbers are not text fields";
    EXPECT_FALSE(r.object->GetText("saveFile"));
    ASSERT_TRUE(r.object->GetFile("saveFile"));
    EXPECT_EQ(r.object->GetFile("saveFile")->name, "alice.save");
    EXPECT_EQ(r.object->GetFile("saveFile")->url, "local:files/alice.save");

    CloudQueryResult bob = f.Find("CloudSave", "playerID", "bob");
    ASSERT_EQ(bob.status, CloudQueryStatus::Found);
    EXPECT_FALSE(bob.object->GetFile("saveFile")) << "a text is not a file field";

    // An unknown player, field or class is an ordinary miss, unlike the failure reported for an
    // unreadable folder.
    EXPECT_EQ(f.Find("CloudSave", "playerID", "carol").status, CloudQueryStatus::NotFound);
    EXPECT_EQ(f.Find("CloudSave", "nosuchfield", "alice").status, CloudQueryStatus::NotFound);
    EXPECT_EQ(f.Find("OtherClass", "playerID", "alice").status, CloudQueryStatus::NotFound);

    // One line for each query in the order asked, naming the class, the field and the object
    // found, but not the value searched for.
    EXPECT_EQ(f.frame.trace, (std::vector<std::string>{
                                 "cloud query CloudSave playerID found a-first",
                                 "cloud query CloudSave playerID found c-bob",
                                 "cloud query CloudSave playerID not found",
                                 "cloud query CloudSave nosuchfield not found",
                                 "cloud query OtherClass playerID not found",
                             }));
}

TEST(CloudStore, WithoutAFolderEveryQueryFails) {
    CloudFixture f;
    f.settings.cloudDir.clear();
    EXPECT_EQ(f.Find("CloudSave", "playerID", "alice").status, CloudQueryStatus::Failed);
    f.Store().SetFolder(f.dir.Path() / "gone");
    CloudQueryResult r = f.Find("CloudSave", "playerID", "alice");
    EXPECT_EQ(r.status, CloudQueryStatus::Failed);
    EXPECT_EQ(r.error, "the cloud folder cannot be read");
    // The folder can be changed on a live store and counts from the next query.
    f.Store().SetFolder(f.root);
    EXPECT_EQ(f.Find("CloudSave", "playerID", "alice").status, CloudQueryStatus::Found);
}

// The game's import: the query's completion, on the frame thread, starts the
// download, whose completion comes there too once the file is in place.
TEST(CloudStore, CompletionsComeOnTheFrameThreadOnceTheWorkIsDone) {
    CloudFixture f;
    const fs::path dest = f.data / "download.save";
    // Half a download from a run that crashed.
    WriteText(f.data / (".download.save.tmp-" + std::to_string(testing::DeadPid()) + "-0"), "half");
    bool queried = false, fetched = false, fileWasThereFirst = false;
    LocalCloudStore& store = f.Store();
    ASSERT_TRUE(store.FindFirst("CloudSave", "playerID", "alice", [&](const CloudQueryResult& r) {
        EXPECT_TRUE(f.frame.Draining());
        queried = true;
        ASSERT_EQ(r.status, CloudQueryStatus::Found);
        std::optional<CloudFile> file = r.object->GetFile("saveFile");
        ASSERT_TRUE(file);
        EXPECT_TRUE(store.Download(*file, dest, [&](const CloudDownloadResult& d) {
            EXPECT_TRUE(f.frame.Draining());
            EXPECT_TRUE(d.ok) << d.error;
            EXPECT_EQ(d.bytes, 12u);
            fileWasThereFirst = fs::exists(dest);
            fetched = true;
        }));
    }));
    // Waiting ends when the worker is done, not when the completion has run; that needs the drain.
    store.WaitIdle();
    EXPECT_FALSE(queried) << "completed on the worker";
    EXPECT_TRUE(f.frame.trace.empty()) << "workers never trace themselves";
    // Drain returns how many hand-overs it ran. The download asked for inside this one is handed
    // over later, so the count is 1 here and 1 again for the next frame.
    EXPECT_EQ(f.frame.Drain(), 1u);
    EXPECT_TRUE(queried);
    EXPECT_FALSE(fetched) << "the download is the next frame's";
    store.WaitIdle();
    EXPECT_EQ(testing::ReadText(dest), "alice's save") << "in place before its completion is handed over";
    EXPECT_EQ(f.frame.Drain(), 1u);
    EXPECT_TRUE(fetched && fileWasThereFirst);
    // The leftover temporary, named after a process that no longer runs, is gone as well.
    EXPECT_EQ(testing::Listing(f.data), std::vector<std::string>{"download.save"});
    EXPECT_EQ(f.frame.trace, (std::vector<std::string>{"cloud query CloudSave playerID found a-first",
                                                       "cloud download alice.save done"}));
}

// One worker does the store's work in the order it was asked for: the slow
// download first, although the quick queries asked after it would be done
// long before it on workers of their own.
TEST(CloudStore, WorkRunsInTurnOnOneWorker) {
    CloudFixture f;
    std::vector<std::string> order;
    std::set<std::thread::id> threads;
    // Completions run while this thread drains the frame, so the list and the set need no lock.
    auto note = [&](const std::string& what) {
        order.push_back(what);
        threads.insert(std::this_thread::get_id());
    };
    LocalCloudStore& store = f.Store();
    // The 12-byte save in chunks of 4 takes three chunks of 3 ms, about 9 ms, against 1 ms for a
    // query.
    store.SetPace(Paced(1ms, 4, 3ms));
    ASSERT_TRUE(store.Download({"alice.save", "local:files/alice.save"}, f.data / "a.save",
                               [&](const CloudDownloadResult&) { note("download"); }));
    ASSERT_TRUE(store.FindFirst("CloudSave", "playerID", "bob", [&](const CloudQueryResult&) { note("bob"); }));
    ASSERT_TRUE(store.FindFirst("CloudSave", "playerID", "alice", [&](const CloudQueryResult&) { note("alice"); }));
    // Counts queued work as well as the job under way. After the wait it is 0 even though no
    // completion has run yet.
    EXPECT_EQ(store.Running(), 3u);
    store.WaitIdle();
    EXPECT_EQ(store.Running(), 0u);
    f.frame.Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"download", "bob", "alice"}));
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(CloudStore, ALargeDownloadAppearsWholeOrNotAtAll) {
    CloudFixture f;
    // 8 MiB, which the pace below splits into 128 chunks of 64 KiB, about 38 ms of delay in all.
    std::string big(8u << 20, '\0');
    // Varied bytes, so that a chunk lost, repeated or out of place would show in the comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteText(f.root / "files" / "big.save", big);
    // Slow enough that a file written in place would be seen half done many times.
    f.Store().SetPace(Paced(0ms, 64 * 1024, 300us));
    const fs::path save = f.data / "download.save";

    std::atomic<bool> stop{false};
    std::atomic<int> partial{0}, seenWhole{0}, polls{0};
    std::thread reader([&] {
        while (!stop) {
            std::error_code ec;
            // With an error code the call does not throw. Until the file is in place it reports an
            // error, which counts as not there yet and not as partial.
            const auto size = fs::file_size(save, ec);
            ++polls;
            if (ec) continue;
            if (size != big.size())
                ++partial;
            else
                ++seenWhole;
        }
    });
    CloudDownloadResult r = f.Fetch({"big.save", "local:files/big.save"}, save);
    // The reader is stopped and joined before the first ASSERT, because leaving the test with a
    // joinable thread would end the program.
    stop = true;
    reader.join();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(partial, 0);
    // A reader that hardly ran would prove nothing with its zero above.
    EXPECT_GT(polls, 100);
    EXPECT_EQ(r.bytes, big.size());
    EXPECT_TRUE(testing::ReadText(save) == big);
    EXPECT_EQ(testing::Listing(f.data), std::vector<std::string>{"download.save"}) << "no temporary left";
}

TEST(CloudStore, NamesThatWouldLeaveTheStoreAreRefused) {
    CloudFixture f;
    // These targets outside the store really exist, so a refusal below cannot come from a missing
    // file.
    WriteText(f.dir.Path() / "secret.txt", "outside");
    WriteText(f.dir.Path() / "elsewhere" / "x.json", R"({"playerID": "alice"})");
    WriteText(f.root / "Evil" / "a.json", R"({"playerID": "eve", "up": {"file": "../secret.txt"},
        "abs": {"file": "/etc/passwd"}, "sub": {"file": "a/b"}, "dots": {"file": ".."}, "ok": {"file": "alice.save"}})");
    fs::create_symlink(f.dir.Path() / "secret.txt", f.root / "files" / "link.save");
    fs::create_symlink(f.dir.Path() / "elsewhere", f.root / "Linked");
    // Sorts before a-first.json and names alice, so it would be the first match if links were
    // followed.
    fs::create_symlink(f.dir.Path() / "elsewhere" / "x.json", f.root / "CloudSave" / "0-linked.json");

    // Two of these paths lead back to the real CloudSave folder, so it is the form of the name
    // that is refused, and with Failed, not NotFound.
    for (const std::string cls : {"../cloud/CloudSave", "..", "CloudSave/../CloudSave", "", "Linked"}) {
        SCOPED_TRACE(cls);
        EXPECT_EQ(f.Find(cls, "playerID", "alice").status, CloudQueryStatus::Failed);
    }
    // The linked object is skipped, so the first real one is found.
    CloudQueryResult alice = f.Find("CloudSave", "playerID", "alice");
    ASSERT_EQ(alice.status, CloudQueryStatus::Found);
    EXPECT_EQ(alice.object->ObjectId(), "a-first");

    CloudQueryResult eve = f.Find("Evil", "playerID", "eve");
    ASSERT_EQ(eve.status, CloudQueryStatus::Found);
    // A bad file name costs only its own field: the object is still found and its good field can
    // be used.
    for (const char* field : {"up", "abs", "sub", "dots"}) EXPECT_FALSE(eve.object->GetFile(field)) << field;
    EXPECT_TRUE(eve.object->GetFile("ok"));

    // Made by hand and not taken from a query, so the download has to check the address itself.
    // The last one comes down to alice.save once its dots are worked out, yet it is refused as
    // well.
    const CloudFile crafted[] = {
        {"x", "local:files/../../secret.txt"}, {"x", "local:../secret.txt"}, {"x", "local:files/"},
        {"x", "file:///etc/passwd"},           {"x", "local:files/link.save"}, {"x", "local:files/nosuch.save"},
        {"x", "local:files/a/../alice.save"},
    };
    const fs::path dest = f.data / "download.save";
    for (const CloudFile& file : crafted) {
        SCOPED_TRACE(file.url);
        EXPECT_FALSE(f.Fetch(file, dest).ok);
    }
    EXPECT_TRUE(testing::Listing(f.data).empty());

    f.frame.Drain();
    EXPECT_TRUE(f.frame.Logged("skipped CloudSave/0-linked.json"));
    EXPECT_TRUE(f.frame.Logged("Evil/a.json: field up names a file outside the store"));
}

TEST(CloudStore, ADownloadIntoAVanishedFolderFailsCleanly) {
    CloudFixture f;
    const fs::path gone = f.dir.Path() / "vanished";
    fs::create_directories(gone);
    fs::remove(gone);
    CloudDownloadResult r = f.Fetch({"alice.save", "local:files/alice.save"}, gone / "download.save");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot be written"), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(gone));

    // Removed while the download runs: the rename fails and nothing is left.
    fs::create_directories(gone);
    WriteText(f.root / "files" / "slow.save", std::string(1 << 20, 'x'));
    f.Store().SetPace(Paced(0ms, 64 * 1024, 10ms));
    CloudDownloadResult done;
    ASSERT_TRUE(f.Store().Download({"slow.save", "local:files/slow.save"}, gone / "s.save",
                                   [&](const CloudDownloadResult& d) { done = d; }));
    // The 1 MiB file is 16 chunks of 10 ms, about 160 ms, so a removal after 5 ms falls in the
    // middle of the download.
    std::this_thread::sleep_for(5ms);
    fs::remove_all(gone);
    f.Store().WaitIdle();
    f.frame.Drain();
    EXPECT_FALSE(done.ok);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(f.frame.trace.size(), 2u);
    EXPECT_EQ(f.frame.trace[1].rfind("cloud download slow.save failed: ", 0), 0u) << f.frame.trace[1];
}

// A download under way and a query waiting behind it.
TEST(CloudStore, ClosingCutsWorkShortAndJoinsItsWorker) {
    CloudFixture f;
    WriteText(f.root / "files" / "slow.save", std::string(4 << 20, 'x'));
    // At this pace the 4 MiB file takes 1024 chunks of 10 ms, over 10 s, and the query another 10
    // s, so closing within 2 s shows that the work was cut short.
    f.Store().SetPace(Paced(10s, 4096, 10ms));
    std::atomic<int> completions{0};
    ASSERT_TRUE(f.Store().Download({"slow.save", "local:files/slow.save"}, f.data / "s.save",
                                   [&](const CloudDownloadResult&) { ++completions; }));
    ASSERT_TRUE(f.Store().FindFirst("CloudSave", "playerID", "alice", [&](const CloudQueryResult&) { ++completions; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(testing::Listing(f.data).size(), 1u) << "the download's temporary is there";
    EXPECT_EQ(f.Store().Running(), 2u);
    const auto start = std::chrono::steady_clock::now();
    f.store.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(testing::Listing(f.data).empty()) << "the cut-short download leaves nothing";
    f.frame.Drain();  // nothing was handed over, and nothing runs against the gone store
    EXPECT_TRUE(f.frame.trace.empty());
}

TEST(CloudStore, HandOversQueuedBeforeTheStoreWentAreDropped) {
    CloudFixture f;
    bool called = false;
    ASSERT_TRUE(f.Store().FindFirst("CloudSave", "playerID", "alice", [&](const CloudQueryResult&) { called = true; }));
    f.Store().WaitIdle();
    f.store.reset();
    // The queued hand-over still counts as one, but once its store is gone it runs neither the
    // completion nor the trace.
    EXPECT_EQ(f.frame.Drain(), 1u);
    EXPECT_FALSE(called);
    EXPECT_TRUE(f.frame.trace.empty());
}

// A store on a worker it shares: closing it cuts its own work short and skips
// what it still had queued, and the worker goes on with the others' work.
TEST(CloudStore, ClosingOnASharedWorkerLeavesTheWorkerToTheOthers) {
    CloudFixture f;
    auto worker = std::make_shared<ServiceWorker>();
    WriteText(f.root / "files" / "slow.save", std::string(4 << 20, 'x'));
    // Held by pointer so that it can be closed while the other store still has work on the same
    // worker.
    auto closing = std::make_unique<LocalCloudStore>(f.settings, f.frame.Sinks(), worker);
    LocalCloudStore staying(f.settings, f.frame.Sinks(), worker);
    closing->SetPace(Paced(0ms, 4096, 10ms));
    std::atomic<int> completions{0};
    ASSERT_TRUE(closing->Download({"slow.save", "local:files/slow.save"}, f.data / "s.save",
                                  [&](const CloudDownloadResult&) { ++completions; }));
    ASSERT_TRUE(closing->FindFirst("CloudSave", "playerID", "alice", [&](const CloudQueryResult&) { ++completions; }));
    CloudQueryResult found;
    // Third in the worker's queue, behind both jobs of the closing store, so finishing in time
    // depends on those being cut short or skipped.
    ASSERT_TRUE(staying.FindFirst("CloudSave", "playerID", "bob", [&](const CloudQueryResult& r) { found = r; }));
    std::this_thread::sleep_for(20ms);
    const auto start = std::chrono::steady_clock::now();
    closing.reset();
    worker->WaitIdle();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    f.frame.Drain();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(found.status, CloudQueryStatus::Found);
    EXPECT_TRUE(testing::Listing(f.data).empty()) << "the cut-short download leaves nothing";
    EXPECT_EQ(f.frame.trace, std::vector<std::string>{"cloud query CloudSave playerID found c-bob"});
}

TEST(CloudStore, BrokenObjectsAreSkippedWithAWarningOnTheFrameThread) {
    CloudFixture f;
    // Both names sort before a-first.json, so the search has to get past them to reach its match.
    WriteText(f.root / "CloudSave" / "0-broken.json", "{ not json");
    WriteText(f.root / "CloudSave" / "0-list.json", "[1, 2]");
    ASSERT_TRUE(f.Store().FindFirst("CloudSave", "playerID", "alice", nullptr));
    f.Store().WaitIdle();
    // Warnings go through the frame queue too, so none is logged until the drain.
    EXPECT_TRUE(f.frame.log.empty());
    f.frame.Drain();
    EXPECT_TRUE(f.frame.Logged("warning Cloud store: skipped CloudSave/0-broken.json: not a JSON object"));
    EXPECT_TRUE(f.frame.Logged("warning Cloud store: skipped CloudSave/0-list.json: not a JSON object"));
}

}  // namespace
}  // namespace services
