// Reading the journal back: which saves landed in local.dat, and so which plays
// count. The whole reading goes forwards, holding only the lines of the last
// save while its verdict waits for the next one; the reading of the last plays
// goes backwards from the file's end. Both follow the same rules (below), and
// the tests and the fuzz target check that they agree.
//
// The play and removal lines that follow a save belong to it while they carry
// its number. Lines whose save line could not be read form a group of their
// own, which counts as landed (nearly every save lands, and its lines' damage
// is reported); a readable save before them is judged by the next readable
// save. Of a play that stands in more than one counted place, the last counts;
// a removal takes back the plays of that id before it.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/errors.h"
#include "stats/journal_file.h"

namespace spintallies {

namespace {

// A play id (16 lowercase hex digits, as every line that reads has) as the
// number it spells.
uint64_t IdNumber(std::string_view id) {
    uint64_t n = 0;
    for (char c : id) n = n << 4 | static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    return n;
}

int64_t SaveNumberOf(const JournalLine& line) {
    if (const auto* save = std::get_if<JournalSave>(&line)) return save->number;
    if (const auto* play = std::get_if<JournalPlay>(&line)) return play->save;
    return std::get<JournalRemoval>(line).save;
}

// Whether a save reached local.dat: `next` is the `before` of the next
// readable save, or none for the file's last save, which local.dat as it is
// now judges.
bool SaveLanded(const JournalSave& save, const StatisticsStamp* next, const StatisticsStamp& now, bool cutLine) {
    // A save whose lines were being appended when the writer stopped never
    // reached local.dat, whatever wrote local.dat since.
    if (next == nullptr && cutLine) return SameStatistics(now, save.after);
    const StatisticsStamp& against = next != nullptr ? *next : now;
    if (SameStatistics(against, save.after)) return true;
    if (SameStatistics(against, save.before)) return false;
    // A program that keeps no journal wrote local.dat in between.
    return against.plays >= save.after.plays;
}

// Judges the saves of a journal fed to it line by line from its end: a save's
// verdict needs the `before` of the save after it (or local.dat as it is now
// for the last one), which going backwards is always known already.
struct BackwardJudge {
    StatisticsStamp now;  // local.dat as it is now
    bool cutLine = false;  // the file ends inside a line

    // The newest plays that count first.
    std::vector<JournalPlay> plays;
    std::optional<JournalSave> last;
    bool lastLanded = false;

    std::vector<JournalLine> group;  // newest first
    int64_t groupNumber = 0;
    StatisticsStamp nextBefore;  // the `before` of the readable save after the ones still to come
    std::unordered_set<uint64_t> removed, counted;  // play ids, by their number

    void Take(JournalLine&& line) {
        if (const auto* save = std::get_if<JournalSave>(&line)) {
            if (!group.empty() && groupNumber != save->number) Flush(nullptr);
            Flush(save);
            return;
        }
        const int64_t number = std::holds_alternative<JournalPlay>(line) ? std::get<JournalPlay>(line).save
                                                                         : std::get<JournalRemoval>(line).save;
        if (!group.empty() && groupNumber != number) Flush(nullptr);
        groupNumber = number;
        group.push_back(std::move(line));
    }

    // The lines left before the first save of the file.
    void Finish() {
        if (!group.empty()) Flush(nullptr);
    }

    void Flush(const JournalSave* save) {
        bool landed = true;
        if (save != nullptr) {
            landed = SaveLanded(*save, last ? &nextBefore : nullptr, now, cutLine);
            if (!last) {
                last = *save;
                lastLanded = landed;
            }
            nextBefore = save->before;
        }
        if (landed) {
            for (JournalLine& line : group) {
                if (auto* removal = std::get_if<JournalRemoval>(&line)) {
                    removed.insert(IdNumber(removal->id));
                } else if (auto* play = std::get_if<JournalPlay>(&line)) {
                    const uint64_t id = IdNumber(play->id);
                    if (removed.count(id) == 0 && counted.insert(id).second) {
                        plays.push_back(std::move(*play));
                    }
                }
            }
        }
        group.clear();
    }
};

// Judges the saves of a journal fed to it line by line from its start: the
// lines since the last readable save wait until the next one tells whether it
// landed (or, at the end, local.dat as it is now).
struct ForwardJudge {
    StatisticsStamp now;
    bool cutLine = false;

    std::vector<JournalPlay> plays;  // oldest first; those taken back or counted again later are not `alive`
    std::vector<bool> alive;
    std::vector<size_t> removed;  // places in `plays` taken back by a removal, in that order
    std::unordered_map<uint64_t, size_t> counted;  // a play id (by its number) to its alive place in `plays`
    std::optional<JournalSave> last;
    bool lastLanded = false;

    struct Waiting {
        JournalLine line;
        bool ofSave;  // of the waiting save's own group, not of a group whose save line is unreadable
    };
    std::vector<Waiting> waiting;
    bool haveGroup = false;
    int64_t groupNumber = 0;
    bool groupOfSave = false;

