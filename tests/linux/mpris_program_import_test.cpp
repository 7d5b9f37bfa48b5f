// The whole Linux program counting a real mpv while the command line imports
// histories into the same folder: every play is in the journal once, with its
// time, and the chart of the days of the journal is the week's chart.
#include <algorithm>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "linux/mpv_player.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::MakeMp3;
using testing::MpvPlayer;
using testing::Pump;
using testing::TempFolder;
using testing::WaitFor;

#if defined(SPINTALLIES_PROGRAM) && defined(SPINTALLIES_CLI)

struct CliRun {
    int status = -1;
    std::string out, err;
};

CliRun RunCli(const QStringList& args) {
    QProcess cli;
    cli.start(SPINTALLIES_CLI, args);
    CliRun run;
    if (!cli.waitForFinished(60000)) return run;
    run.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput().toStdString();
    run.err = cli.readAllStandardError().toStdString();
    return run;
}

// A chart's rows as a person reads them: position and cells.
std::vector<std::vector<std::string>> RowsOf(const std::string& json) {
    std::vector<std::vector<std::string>> rows;
    const nlohmann::json chart = nlohmann::json::parse(json);
    for (const auto& row : chart.at("rows")) {
        std::vector<std::string> cells{row.at("text").get<std::string>()};
        for (const auto& cell : row.at("cells")) cells.push_back(cell.get<std::string>());
        rows.push_back(cells);
    }
    return rows;
}

