// The journal of plays and local.dat agree after a writer is killed at any
// change it makes, or finds a change refused, with the other writers going
// on after it: every play the journal counts is counted in local.dat, and
// every play local.dat counts is in the journal, once.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "app/import_run.h"
#include "core/errors.h"
#include "import/play_times.h"
#include "stats/journal_file.h"
#include "stats/journal_agreement.h"
#include "stats/journal_write.h"
#include "stats/memory_files.h"
#include "stats/record_play.h"
#include "stats/rules_file.h"
#include "stats/statistics_file.h"
#include "stats/statistics_store.h"

namespace spintallies {
namespace {

using namespace std::chrono_literals;
using testing::MemoryFileSystem;

struct UtcZone : TimeZoneRules {
    SerialDay LocalDayOf(int64_t ms) const override { return UtcDayOf(ms); }
    int64_t UtcOfWallClock(int64_t ms) const override { return ms; }
};

// What a killed process would not even report.
struct Killed {};

enum class Fault {
    Kill,      // the process dies at the change: it and everything after it never happen
    KillTorn,  // the same, halfway through an append: part of its bytes stand in the journal
    Refuse,    // the change fails (a full disk) and the writer goes on
};

// Files in memory where the n-th change (a replacement, a removal, an append
// or a cut) meets the fault.
struct FaultyFiles : MemoryFileSystem {
    int faultAt = -1;
    Fault fault = Fault::Kill;
    int changes = 0;
    bool faulted = false;

    // True when this change is refused; throws Killed when the process dies here.
    bool Meets(bool isAppend, const std::string& path, std::string_view bytes = {}) {
        if (faulted || changes++ != faultAt) return false;
        faulted = true;
        if (fault == Fault::Refuse) return true;
        if (fault == Fault::KillTorn && isAppend) files[path] += std::string(bytes.substr(0, bytes.size() / 2));
        throw Killed{};
    }
    [[noreturn]] void Refused(const std::string& path) {
        throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "cannot be written (the disk is full)");
    }
    void ReplaceWhole(const std::string& path, const std::string& bytes) override {
        if (Meets(false, path)) Refused(path);
        MemoryFileSystem::ReplaceWhole(path, bytes);
    }
    void Remove(const std::string& path) override {
        if (Meets(false, path)) Refused(path);
        MemoryFileSystem::Remove(path);
    }
    void Append(const std::string& path, std::string_view bytes) override {
        if (Meets(true, path, bytes)) Refused(path);
        MemoryFileSystem::Append(path, bytes);
    }
    void CutTo(const std::string& path, uint64_t size) override {
        if (Meets(false, path)) Refused(path);
        MemoryFileSystem::CutTo(path, size);
    }
};

SerialDay Day(const char* iso) {
    SerialDay d = 0;
    ParseIsoDate(iso, d);
    return d;
}

const SerialDay kToday = Day("2024-03-10");
const std::string kStatistics = "music/local.dat";
const std::string kJournal = "music/plays.jsonl";

const std::string kLastfm =
    "uts,utc_time,artist,artist_mbid,album,album_mbid,track,track_mbid\n"
    "1709467200,\"03 Mar 2024, 12:00\",Artist,,Album,,Song,\n"
    "1709380800,\"02 Mar 2024, 12:00\",Artist,,Album,,Song,\n"
    "1709294400,\"01 Mar 2024, 12:00\",Other,,,,Tune,\n";
const std::string kListenBrainz =
    "[{\"listened_at\": 1709380810, \"track_metadata\": {\"artist_name\": \"ARTIST\", \"track_name\": \"song\","
    " \"release_name\": \"Album\"}},\n"
    " {\"listened_at\": 1709553600, \"track_metadata\": {\"artist_name\": \"New\", \"track_name\": \"One\"}}]";

NameRule Rule(const char* text) {
    std::string problem;
    return ParseRuleLine(text, problem).value();
}

ImportRequest Request(std::vector<std::pair<std::string, std::string>> inputs) {
    ImportRequest request;
    request.folder = "music";
    request.today = kToday;
    for (auto& [name, bytes] : inputs) request.inputs.push_back({name, "", bytes});
    return request;
}

// The writers of one folder: two tray programs running all along (restarted
// when killed), the command line's record and plays --remove, and the import;
// the trays take back plays too; renames and an exclusion of the history by
// a tray and by the command line.
struct Folder {
    FaultyFiles files;
    StatisticsStore trayA, trayB;