    void Count(JournalLine&& line) {
        if (auto* removal = std::get_if<JournalRemoval>(&line)) {
            if (auto it = counted.find(IdNumber(removal->id)); it != counted.end()) {
                alive[it->second] = false;
                removed.push_back(it->second);
                counted.erase(it);
            }
        } else if (auto* play = std::get_if<JournalPlay>(&line)) {
            const uint64_t id = IdNumber(play->id);
            if (auto it = counted.find(id); it != counted.end()) alive[it->second] = false;
            counted[id] = plays.size();
            plays.push_back(std::move(*play));
            alive.push_back(true);
        }
    }

    void Settle(const StatisticsStamp* next) {
        if (!last) return;
        lastLanded = SaveLanded(*last, next, now, cutLine);
        for (Waiting& w : waiting) {
            if (lastLanded || !w.ofSave) Count(std::move(w.line));
        }
        waiting.clear();
    }

    void Take(JournalLine&& line) {
        if (auto* save = std::get_if<JournalSave>(&line)) {
            Settle(&save->before);
            last = std::move(*save);
            haveGroup = true;
            groupNumber = last->number;
            groupOfSave = true;
            return;
        }
        const int64_t number = SaveNumberOf(line);
        if (!haveGroup || number != groupNumber) {
            haveGroup = true;
            groupNumber = number;
            groupOfSave = false;
        }
        if (!last) {
            Count(std::move(line));  // before any readable save: nothing to wait for
        } else {
            waiting.push_back(Waiting{std::move(line), groupOfSave});
        }
    }

    void Finish() { Settle(nullptr); }
};

}  // namespace

JournalContents ReadJournal(std::string_view bytes, const StatisticsStamp& statisticsNow) {
    JournalContents contents;
    contents.cutLine = !bytes.empty() && bytes.back() != '\n';
    ForwardJudge judge;
    judge.now = statisticsNow;
    judge.cutLine = contents.cutLine;
    std::string problem;
    int64_t number = 0;
    for (size_t start = 0, end; (end = bytes.find('\n', start)) != std::string_view::npos; start = end + 1) {
        ++number;
        auto line = ParseJournalLine(bytes.substr(start, end - start), problem);
        if (!line) {
            contents.problems.push_back(JournalProblem{number, problem});
            continue;
        }
        contents.lastSave = std::max(contents.lastSave, SaveNumberOf(*line));
        if (!contents.began) {
            if (const auto* save = std::get_if<JournalSave>(&*line)) contents.began = save->day;
        }
        judge.Take(std::move(*line));
    }
    judge.Finish();
    // Nothing after the last line feed is a line yet: the next writer cuts it off.
    size_t alive = 0;
    for (bool a : judge.alive) alive += a;
    contents.plays.reserve(alive);
    for (size_t place : judge.removed) contents.removed.push_back(judge.plays[place]);
    for (size_t i = 0; i < judge.plays.size(); ++i) {
        if (judge.alive[i]) contents.plays.push_back(std::move(judge.plays[i]));
    }
    contents.last = std::move(judge.last);
    contents.lastLanded = judge.lastLanded;
    return contents;
}

std::vector<JournalPlay> LastPlays(const std::string& path, size_t count, const StatisticsStamp& statisticsNow,
                                   FileSystem& files) {
    if (count == 0 || !files.Exists(path)) return {};
    BackwardJudge judge;
    judge.now = statisticsNow;

    // The file is read in pieces from its end; `tail` holds the beginning of
    // the line the last piece began inside, until the piece before it gives
    // the rest.
    uint64_t pos = files.FileSize(path);
    size_t piece = size_t{64} << 10;
    std::string tail;
    bool firstPiece = true;
    bool atEnd = true;  // the next line ends where the file ends: cut, or the nothing after the last line feed
    std::string problem;
    auto take = [&](std::string_view text) {
        if (atEnd) {
            atEnd = false;
            return;
        }
        if (auto line = ParseJournalLine(text, problem)) judge.Take(std::move(*line));
    };
    while (pos > 0 && judge.plays.size() < count) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(piece, pos));
        pos -= n;
        std::string text = files.ReadRange(path, pos, n);
        if (text.size() != n) {
            throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "changed while it was read");
        }
        if (firstPiece) judge.cutLine = text.back() != '\n';
        firstPiece = false;
        text += tail;
        size_t lineEnd = text.size();
        for (size_t i = text.size(); i-- > 0 && judge.plays.size() < count;) {
            if (text[i] != '\n') continue;
            take(std::string_view(text).substr(i + 1, lineEnd - i - 1));
            lineEnd = i;
        }
        if (judge.plays.size() >= count) break;
        if (pos == 0) {
            take(std::string_view(text).substr(0, lineEnd));
            judge.Finish();
        } else {
            tail.assign(text, 0, lineEnd);
        }
        piece = std::min<size_t>(piece * 2, size_t{1} << 20);
    }
    if (judge.plays.size() > count) judge.plays.resize(count);
    return std::move(judge.plays);
}

}  // namespace spintallies
