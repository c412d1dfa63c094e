/*
 * Checks that files are replaced as a whole and that temporaries left by dead writers are cleaned
 * up. One test kills a real child process in the middle of writing and reads what is left; the
 * other lays out file names by hand and looks at which ones the sweep removes. Both work in a
 * fresh folder of their own and rely on process ids to tell a dead writer from a running one.
 */
#include "base/Files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
  protected:
    FilesTest() {
        std::string pattern = (fs::temp_directory_path() / "kelvaro-files-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs the string's own writable
        // buffer.
        folder = ::mkdtemp(pattern.data());
    }
    ~FilesTest() override {
        std::error_code error;
        // The error code form does not throw when removal fails, which matters in a destructor.
        fs::remove_all(folder, error);
    }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    }
    fs::path folder;
};

// A process that has ended: its id names no running process.
pid_t endedProcess() {
    const pid_t child = ::fork();
    // _exit leaves the child without running the exit handlers or flushing the output buffers it
    // copied from the parent.
    if (child == 0) ::_exit(0);
    // Waiting for the child also reaps it; until then its id would still be in the process table.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Bytes that tell whether they are whole: a version number repeated to a fixed length.
std::string versionBytes(int version) {
    // Version 1001 gives "1001;" 40000 times. A mixture of two versions or a shortened file
    // therefore differs from the text rebuilt from its first number.
    std::string bytes;
    while (bytes.size() < 200'000) bytes += std::to_string(version) + ";";
    return bytes;
}

TEST_F(FilesTest, WriterKilledAtAnyMomentLeavesOldOrNewBytesAndItsLeftoversAreSwept) {
    const fs::path file = folder / "ABC.jpg";
    // Version 0 is in place before the first writer starts, so a kill that comes before any write
    // still leaves a whole file to read.
    ASSERT_TRUE(base::files::writeAtomically(file, versionBytes(0)));
    // A fixed seed, so the pauses do not vary from run to run with the same library.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(0, 20000);  // microseconds
    for (int round = 1; round <= 20; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes without end and leaves this loop only by being killed. Round 3
            // writes versions 3001, 3002 and so on.
            for (int i = 1;; ++i) base::files::writeAtomically(file, versionBytes(round * 1000 + i));
        }
        // A random moment to kill the writer at, in real time: any moment must leave whole bytes.
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ::kill(child, SIGKILL);
        // The writer has to be reaped before the sweep below, which must see its id as ended.
        int status = 0;
        ::waitpid(child, &status, 0);

        SCOPED_TRACE(round);
        const auto bytes = base::files::read(file);
        ASSERT_TRUE(bytes);
        // stoi stops at the first semicolon, which gives the version whose full text the file must
        // equal.
        const int version = std::stoi(*bytes);
        EXPECT_EQ(*bytes, versionBytes(version));
        base::files::removeOrphans(folder);
        // Whatever temporary the killed writer left must be gone, and the real file must not be.
        EXPECT_EQ(names(), std::set<std::string>{"ABC.jpg"});
    }
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // After the replacements the file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, OnlyTheTemporariesOfEndedWritersAreSwept) {
    const std::string ended = std::to_string(endedProcess());
    const std::string self = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool swept;
    };
    // A name is swept only if it has the full form, with a process id and a number at its end, and
    // that process has ended. Process 1 runs as long as the system does, so its file stays.
    const std::vector<Case> cases = {
        {".ABC.jpg.tmp-" + ended + "-3", true},
        {"ABC.jpg.part-" + ended + "-12", true},  // left by earlier versions
        {".settings.json.tmp-" + ended + "-1", true},
        {".ABC.jpg.tmp-" + self + "-3", false},  // this process is still writing it
        {".ABC.jpg.tmp-1-3", false},             // a writer that still runs
        {"ABC.jpg", false},
        {"notes.tmp-" + ended + "-1", false},  // not named like our temporaries
        {".ABC.jpg.tmp-x-1", false},
        {".ABC.jpg.tmp-" + ended + "-", false},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / c.name) << "x";
    }
    std::set<std::string> kept;
    for (const Case& c : cases) {
        if (!c.swept) kept.insert(c.name);
    }
    // The count returned matches the three rows marked as swept.
    EXPECT_EQ(base::files::removeOrphans(folder), 3);
    EXPECT_EQ(names(), kept);
}

}  // namespace