    Folder() {
        OpenStatistics(trayA, kStatistics, kToday, files);
        OpenStatistics(trayB, kStatistics, kToday, files);
    }

    void Tray(StatisticsStore& tray, const char* title) {
        PlayFacts facts;
        facts.listenedAt = 1710072000;
        facts.player = "mpv";
        try {
            CountAndSave(tray, NowPlaying{"Band", title, ""}, kToday, files, 0ms, facts);
        } catch (const SpinTalliesError&) {  // stays unsaved, written with the next save
        } catch (const Killed&) {
            tray = StatisticsStore{};  // started again: what it held in memory is gone
            OpenStatistics(tray, kStatistics, kToday, files);
        }
    }

    void Record(const char* title) {
        try {
            const FileLock lock = files.Lock(kStatistics, 0ms);
            SongTable table;
            Periods periods;
            LoadOrStartStatistics(table, periods, kStatistics, kToday, files);
            PlayFacts facts;
            facts.source = PlaySource::Record;
            RecordPlay(table, periods, NowPlaying{"Band", title, "Record"}, kToday, kStatistics, files, facts);
        } catch (const SpinTalliesError&) {
        } catch (const Killed&) {
        }
    }

    void Import(const ImportRequest& request) {
        try {
            RunImport(request, files, UtcZone{});
        } catch (const SpinTalliesError&) {
        } catch (const Killed&) {
        }
    }

    // The plays that count now, oldest first; reading changes nothing.
    std::vector<JournalPlay> Counted() {
        if (!files.Exists(kJournal)) return {};
        return ReadJournal(files.files.at(kJournal), StampStatisticsOnDisk(kStatistics, files)).plays;
    }

    // A play taken back by a tray program (its unsaved plays go in the same
    // save): the oldest tray play that counts, counted before the import
    // moved the start day back, so its week and month moved with it.
    void TrayRemoves(StatisticsStore& tray) {
        for (const JournalPlay& play : Counted()) {
            if (play.source != PlaySource::Player) continue;
            try {
                RemovePlayAndSave(tray, play.id, kToday, files, 0ms);
            } catch (const SpinTalliesError&) {
            } catch (const Killed&) {
                tray = StatisticsStore{};
                OpenStatistics(tray, kStatistics, kToday, files);
            }
            return;
        }
    }

    // plays --remove: the first imported play that counts (of an earlier
    // week and month), by a run that opens the files afresh.
    void CommandRemoves() {
        for (const JournalPlay& play : Counted()) {
            if (play.source != PlaySource::Import) continue;
            try {
                StatisticsStore command;
                OpenStatistics(command, kStatistics, kToday, files);
                RemovePlayAndSave(command, play.id, kToday, files, 0ms, "spintallies-cli");
            } catch (const SpinTalliesError&) {
            } catch (const Killed&) {
            }
            return;
        }
    }

    // A rename or an exclusion of the history, by a tray program (its unsaved
    // plays go in the same save) or by a run that opens the files afresh.
    void TrayEdits(StatisticsStore& tray, const char* rule) {
        try {
            EditHistoryAndSave(tray, Rule(rule), kToday, files, 0ms);
        } catch (const SpinTalliesError&) {
        } catch (const Killed&) {
            tray = StatisticsStore{};
            OpenStatistics(tray, kStatistics, kToday, files);
        }
    }
    void CommandEdits(const char* rule) {
        try {
            StatisticsStore command;
            OpenStatistics(command, kStatistics, kToday, files);
            EditHistoryAndSave(command, Rule(rule), kToday, files, 0ms, "spintallies-cli");
        } catch (const SpinTalliesError&) {
        } catch (const Killed&) {
        }
    }