TEST(MprisProgram, CountsMpvWhileTheCommandLineImportsEachPlayOnce) {
    SPINTALLIES_REQUIRE_MPV();
    TempFolder home;
    const std::string data = home.File("spintallies");
    std::filesystem::create_directories(data);
    // Count after 2 seconds, only songs with a tag (prefs.dat as the options dialog writes it).
    {
        FILE* f = std::fopen((data + "/prefs.dat").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string bytes = "\"Target=\x02\xfe\"\r\n\"TargetType=1\"\r\n\"IDchklog=1\"\r\n\"Entries=\x32\xfe\"\r\n";
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    TempFolder music;
    std::vector<std::string> songs;
    for (int n = 1; n <= 3; ++n) {
        songs.push_back(music.File("song" + std::to_string(n) + ".mp3"));
        MakeMp3(songs.back(), 5, "Program Artist", "Program Song " + std::to_string(n), "Program Album");
    }
    // Histories of 40 songs, a play every 3 seconds back from now, within
    // today. Just after midnight the plays stand closer, down to all in one
    // second, each then a song of its own, so that every file still counts.
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 midnight = QDateTime(now.date(), QTime(0, 0)).toSecsSinceEpoch();
    const int64_t room = std::max<int64_t>(0, now.toSecsSinceEpoch() - 60 - midnight);
    const int64_t step = std::min<int64_t>(3, room / 600);
    std::set<std::tuple<std::string, std::string, int64_t>> imported;
    std::vector<std::string> files;
    for (int file = 0; file < 6; ++file) {
        std::string csv = "uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\n";
        for (int i = 0; i < 100; ++i) {
            const int n = file * 100 + i;
            const int64_t at = std::max<int64_t>(midnight, now.toSecsSinceEpoch() - 60 - step * n);
            const std::string artist = "Imported " + std::to_string(n % 8);
            const std::string title = "Song " + std::to_string(step == 3 ? n % 40 : n);
            csv += std::to_string(at) + ",," + artist + ",,Imported Album,," + title + ",\n";
            imported.emplace(artist, title, at);
        }
        files.push_back(music.File("scrobbles" + std::to_string(file) + ".csv"));
        FILE* f = std::fopen(files.back().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(csv.data(), 1, csv.size(), f);
        std::fclose(f);
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", QString::fromStdString(home.path));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(SPINTALLIES_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    Pump(2000);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();

    const int64_t started = now.toSecsSinceEpoch();
    MpvPlayer mpv(songs);
    ASSERT_TRUE(mpv.Started());
    // The imports while mpv plays and the program counts, one after another
    // over the three songs.
    for (const std::string& file : files) {
        const CliRun run = RunCli({"import", "--folder", QString::fromStdString(data), QString::fromStdString(file)});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        Pump(1500);
    }
    auto playerPlays = [&] {
        const CliRun run = RunCli({"plays", "--folder", QString::fromStdString(data), "--last", "10000", "--format", "json"});
        int n = 0;
        if (run.status == 0) {
            const nlohmann::json list = nlohmann::json::parse(run.out);
            for (const auto& play : list.at("plays")) n += play.at("source") == "player";
        }
        return n;
    };
    EXPECT_TRUE(WaitFor(40, [&] { return playerPlays() >= 3; })) << "the program counted " << playerPlays();
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    const int64_t ended = QDateTime::currentSecsSinceEpoch();

    // Every play once, with its time: the three of mpv, each imported one.
    const CliRun plays = RunCli({"plays", "--folder", QString::fromStdString(data), "--last", "10000", "--format", "json"});
    ASSERT_EQ(plays.status, 0) << plays.err;
    std::set<std::string> ids;
    std::multiset<std::string> played;
    std::set<std::tuple<std::string, std::string, int64_t>> listed;
    const nlohmann::json list = nlohmann::json::parse(plays.out);
    for (const auto& play : list.at("plays")) {
        EXPECT_TRUE(ids.insert(play.at("id").get<std::string>()).second) << "a play listed twice: " << play.dump();
        ASSERT_TRUE(play.at("listened_at").is_number()) << play.dump();
        const int64_t at = play.at("listened_at").get<int64_t>();
        if (play.at("source") == "player") {
            played.insert(play.at("title").get<std::string>());
            EXPECT_EQ(play.at("artist"), "Program Artist");
            EXPECT_GE(at, started - 1);
            EXPECT_LE(at, ended);
        } else {
            EXPECT_EQ(play.at("source"), "import") << play.dump();
            EXPECT_TRUE(listed.emplace(play.at("artist").get<std::string>(), play.at("title").get<std::string>(), at)
                            .second)
                << play.dump();
        }
    }
    EXPECT_EQ(played, (std::multiset<std::string>{"Program Song 1", "Program Song 2", "Program Song 3"}));
    EXPECT_EQ(listed, imported);

    // The writers took turns: the program saved a play between two imports.
    std::string writers;
    {
        std::ifstream journal(data + "/plays.jsonl");
        for (std::string line; std::getline(journal, line);) {
            const nlohmann::json own = nlohmann::json::parse(line).at("spintallies");
            if (own.contains("by")) writers += own.at("by").get<std::string>().rfind("spintallies-cli", 0) == 0 ? 'i' : 'p';
        }
    }
    EXPECT_NE(writers.find("ipi"), std::string::npos) << "the saves in order (i: import, p: program): " << writers;

    // The chart of the journal's days is the week's chart, from local.dat.
    const QString today = now.date().toString(Qt::ISODate);
    for (const QString kind : {"tracks", "artists", "albums"}) {
        const CliRun week = RunCli({"charts", "--folder", QString::fromStdString(data), "--kind", kind, "--entries", "0",
                                 "--format", "json"});
        const CliRun days = RunCli({"charts", "--folder", QString::fromStdString(data), "--kind", kind, "--entries", "0",
                                 "--format", "json", "--from", today, "--to", today});
        ASSERT_EQ(week.status, 0) << week.err;
        ASSERT_EQ(days.status, 0) << days.err;
        EXPECT_FALSE(RowsOf(week.out).empty());
        EXPECT_EQ(RowsOf(days.out), RowsOf(week.out)) << kind.toStdString();
    }
}

#else

TEST(MprisProgram, CountsMpvWhileTheCommandLineImportsEachPlayOnce) {
    GTEST_SKIP() << "built without the program or the command line";
}

#endif

}  // namespace
}  // namespace spintallies
