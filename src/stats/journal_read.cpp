// Reading the journal back: which saves landed in local.dat, and so which plays
// count. The whole reading goes forwards, holding only the lines of the last
// save while its verdict waits for the next one; the reading of the last plays
// goes backwards from the file's end. Both follow the same rules (below), and
// the tests and the fuzz target check that they agree.
//
// The play, removal and edit lines that follow a save belong to it while they
// carry its number. Lines whose save line could not be read form a group of their
// own, which counts as landed (nearly every save lands, and its lines' damage
// is reported); a readable save before them is judged by the next readable
// save. Of a play that stands in more than one counted place, the last counts;
// a removal takes back the plays of that id before it. An edit that landed
// applies to the play lines above it (stats/journal_edits.h): each reader
// judges which edits landed with the saves, then gives the plays that count
// the names the edits below them make, leaving out the plays they exclude.
#include <algorithm>
#include <cstring>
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
    if (const auto* removal = std::get_if<JournalRemoval>(&line)) return removal->save;
    return std::get<JournalEdit>(line).save;
}

// The rule of an edit line that read (ParseJournalLine has checked it).
std::optional<EditRule> RuleOfEdit(const JournalEdit& edit) {
    std::string problem;
    return EditRuleOf(edit.rule, problem);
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
    // The plays of the group that will count should it have landed, and the
    // ids its removals and plays took so far (as Flush will count them).
    size_t groupPlays = 0;
    std::unordered_set<uint64_t> groupRemoved, groupCounted;
    // The edits the lines read next meet, oldest first: the group's own, then
    // those of the newer saves that landed. The first `groupEdits` are the
    // group's, dropped should it not have landed.
    std::vector<EditRule> edits;
    size_t groupEdits = 0;
    // For each line of the group, whether it is a play the edits exclude.
    std::vector<bool> groupExcluded;

    void Take(JournalLine&& line) {
        if (const auto* save = std::get_if<JournalSave>(&line)) {
            if (!group.empty() && groupNumber != save->number) Flush(nullptr);
            Flush(save);
            return;
        }
        const int64_t number = SaveNumberOf(line);
        if (!group.empty() && groupNumber != number) Flush(nullptr);
        groupNumber = number;
        bool excluded = false;
        if (const auto* removal = std::get_if<JournalRemoval>(&line)) {
            groupRemoved.insert(IdNumber(removal->id));
        } else if (const auto* edit = std::get_if<JournalEdit>(&line)) {
            if (auto rule = RuleOfEdit(*edit)) {
                edits.insert(edits.begin(), std::move(*rule));
                ++groupEdits;
            }
        } else {
            // Named as it will count should its save have landed: the edits
            // below it are all known by now.
            JournalPlay& play = std::get<JournalPlay>(line);
            excluded = ApplyEdits(edits, play.artist, play.title, play.album) == EditResult::Excluded;
            const uint64_t id = IdNumber(play.id);
            if (removed.count(id) == 0 && groupRemoved.count(id) == 0 && counted.count(id) == 0 &&
                groupCounted.insert(id).second && !excluded) {
                ++groupPlays;
            }
        }
        group.push_back(std::move(line));
        groupExcluded.push_back(excluded);
    }

    // True when the group waiting for its save holds enough plays that, should
    // it have landed, the newest `count` are known: its older lines change
    // nothing but its verdict, which its save line tells.
    bool GroupHasEnough(size_t count) const { return !group.empty() && plays.size() + groupPlays >= count; }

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
            for (size_t i = 0; i < group.size(); ++i) {
                if (auto* removal = std::get_if<JournalRemoval>(&group[i])) {
                    removed.insert(IdNumber(removal->id));
                } else if (auto* play = std::get_if<JournalPlay>(&group[i])) {
                    // An excluded play still takes the place of the older
                    // lines of its id: they count no more either.
                    const uint64_t id = IdNumber(play->id);
                    if (removed.count(id) == 0 && counted.insert(id).second && !groupExcluded[i]) {
                        plays.push_back(std::move(*play));
                    }
                }
            }
        } else {
            edits.erase(edits.begin(), edits.begin() + static_cast<std::ptrdiff_t>(groupEdits));
        }
        groupEdits = 0;
        groupExcluded.clear();
        group.clear();
        groupPlays = 0;
        groupRemoved.clear();
        groupCounted.clear();
    }
};

