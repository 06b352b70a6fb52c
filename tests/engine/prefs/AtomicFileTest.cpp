/*
 * Exercises the atomic file helpers on real files: whole writes, writes made in pieces, reads,
 * moving a file aside and clearing out temporaries of processes that are gone. Tests plant files
 * with WritePlain, run the operation, then compare the bytes read back and the folder's listing,
 * so a stray temporary fails a test just as wrong contents do. Each test owns a fresh TempFolder
 * and they can run in any order. The sync counter is a running total, so only differences between
 * two readings of it mean anything.
 */
#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

using TempFolder = testsupport::TempFolder;

using testsupport::Listing;
using testsupport::WritePlain;

// Forks a child that exits at once and waits for it. Until waitpid collects it, the child stays a
// zombie whose pid still counts as existing; afterwards the number belongs to no process unless
// the system hands it out again.
pid_t DeadPid() {
    pid_t pid = ::fork();
    // Using _exit skips the exit handlers and buffered output copied from the test process, which
    // would otherwise run or print a second time.
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

TEST(WriteFileAtomically, ReplacesContentsAndLeavesOnlyTheTarget) {
    TempFolder dir;
    const fs::path file = dir.Path() / "data.bin";
    // The explicit length of 7 keeps the bytes after the first NUL, where a plain literal would
    // stop at "a".
    std::string binary("a\0b\0\xff\n\r", 7);
    std::string large(1 << 20, '\0');
    // The pattern repeats every 251 bytes, a prime, so it does not line up with power-of-two
    // blocks and a lost or swapped block shows. Index 1 gives 131, index 2 gives 262 % 251 = 11.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 131 % 251);

    // Each write goes over the previous one, including back to nothing.
    for (const std::string& bytes : {std::string("first"), binary, large, std::string(), std::string("last")}) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(file, bytes, &error)) << error;
        EXPECT_EQ(ReadWholeFile(file), bytes);
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"data.bin"});
    }
}

TEST(WriteFileAtomically, FailureSaysWhyAndLeavesNoTemporary) {
    TempFolder dir;

    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.Path() / "missing" / "data.bin", "x", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // An empty listing also shows that the missing parent folder was not created along the way.
    EXPECT_TRUE(Listing(dir.Path()).empty());

    // The rename over a non-empty folder fails after the temporary was written.
    fs::create_directory(dir.Path() / "taken");
    WritePlain(dir.Path() / "taken" / "inside", "keep");
    // Cleared so that the check for a message below cannot pass on the text of the first failure.
    error.clear();
    EXPECT_FALSE(WriteFileAtomically(dir.Path() / "taken", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(ReadWholeFile(dir.Path() / "taken" / "inside"), "keep");

    EXPECT_FALSE(WriteFileAtomically(dir.Path() / "taken", "x"));  // no error wanted
}

// A write that must outlive the run waits for the disk twice (the file before
// its rename, the folder after it); one for a folder removed at the end of
// the run does neither, and is replaced just as atomically.
TEST(WriteFileAtomically, SyncsOnlyWritesThatMustOutliveTheRun) {
    const struct {
        bool staged;
        Durability durability;
        unsigned long syncs;
    } cases[] = {{false, Durability::Synced, 2},
                 {false, Durability::RunOnly, 0},
                 {true, Durability::Synced, 2},
                 {true, Durability::RunOnly, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.staged ? "staged, " : "whole, ") +
                     (c.durability == Durability::Synced ? "synced" : "run only"));
        TempFolder dir;
        const fs::path file = dir.Path() / "slot.save";
        WritePlain(file, "old");
        // Read after the old file is planted, so that only the write under test falls between the
        // two readings.
        const unsigned long before = FileSyncsSoFar();
        std::string error;
        if (c.staged) {
            StagedFile staged(file, c.durability);
            // The && chain stops at the first step that fails, so error holds that step's message.
            ASSERT_TRUE(staged.Begin(&error) && staged.Add("new", &error) && staged.Commit(&error)) << error;
        } else {
            ASSERT_TRUE(WriteFileAtomically(file, "new", &error, c.durability)) << error;
        }
        EXPECT_EQ(FileSyncsSoFar() - before, c.syncs);
        EXPECT_EQ(ReadWholeFile(file), "new");
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"slot.save"});
    }
}

