// history: one song, artist or album over time: its plays per week and month,
// where it stood in each week's chart, its peak and its weeks at the top.
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "charts/chart_history.h"
#include "charts/chart_span.h"
#include "cli_common.h"
#include "core/errors.h"
#include "core/name_storage.h"
#include "core/text.h"

namespace spintallies::cli {

namespace {

// Follows one song, artist or album through the charts and prints what it finds as text or JSON.
// The callback set up in RegisterHistoryCommand hands the parsed options to RunHistory, which
// turns them into a HistoryQuery, loads the folder's statistics and insists on exactly one match
// before it builds a ChartHistory. The option pointers are null until registration fills them, and
// RunHistory reads them unchecked, so registration has to come first. PrintText and PrintJson then
// render the same match and history.
struct HistoryOptions {
    CommonOptions common;
    std::string artist, title, album;
    CLI::Option* artistOption = nullptr;
    CLI::Option* titleOption = nullptr;
    CLI::Option* albumOption = nullptr;
    std::string format = "text";
};

void Print(const std::string& utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stdout); }

// Callers form the plural by adding a plain "s" ("tracks" in PrintJson, "2 tracks answer" in
// RunHistory), so a new word has to allow that.
const char* SubjectWord(ChartKind subject) {
    switch (subject) {
        case ChartKind::Tracks: return "track";
        case ChartKind::Artists: return "artist";
        case ChartKind::Albums: return "album";
    }
    return "";
}

// Serves both the heading and the list of ambiguous matches; there the album in brackets can tell
// two songs of the same artist and title apart.
std::string Describe(ChartKind subject, const HistoryMatch& match) {
    if (subject == ChartKind::Tracks) {
        std::string text = NameToUtf8(match.artist) + " - " + NameToUtf8(match.title);
        if (!match.album.empty()) text += " (" + NameToUtf8(match.album) + ")";
        return text;
    }
    return NameToUtf8(match.name);
}

std::string Padded(const std::string& text, size_t width, bool right) {
    // Has to come before the subtraction: the sizes are unsigned, so six digits in a width of 5
    // would wrap round to an enormous pad. Longer text is returned whole, never cut.
    if (text.size() >= width) return text;
    const std::string pad(width - text.size(), ' ');
    return right ? pad + text : text + pad;
}

void PrintPeriods(const char* caption, const std::vector<PeriodEntry>& periods) {
    Print(std::string(caption) + "\n");
    // Spaced by hand to fit the rows: each date takes 10 characters and 2 spaces, then come two
    // numbers right-aligned in 5, so "42" gets three spaces before it. A change to one needs the
    // other.
    Print("From        To          Plays    Pos\n");
    for (const PeriodEntry& p : periods) {
        Print(FormatIsoDate(p.firstDay) + "  " + FormatIsoDate(p.lastDay) + "  " + Padded(ToDecimal(p.plays), 5, true) +
              "  " + Padded(ToDecimal(p.position), 5, true) + "\n");
    }
}

// "the week of 10–16 Mar 2002"
std::string WeekInSentence(const PeriodEntry& week) {
    DatedSpan dated;
    dated.period = ChartPeriod::Week;
    dated.firstDay = week.firstDay;
    dated.lastDay = week.lastDay;
    // Drops the caption's first four bytes, the word "Week", and keeps the space after it, so
    // "Week of 10–16 Mar 2002" becomes "the week of 10–16 Mar 2002". A caption that opened with
    // another word would be cut wrongly.
    return "the week" + PeriodCaption(dated, false).substr(4);
}

void PrintText(ChartKind subject, const HistoryMatch& match, const ChartHistory& history) {
    Print(std::string("History of the ") + SubjectWord(subject) + " " + Describe(subject, match) + "\n");
    Print("Plays in all: " + ToDecimal(history.totalPlays) + "\n");
    // The total is already printed by now, so it shows even without any week. Returning here also
    // protects front() and back() below, which are undefined on an empty vector.
    if (history.weeks.empty()) {
        Print("Never played in a week of the statistics.\n");
        return;
    }
    const PeriodEntry& first = history.weeks.front();
    const PeriodEntry& last = history.weeks.back();
    Print("First week played: " + WeekInSentence(first) + "\n");
    Print("Last week played: " + WeekInSentence(last) + "\n");
    Print("Peak position: " + ToDecimal(history.peakPosition) + ", for " + ToDecimal(history.weeksAtPeak) +
          (history.weeksAtPeak == 1 ? " week" : " weeks") + "\n");
    Print("Weeks in the top 10: " + ToDecimal(history.weeksInTop10) + "; at number 1: " +
          ToDecimal(history.weeksAtNumber1) + "\n\n");
    PrintPeriods("Weeks", history.weeks);
    Print("\n");
    PrintPeriods("Months", history.months);
}

nlohmann::ordered_json PeriodsJson(const std::vector<PeriodEntry>& periods) {
    // Made an array explicitly, since a default json value is null: no periods then give [] and
    // not null.
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const PeriodEntry& p : periods) {
        out.push_back({{"firstDay", FormatIsoDate(p.firstDay)},
                       {"lastDay", FormatIsoDate(p.lastDay)},
                       {"plays", p.plays},
                       {"position", p.position}});
    }
    return out;
}