// Judges the saves of a journal fed to it line by line from its start: the
// lines since the last readable save wait until the next one tells whether it
// landed (or, at the end, local.dat as it is now). A play is fed as its save,
// its id and a `payload`, the reader's own number for it (kNotKept: a play the
// reader does not want, which still takes the place of an earlier play of its
// id); Judge() gives the payloads of the plays that count.
struct ForwardJudge {
    static constexpr size_t kNotKept = static_cast<size_t>(-1);

    StatisticsStamp now;
    bool cutLine = false;

    // The plays and removals of the saves that landed, in order: of the
    // entries of one id only the last can count, and only when it is a play
    // kept (a removal takes back the plays of its id before it; of a play
    // counted in more than one place, the last counts).
    struct Entry {
        uint64_t id;
        size_t payload;  // kNotKept for a removal or a play not kept
        bool removal;
    };
    std::vector<Entry> entries;
    std::optional<JournalSave> last;
    bool lastLanded = false;

    struct Waiting {
        bool removal;
        bool edit;  // an edit line: `payload` is its place among the file's edit lines
        uint64_t id;
        size_t payload;
        bool ofSave;  // of the waiting save's own group, not of a group whose save line is unreadable
    };
    // The places of the edit lines of the saves that landed, in order.
    std::vector<size_t> landedEdits;
    std::vector<Waiting> waiting;
    bool haveGroup = false;
    int64_t groupNumber = 0;
    bool groupOfSave = false;

    // The ids of the kept plays, as bits of a small filter: a removal or a
    // play not kept matters only after a kept play of its id, so one whose
    // bit is not set yet is no entry at all.
    static constexpr uint64_t kFilterBits = uint64_t{1} << 20;
    std::vector<bool> keptIds = std::vector<bool>(kFilterBits, false);

    void Count(const Waiting& w) {
        if (w.edit) {
            landedEdits.push_back(w.payload);
            return;
        }
        const uint64_t bit = (w.id ^ (w.id >> 29)) & (kFilterBits - 1);
        if (w.removal || w.payload == kNotKept) {
            if (!keptIds[bit]) return;
            entries.push_back(Entry{w.id, kNotKept, w.removal});
            return;
        }
        keptIds[bit] = true;
        entries.push_back(Entry{w.id, w.payload, false});
    }