    // Every writer in turn, each several times; a tray's plays that could not
    // be written go with its next save.
    void Run() {
        Tray(trayA, "A1");
        Record("R1");
        Import(Request({{"scrobbles.csv", kLastfm}}));
        CommandEdits(R"(artist "artist" = "Band")");  // Artist - Song merges with nothing; Other stays
        CommandRemoves();
        Tray(trayB, "B1");
        TrayEdits(trayA, R"(song "Band" "A1" "" = "Band" "B1" "")");  // merges A1 into B1
        Tray(trayA, "A2");
        TrayRemoves(trayB);
        Record("R2");
        Import(Request({{"scrobbles.csv", kLastfm}, {"listens.json", kListenBrainz}}));
        Tray(trayA, "A3");
        CommandEdits(R"(exclude artist "new")");  // the listen of New - One out of the history
        Tray(trayB, "B2");
        SaveUnsaved(trayA, kToday, files, 0ms);
        SaveUnsaved(trayB, kToday, files, 0ms);
    }
};

void ExpectAgreement(MemoryFileSystem& files) { testing::ExpectJournalAgrees(DataFilesIn("music"), files); }

class JournalAgreement : public ::testing::TestWithParam<Fault> {};

// The fault at every change the writers make, one run each.
TEST_P(JournalAgreement, AfterAFaultAtAnyChange) {
    Folder whole;
    whole.Run();
    ExpectAgreement(whole.files);
    const int changes = whole.files.changes;
    ASSERT_GT(changes, 20);
    for (int at = 0; at < changes; ++at) {
        SCOPED_TRACE("the fault at change " + std::to_string(at + 1) + " of " + std::to_string(changes));
        Folder folder;
        folder.files.faultAt = at;
        folder.files.fault = GetParam();
        folder.Run();
        EXPECT_TRUE(folder.files.faulted);
        ExpectAgreement(folder.files);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, JournalAgreement, ::testing::Values(Fault::Kill, Fault::KillTorn, Fault::Refuse),
                         [](const auto& info) {
                             switch (info.param) {
                             case Fault::Kill: return "Kill";
                             case Fault::KillTorn: return "KillHalfwayThroughAnAppend";
                             case Fault::Refuse: return "RefusedChange";
                             }
                             return "";
                         });

// Without a fault, each play is in the journal with what the writer knew of it.
TEST(JournalAgreement, EachWriterSaysWhereItsPlaysCameFrom) {
    Folder folder;
    folder.Run();
    const JournalContents journal =
        ReadJournal(folder.files.files.at(kJournal), StampStatisticsOnDisk(kStatistics, folder.files));
    std::map<PlaySource, int> sources;
    for (const JournalPlay& play : journal.plays) {
        ++sources[play.source];
        if (play.source == PlaySource::Player) {
            EXPECT_EQ(play.player, "mpv");
            EXPECT_EQ(play.listenedAt, 1710072000);
        }
        if (play.source == PlaySource::Import) {
            EXPECT_TRUE(play.file == "scrobbles.csv" || play.file == "listens.json") << play.file;
            EXPECT_EQ(play.format, play.file == "scrobbles.csv" ? "lastfm" : "listenbrainz");
            ASSERT_TRUE(play.listenedAt);
            EXPECT_EQ(play.day, DayOfUnixMs(*play.listenedAt * 1000));
        }
        if (play.source != PlaySource::Import) {
            EXPECT_EQ(play.day, kToday);
        }
    }
    EXPECT_EQ(sources[PlaySource::Player], 4);  // the fifth taken back by a tray
    EXPECT_EQ(sources[PlaySource::Record], 2);
    // The fifth is one of them twice, one taken back, one taken out of the
    // history by an exclusion.
    EXPECT_EQ(sources[PlaySource::Import], 2);
    ASSERT_EQ(journal.removed.size(), 2u);
    EXPECT_EQ(journal.removed[0].source, PlaySource::Import);
    EXPECT_EQ(journal.removed[1].title, "B1");  // A1, as the song's rename calls it since
    EXPECT_TRUE(journal.problems.empty());
    EXPECT_TRUE(journal.lastLanded);
}

}  // namespace
}  // namespace spintallies