// Written in pieces, the file keeps its old bytes until the commit, and a
// write that ends any other way leaves the old bytes and no temporary.
TEST(StagedFile, PiecesShowOnlyOnCommitAndAnAbandonedWriteLeavesNothing) {
    TempFolder dir;
    const fs::path file = dir.Path() / "download.bin";
    WritePlain(file, "old");
    // "scope" calls neither Discard nor Commit, leaving the cleanup to the destructor. "commit"
    // has to come last because it replaces the "old" bytes that the other rounds expect to find.
    for (const char* ending : {"discard", "scope", "commit"}) {
        SCOPED_TRACE(ending);
        {
            StagedFile staged(file);
            std::string error;
            ASSERT_TRUE(staged.Begin(&error)) << error;
            ASSERT_TRUE(staged.Add("new ", &error)) << error;
            // Eight bytes including the NUL, which with the four of "new " make the 12 expected
            // after the commit.
            ASSERT_TRUE(staged.Add(std::string("by\0parts", 8), &error)) << error;
            EXPECT_EQ(ReadWholeFile(file), "old");
            EXPECT_EQ(Listing(dir.Path()).size(), 2u) << "the temporary beside it";
            const std::string how = ending;
            if (how == "discard") staged.Discard();
            if (how == "commit") {
                ASSERT_TRUE(staged.Commit(&error)) << error;
            }
            EXPECT_EQ(staged.Open(), how == "scope");
        }
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"download.bin"});
        EXPECT_EQ(ReadWholeFile(file), std::string(ending) == "commit" ? std::string("new by\0parts", 12) : "old");
    }

    // Nothing to write to: before Begin, after Commit, or a folder that is gone.
    StagedFile idle(file);
    std::string error;
    EXPECT_FALSE(idle.Add("x", &error));
    EXPECT_FALSE(idle.Commit(&error));
    StagedFile lost(dir.Path() / "gone" / "x.bin");
    EXPECT_FALSE(lost.Begin(&error));
    EXPECT_NE(error.find("gone"), std::string::npos) << error;
}

TEST(ReadWholeFile, TellsEmptyFromAbsentAndRefusesFolders) {
    TempFolder dir;
    WritePlain(dir.Path() / "empty", "");
    WritePlain(dir.Path() / "bytes", std::string("\0x\xfe", 3));
    fs::create_directory(dir.Path() / "folder");

    // An empty file gives an optional that holds an empty string; nullopt is kept for a path with
    // no file to read.
    EXPECT_EQ(ReadWholeFile(dir.Path() / "empty"), std::string());
    EXPECT_EQ(ReadWholeFile(dir.Path() / "bytes"), std::string("\0x\xfe", 3));
    EXPECT_EQ(ReadWholeFile(dir.Path() / "absent"), std::nullopt);
    EXPECT_EQ(ReadWholeFile(dir.Path() / "folder"), std::nullopt);
}

TEST(MoveAside, NumbersCopiesAndNeverOverwritesOne) {
    TempFolder dir;
    const fs::path file = dir.Path() / "prefs.json";
    const std::string base = file.string() + ".broken-";
    // With 3 taken beforehand, the rounds must land on 1, 2 and then 4.
    WritePlain(base + "3", "already here");

    const std::vector<std::pair<std::string, std::string>> rounds = {
        {"first", base + "1"}, {"second", base + "2"}, {"third", base + "4"}};
    for (const auto& [bytes, expected] : rounds) {
        WritePlain(file, bytes);
        EXPECT_EQ(MoveAside(file, "broken"), fs::path(expected));
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(ReadWholeFile(base + "1"), "first");
    EXPECT_EQ(ReadWholeFile(base + "2"), "second");
    EXPECT_EQ(ReadWholeFile(base + "3"), "already here");
    EXPECT_EQ(ReadWholeFile(base + "4"), "third");

    EXPECT_EQ(MoveAside(file, "broken"), fs::path());  // nothing there to move
}

TEST(RemoveLeftoverTemporaries, RemovesOnlyThoseOfGoneWriters) {
    TempFolder dir;
    const fs::path file = dir.Path() / "prefs.json";
    const std::string dead = std::to_string(DeadPid());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());

    // Each name misses the removable form in one respect: a live pid, another base name, no
    // leading dot, or no number at the end.
    const std::vector<std::string> kept = {
        ".prefs.json.tmp-" + self + "-0",    // a write of ours in flight
        ".prefs.json.tmp-" + parent + "-0",  // a live process's
        ".other.json.tmp-" + dead + "-0",    // another file's
        "prefs.json.tmp-" + dead + "-0",     // not our naming
        ".prefs.json.tmp-" + dead,           // not our naming
        "prefs.json",
    };
    for (const auto& name : kept) WritePlain(dir.Path() / name, "x");
    // The one name that fits in full, with a dead pid. Its 7 shows that the closing number need
    // not be 0.
    WritePlain(dir.Path() / (".prefs.json.tmp-" + dead + "-7"), "half a write");

    EXPECT_EQ(RemoveLeftoverTemporaries(file), 1);
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(dir.Path()), expected);
}

}  // namespace
}  // namespace engine