    // What the judged entries come to, as payloads: the plays that count,
    // oldest first (the entries last of their id), and the plays taken back
    // by a removal, in the order taken back (a kept play whose next entry of
    // its id is a removal). Found by sorting the entries by id, in order
    // within an id.
    struct Outcome {
        std::vector<size_t> counted, takenBack;
    };
    Outcome Judge() const {
        const std::vector<std::pair<uint64_t, size_t>> byId = EntriesById();
        std::vector<bool> counts(entries.size(), false);
        std::vector<std::pair<size_t, size_t>> taken;  // a removal's entry and the play it took back
        for (size_t i = 0; i < byId.size(); ++i) {
            const size_t at = PlaceOf(byId[i].second);
            const bool kept = (byId[i].second & kKeptBit) != 0;
            const bool lastOfId = i + 1 == byId.size() || byId[i + 1].first != byId[i].first;
            counts[at] = lastOfId && kept;
            if (!lastOfId && kept && (byId[i + 1].second & kRemovalBit) != 0) {
                taken.emplace_back(PlaceOf(byId[i + 1].second), entries[at].payload);
            }
        }
        std::sort(taken.begin(), taken.end());
        Outcome outcome;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (counts[i]) outcome.counted.push_back(entries[i].payload);
        }
        for (const auto& [removal, play] : taken) outcome.takenBack.push_back(play);
        return outcome;
    }

    // Each entry's id and its place, sorted, the place with what Judge asks of
    // the entry in its two lowest bits, so that it goes through them in order.
    static constexpr size_t kRemovalBit = 1, kKeptBit = 2;
    static size_t PlaceOf(size_t marked) { return marked >> 2; }
    // Spread by the top bits of the ids (random, as written) into shares of a
    // few entries each, in order of place, and each share sorted.
    std::vector<std::pair<uint64_t, size_t>> EntriesById() const {
        const size_t n = entries.size();
        int bits = 0;
        while (bits < 16 && (size_t{8} << bits) < n) ++bits;
        const int shift = 64 - bits;
        const auto share = [&](uint64_t id) { return bits == 0 ? size_t{0} : static_cast<size_t>(id >> shift); };
        std::vector<size_t> starts((size_t{1} << bits) + 1, 0);
        for (const Entry& e : entries) ++starts[share(e.id) + 1];
        for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
        std::vector<std::pair<uint64_t, size_t>> byId(n);
        std::vector<size_t> next(starts.begin(), starts.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            const Entry& e = entries[i];
            byId[next[share(e.id)]++] = {e.id, i << 2 | (e.payload != kNotKept ? kKeptBit : 0) |
                                                   (e.removal ? kRemovalBit : 0)};
        }
        for (size_t k = 0; k + 1 < starts.size(); ++k) {
            std::sort(byId.begin() + static_cast<std::ptrdiff_t>(starts[k]),
                      byId.begin() + static_cast<std::ptrdiff_t>(starts[k + 1]));
        }
        return byId;
    }

    void Settle(const StatisticsStamp* next) {
        if (!last) return;
        lastLanded = SaveLanded(*last, next, now, cutLine);
        for (const Waiting& w : waiting) {
            if (lastLanded || !w.ofSave) Count(w);
        }
        waiting.clear();
    }

    void TakeSave(const JournalSave& save) {
        Settle(&save.before);
        last = save;
        haveGroup = true;
        groupNumber = last->number;
        groupOfSave = true;
    }

    // A play (payload) or a removal (`removal`) of save `number`.
    void TakeEntry(int64_t number, bool removal, uint64_t id, size_t payload) {
        Wait(number, Waiting{removal, false, id, payload, false});
    }

    // The edit line of save `number` that is the file's `place`th (from 0).
    void TakeEdit(int64_t number, size_t place) { Wait(number, Waiting{false, true, 0, place, false}); }

    void Wait(int64_t number, Waiting w) {
        if (!haveGroup || number != groupNumber) {
            haveGroup = true;
            groupNumber = number;
            groupOfSave = false;
        }
        w.ofSave = groupOfSave;
        if (!last) {
            Count(w);  // before any readable save: nothing to wait for
        } else {
            waiting.push_back(w);
        }
    }

    void Take(const JournalLine& line, size_t payload) {
        if (const auto* removal = std::get_if<JournalRemoval>(&line)) {
            TakeEntry(removal->save, true, IdNumber(removal->id), kNotKept);
        } else {
            const JournalPlay& play = std::get<JournalPlay>(line);
            TakeEntry(play.save, false, IdNumber(play.id), payload);
        }
    }

    void Finish() { Settle(nullptr); }

    // The edits that landed, of `read`, every edit line read in order.
    LandedEdits Edits(std::vector<EditRule>&& read) const {
        LandedEdits edits;
        edits.places = landedEdits;
        for (size_t place : landedEdits) edits.rules.push_back(std::move(read[place]));
        return edits;
    }
};

// Hands an edit line read to the judge as the next of `read`, the rules of
// the edit lines read so far; false for a rule that does not read (which
// ParseJournalLine has ruled out).
bool TakeEdit(const JournalEdit& edit, ForwardJudge& judge, std::vector<EditRule>& read) {
    auto rule = RuleOfEdit(edit);
    if (!rule) return false;
    judge.TakeEdit(edit.save, read.size());
    read.push_back(std::move(*rule));
    return true;
}