void PrintJson(ChartKind subject, const HistoryMatch& match, const ChartHistory& history) {
    nlohmann::ordered_json out;
    // The plural of the subject's word: "tracks", "artists" or "albums".
    out["kind"] = std::string(SubjectWord(subject)) + "s";
    // A song gets three name keys, with the album present even when empty; artists and albums get
    // a single "name".
    if (subject == ChartKind::Tracks) {
        out["artist"] = NameToUtf8(match.artist);
        out["title"] = NameToUtf8(match.title);
        out["album"] = NameToUtf8(match.album);
    } else {
        out["name"] = NameToUtf8(match.name);
    }
    out["totalPlays"] = history.totalPlays;
    // The first days (Sundays) of the first and the last week played; null when none.
    out["firstWeek"] = nullptr;
    out["lastWeek"] = nullptr;
    if (!history.weeks.empty()) {
        out["firstWeek"] = FormatIsoDate(history.weeks.front().firstDay);
        out["lastWeek"] = FormatIsoDate(history.weeks.back().firstDay);
    }
    out["peakPosition"] = history.peakPosition;
    out["weeksAtPeak"] = history.weeksAtPeak;
    out["weeksInTop10"] = history.weeksInTop10;
    out["weeksAtNumber1"] = history.weeksAtNumber1;
    out["weeks"] = PeriodsJson(history.weeks);
    out["months"] = PeriodsJson(history.months);
    Print(out.dump(2) + "\n");
}

void RunHistory(const HistoryOptions& options) {
    HistoryQuery query;
    // Asks whether the option was given, not whether its text is empty. These flags also go into
    // the query, next to the names themselves.
    query.artistGiven = options.artistOption->count() > 0;
    query.albumGiven = options.albumOption->count() > 0;
    const bool titleGiven = options.titleOption->count() > 0;
    // The most specific option decides the subject: --title beats --album, which beats --artist.
    // With --title and --artist together a song is followed, and the artist only narrows the
    // search.
    if (titleGiven) {
        query.subject = ChartKind::Tracks;
    } else if (query.albumGiven) {
        query.subject = ChartKind::Albums;
    } else if (query.artistGiven) {
        query.subject = ChartKind::Artists;
    } else {
        // Thrown before any statistics are loaded, so a call without a subject fails at once.
        throw CLI::ValidationError("history", "name what to follow: --title, --album or --artist");
    }
    query.artist = NameFromUtf8(options.artist);
    query.title = NameFromUtf8(options.title);
    query.album = NameFromUtf8(options.album);

    const SerialDay today = ResolveToday(options.common);
    SongTable table;
    Periods periods;
    LoadFolderStatistics(options.common, today, table, periods);

    const std::vector<HistoryMatch> matches = FindHistoryMatches(table, query);
    const std::string word = SubjectWord(query.subject);
    if (matches.empty()) {
        throw SpinTalliesError(ErrorKind::Format, "local.dat", "no " + word + " of that name");
    }
    // Several matches are not merged or picked from: each is listed on its own indented line, and
    // the message names the options that can narrow the choice.
    if (matches.size() > 1) {
        std::string names;
        for (const HistoryMatch& m : matches) names += "\n  " + Describe(query.subject, m);
        throw SpinTalliesError(ErrorKind::Format, "local.dat",
                               ToDecimal(static_cast<long long>(matches.size())) + " " + word +
                                   "s answer; name " +
                                   (query.subject == ChartKind::Tracks ? "--artist or --album" : "--artist") +
                                   " too:" + names);
    }
    // front() is the only match here, since none and several have both thrown above.
    const ChartHistory history = MakeChartHistory(table, query.subject, matches.front());
    if (options.format == "json") {
        PrintJson(query.subject, matches.front(), history);
    } else {
        PrintText(query.subject, matches.front(), history);
    }
}

}  // namespace

void RegisterHistoryCommand(CLI::App& app) {
    // Shared with the callback, because parsing happens after this function returns. CLI11 writes
    // into these very fields, so the struct must stay at its address until then.
    auto options = std::make_shared<HistoryOptions>();
    CLI::App* command = app.add_subcommand(
        "history",
        "One song (--title, with --artist and --album to choose), album (--album, with --artist) or artist "
        "(--artist) over time: plays per week and month, its place in each week's and month's chart, its "
        "peak and weeks at the top. Names are compared without regard to letter case; writes nothing");
    AddCommonOptions(*command, options->common);
    options->artistOption = command->add_option("--artist", options->artist, "The artist");
    options->titleOption = command->add_option("--title", options->title, "The song's title");
    options->albumOption = command->add_option("--album", options->album, "The album");
    // With other values refused here, RunHistory can test for "json" alone and treat the rest as
    // text.
    command->add_option("--format", options->format, "text or json (default: text)")
        ->check(CLI::IsMember({"text", "json"}));
    command->callback([options] { RunHistory(*options); });
}

}  // namespace spintallies::cli
