// `spintallies-cli record` and `import` killed (SIGKILL) at random instants,
// again and again, with whole runs between: the journal of plays and
// local.dat still agree, each play once, and a line cut short is settled.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/data_files.h"
#include "core/file_io.h"
#include "stats/journal_agreement.h"
#include "stats/journal_file.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

const std::string kCli = std::string(SPINTALLIES_BINARY_DIR) + "/tools/cli/spintallies-cli";

// Starts the command line with `args`, its output thrown away.
pid_t Start(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(kCli.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(kCli.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// True when it ended by itself with status 0.
bool Finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> Record(const std::string& folder, int n) {
    return {"record", "--folder", folder, "--artist", "Band " + std::to_string(n % 3),
            "--title", "Song " + std::to_string(n % 7), "--album", "Album"};
}

TEST(RecordKilled, JournalAndCountsAgreeAfterKillsAtRandomInstants) {
    testing::TempFolder folder;
    std::string plays = "uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\n";
    for (int i = 0; i < 3000; ++i) {
        plays += std::to_string(1600000000 + i * 97) + ",x,Artist " + std::to_string(i % 40) + ",,Album,,Title " +
                 std::to_string(i % 300) + ",\n";
    }
    folder.Write("scrobbles.csv", plays);
    std::mt19937 rng(24);
    int killed = 0;
    int whole = 0;
    for (int round = 0; round < 60; ++round) {
        // One record, or in one round of five an import beside it, killed
        // within the first 40 ms.
        std::vector<pid_t> running{Start(Record(folder.path, round))};
        if (round % 5 == 2) {
            running.push_back(Start({"import", "--folder", folder.path, folder.File("scrobbles.csv")}));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng)));
        for (pid_t pid : running) kill(pid, SIGKILL);
        for (pid_t pid : running) killed += Finish(pid) ? 0 : 1;
        // Then a record that is left to finish.
        whole += Finish(Start(Record(folder.path, round + 100))) ? 1 : 0;
    }
    EXPECT_EQ(whole, 60);
    EXPECT_GT(killed, 0);
    DiskFileSystem files;
    testing::ExpectJournalAgrees(DataFilesIn(folder.path), files);
    const JournalContents journal =
        ReadJournal(files.ReadAll(folder.File("plays.jsonl")), StampStatisticsOnDisk(folder.File("local.dat"), files));
    EXPECT_TRUE(journal.problems.empty());
    EXPECT_GE(journal.plays.size(), 60u);
}

}  // namespace
}  // namespace spintallies