// The journal's bytes cut into lines, numbered from 1: each line without its
// line feed goes to `take`; nothing after the last line feed is a line yet
// (the next writer cuts it off).
template <typename Take>
void ForEachLine(std::string_view bytes, int64_t& number, Take&& take) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* at = begin; at < end;) {
        const auto* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        if (feed == nullptr) break;
        take(std::string_view(at, static_cast<size_t>(feed - at)), ++number);
        at = feed + 1;
    }
}

}  // namespace

JournalContents ReadJournal(std::string_view bytes, const StatisticsStamp& statisticsNow) {
    JournalContents contents;
    contents.cutLine = !bytes.empty() && bytes.back() != '\n';
    ForwardJudge judge;
    judge.now = statisticsNow;
    judge.cutLine = contents.cutLine;
    std::vector<JournalPlay> read;  // every play line read, numbered as the judge holds them
    std::vector<EditRule> editsRead;
    std::vector<size_t> playsAboveEdit;  // of each edit line read, the play lines read before it
    std::string problem;
    int64_t number = 0;
    ForEachLine(bytes, number, [&](std::string_view text, int64_t n) {
        auto line = ParseJournalLine(text, problem);
        if (!line) {
            contents.problems.push_back(JournalProblem{n, problem});
            return;
        }
        contents.lastSave = std::max(contents.lastSave, SaveNumberOf(*line));
        if (auto* save = std::get_if<JournalSave>(&*line)) {
            if (!contents.began) contents.began = save->day;
            judge.TakeSave(*save);
            return;
        }
        if (const auto* edit = std::get_if<JournalEdit>(&*line)) {
            if (TakeEdit(*edit, judge, editsRead)) playsAboveEdit.push_back(read.size());
            return;
        }
        judge.Take(*line, read.size());
        if (auto* play = std::get_if<JournalPlay>(&*line)) read.push_back(std::move(*play));
    });
    judge.Finish();
    const ForwardJudge::Outcome outcome = judge.Judge();
    const LandedEdits edits = judge.Edits(std::move(editsRead));
    EditsOfPlays editing{edits, {}, {}};
    // The play read `i`th as the edit lines below it leave it; false when
    // one excludes it.
    const auto edited = [&](size_t i) {
        if (edits.rules.empty()) return true;
        const size_t above = static_cast<size_t>(
            std::upper_bound(playsAboveEdit.begin(), playsAboveEdit.end(), i) - playsAboveEdit.begin());
        JournalPlay& play = read[i];
        return editing.Apply(above, play.artist, play.title, play.album) != EditResult::Excluded;
    };
    contents.plays.reserve(outcome.counted.size());
    for (size_t i : outcome.takenBack) {
        if (edited(i)) contents.removed.push_back(read[i]);
    }
    for (size_t i : outcome.counted) {
        if (edited(i)) contents.plays.push_back(std::move(read[i]));
    }
    contents.last = std::move(judge.last);
    contents.lastLanded = judge.lastLanded;
    return contents;
}

JournalOfDays ReadJournalDays(const std::string& path, SerialDay from, SerialDay to,
                              const StatisticsStamp& statisticsNow, FileSystem& files, const DayPlayTaker& keep) {
    JournalOfDays days;
    if (!files.Exists(path)) return days;
    ForwardJudge judge;
    judge.now = statisticsNow;
    std::string problem;
    int64_t number = 0;
    std::vector<EditRule> editsRead;
    auto takePlay = [&](JournalPlayView& play) {
        play.edits = editsRead.size();
        const bool ofTheDays = play.day >= from && play.day <= to;
        judge.TakeEntry(play.save, false, IdNumber(play.id), ofTheDays ? keep(play) : ForwardJudge::kNotKept);
    };
    JournalPlayView view;
    JournalSave save;
    auto take = [&](std::string_view text, int64_t n) {
        // A play line of another day: its save, id and day from its end alone.
        PlayLineTail tail;
        if (PeekPlayLineTail(text, tail) && (tail.day < from || tail.day > to)) {
            judge.TakeEntry(tail.save, false, IdNumber(tail.id), ForwardJudge::kNotKept);
            return;
        }
        // One of those days, or a save, in the program's own form: read in
        // place.
        if (ScanPlayLine(text, view)) {
            takePlay(view);
            return;
        }
        const auto takeSave = [&](const JournalSave& read) {
            if (!days.began) days.began = read.day;
            judge.TakeSave(read);
        };
        if (ScanSaveLine(text, save)) {
            takeSave(save);
            return;
        }
        auto line = ParseJournalLine(text, problem);
        if (!line) {
            days.problems.push_back(JournalProblem{n, problem});
            return;
        }
        if (const auto* read = std::get_if<JournalSave>(&*line)) {
            takeSave(*read);
            return;
        }
        if (const auto* play = std::get_if<JournalPlay>(&*line)) {
            JournalPlayView read = ViewOfPlay(*play);
            takePlay(read);
        } else if (const auto* edit = std::get_if<JournalEdit>(&*line)) {
            TakeEdit(*edit, judge, editsRead);
        } else {
            judge.Take(*line, ForwardJudge::kNotKept);
        }
    };

    // Read in pieces; `unfinished` holds the beginning of the line a piece
    // ended inside, until the next piece gives the rest.
    const uint64_t size = files.FileSize(path);
    constexpr size_t kPiece = size_t{1} << 20;
    std::string unfinished;
    for (uint64_t pos = 0; pos < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, size - pos));
        const std::string piece = files.ReadRange(path, pos, n);
        if (piece.size() != n) throw SpinTalliesError(ErrorKind::Io, FileNameOf(path), "changed while it was read");
        pos += n;
        if (pos == size) judge.cutLine = piece.back() != '\n';
        std::string_view rest(piece);
        if (!unfinished.empty()) {
            const size_t feed = rest.find('\n');
            unfinished.append(rest.substr(0, feed == std::string_view::npos ? rest.size() : feed + 1));
            if (feed == std::string_view::npos) continue;
            ForEachLine(unfinished, number, take);
            unfinished.clear();
            rest.remove_prefix(feed + 1);
        }
        const size_t lastFeed = rest.rfind('\n');
        const size_t whole = lastFeed == std::string_view::npos ? 0 : lastFeed + 1;
        ForEachLine(rest.substr(0, whole), number, take);
        unfinished.assign(rest.substr(whole));
    }
    judge.Finish();
    days.counted = judge.Judge().counted;
    days.edits = judge.Edits(std::move(editsRead));
    return days;
}

JournalOfDays ReadJournalDays(const std::string& path, SerialDay from, SerialDay to,
                              const StatisticsStamp& statisticsNow, FileSystem& files) {
    std::vector<JournalPlay> read;
    std::vector<size_t> editsAbove;  // of each play read
    JournalOfDays days = ReadJournalDays(path, from, to, statisticsNow, files, [&](const JournalPlayView& play) {
        read.push_back(PlayOfView(play));
        editsAbove.push_back(play.edits);
        return read.size() - 1;
    });
    std::vector<size_t> counted;
    counted.reserve(days.counted.size());
    days.plays.reserve(days.counted.size());
    EditsOfPlays editing{days.edits, {}, {}};
    for (size_t i : days.counted) {
        JournalPlay& play = read[i];
        if (editing.Apply(editsAbove[i], play.artist, play.title, play.album) == EditResult::Excluded) continue;
        counted.push_back(i);
        days.plays.push_back(std::move(play));
    }
    days.counted = std::move(counted);
    return days;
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
        // An older play of a save that already holds the plays asked for (a
        // big import's): read only as far as its save number, at its end.
        PlayLineTail tail;
        if (judge.GroupHasEnough(count) && PeekPlayLineTail(text, tail) && tail.save == judge.groupNumber) return;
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
        for (const char* feed; judge.plays.size() < count && (feed = LastOf(text.data(), '\n', lineEnd)) != nullptr;) {
            const size_t i = static_cast<size_t>(feed - text.data());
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
