// charts: prints one of the nine charts of a statistics folder as the tray
// program would show it, as an aligned table or as JSON; with --at, the chart of
// the week, month, year or all time up to the week that holds a given day; with
// --from and --to, the chart of any range of days from the play journal.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/days_chart_run.h"
#include "charts/build_chart.h"
#include "charts/days_chart.h"
#include "charts/chart_span.h"
#include "cli_common.h"
#include "core/file_io.h"
#include "core/name_storage.h"
#include "core/text.h"
#include "prefs/prefs_file.h"
#include "stats/periods.h"
#include "ui/model/chart_view.h"

namespace spintallies::cli {

namespace {

struct ChartsOptions {
    CommonOptions common;
    std::string kind = "tracks";
    std::string period = "week";
    std::string format = "text";
    std::string at;  // YYYY-MM-DD; empty: the current chart
    std::string from, to;  // YYYY-MM-DD: a chart of these days from the journal; empty: none
    int32_t entries = 0;
    CLI::Option* entriesOption = nullptr;
};

ChartKind KindOf(const std::string& kind) {
    if (kind == "artists") return ChartKind::Artists;
    if (kind == "albums") return ChartKind::Albums;
    return ChartKind::Tracks;
}

ChartPeriod PeriodOf(const std::string& period) {
    if (period == "month") return ChartPeriod::Month;
    if (period == "year") return ChartPeriod::Year;
    if (period == "alltime") return ChartPeriod::AllTime;
    return ChartPeriod::Week;
}

// A row's cells in the order of the chart's columns after the position.
std::vector<std::string> CellsOf(const Chart& chart, const ChartRow& row) {
    if (chart.kind == ChartKind::Tracks) return {row.artist, row.title, row.album, ToDecimal(row.plays)};
    return {row.name, ToDecimal(row.plays)};
}

std::vector<ChartColumn> ColumnsOf(const std::string& kind) {
    if (kind == "artists") return ArtistColumns();
    if (kind == "albums") return AlbumColumns();
    return TrackColumns(28);
}

const char* MarkName(MovementImage image) {
    switch (image) {
        case MovementImage::Up: return "up";
        case MovementImage::Down: return "down";
        case MovementImage::Same: return "same";
        case MovementImage::New: return "new";
        default: return "none";
    }
}

char MarkOf(MovementImage image) {
    switch (image) {
        case MovementImage::Up: return '+';
        case MovementImage::Down: return '-';
        case MovementImage::Same: return '=';
        case MovementImage::New: return '*';
        default: return ' ';
    }
}

void Print(const std::string& utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stdout); }

// The period on show: the one of --at (or a year), or the current one.
DatedSpan ShownSpan(const ChartsOptions& options, SerialDay startDate, SerialDay today, const DatedSpan* dated) {
    if (dated != nullptr) return *dated;
    DatedSpan current;
    if (!SpanOfDay(startDate, PeriodOf(options.period), today, current)) {
        SpanOfDay(startDate, PeriodOf(options.period), startDate, current);  // a today before the start
    }
    return current;
}

// The period's caption within a sentence: "the week of 13–19 Dec 2026",
// "December 2026", "all time".
std::string InSentence(const std::string& caption) {
    if (caption.rfind("Week", 0) == 0) return "the week" + caption.substr(4);
    if (caption.rfind("All", 0) == 0) return "all" + caption.substr(3);
    return caption;
}

// The text of a stored name in UTF-8, cut with "…" to at most `columns`
// terminal columns.
std::string CutToColumns(const std::string& stored, size_t columns) {
    std::string out;
    size_t used = 0;
    const std::u32string codePoints = NameToCodePoints(stored);
    size_t whole = 0;
    for (char32_t cp : codePoints) whole += ColumnsOfCharacter(cp);
    if (whole <= columns) return NameToUtf8(stored);
    for (char32_t cp : codePoints) {
        if (used + ColumnsOfCharacter(cp) + 1 > columns) break;  // one column stays for the "…"
        used += ColumnsOfCharacter(cp);
        AppendUtf8(out, cp);
    }
    return out + "\xE2\x80\xA6";
}

// Widths are counted in terminal columns of the names as shown. Written to a
// terminal of `terminalColumns` (0: not a terminal), the widest names are cut
// so that a line fits it.
void PrintText(const std::string& heading, const std::vector<ChartColumn>& columns, const Chart& chart,
               size_t terminalColumns) {
    Print("Top " + heading + "\n");

    std::vector<size_t> widths;
    for (const ChartColumn& c : columns) widths.push_back(c.caption.size());
    struct ShownRow {
        MovementImage image;
        std::vector<std::string> cells;  // the position, then the cells
    };
    std::vector<ShownRow> rows;
    for (const ChartRow& row : chart.rows) {
        rows.push_back({row.image, CellsOf(chart, row)});
        rows.back().cells.insert(rows.back().cells.begin(), ToDecimal(row.position));
    }
    auto cellOf = [&](const ShownRow& row, size_t column) -> const std::string& {
        static const std::string none;
        return column < row.cells.size() ? row.cells[column] : none;
    };
    auto widthOf = [](const std::string& stored) {
        size_t width = 0;
        for (char32_t cp : NameToCodePoints(stored)) width += ColumnsOfCharacter(cp);
        return width;
    };
    for (const ShownRow& row : rows) {
        for (size_t c = 0; c < columns.size(); ++c) widths[c] = std::max(widths[c], widthOf(cellOf(row, c)));
    }
    auto numeric = [&](size_t c) {
        return columns[c].role == ColumnRole::Position || columns[c].role == ColumnRole::Plays;
    };
    if (terminalColumns > 0) {
        size_t line = 1;  // the mark
        for (size_t w : widths) line += 2 + w;
        // Narrows the widest name column, one column at a time, down to its
        // caption or 8, whichever is wider.
        while (line > terminalColumns) {
            size_t widest = columns.size();
            for (size_t c = 0; c < columns.size(); ++c) {
                const size_t least = std::max<size_t>(columns[c].caption.size(), 8);
                if (!numeric(c) && widths[c] > least && (widest == columns.size() || widths[c] > widths[widest])) {
                    widest = c;
                }
            }
            if (widest == columns.size()) break;  // as narrow as it gets
            --widths[widest];
            --line;
        }
    }
    auto line = [&](char mark, auto textOf) {
        std::string out(1, mark);
        for (size_t c = 0; c < columns.size(); ++c) {
            const std::string text = CutToColumns(textOf(c), widths[c]);
            size_t shown = 0;
            for (size_t i = 0; i < text.size();) {
                const char32_t cp = NextUtf8(text, i);
                shown += ColumnsOfCharacter(cp);
            }
            const std::string pad(widths[c] - std::min(shown, widths[c]), ' ');
            out += "  " + (numeric(c) ? pad + text : text + pad);
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        Print(out + "\n");
    };
    line(' ', [&](size_t c) { return columns[c].caption; });
    for (const ShownRow& row : rows) {
        line(MarkOf(row.image), [&](size_t c) { return cellOf(row, c); });
    }
    if (rows.empty()) {
        Print("No plays in this period.\n");
    } else if (std::any_of(rows.begin(), rows.end(), [](const ShownRow& r) { return r.image != MovementImage::None; })) {
        Print("Marks: + up, - down, = same place, * new\n");
    }
}

nlohmann::ordered_json RowsJson(const Chart& chart) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const ChartRow& row : chart.rows) {
        nlohmann::ordered_json r;
        r["text"] = ToDecimal(row.position);
        r["mark"] = MarkName(row.image);
        r["cells"] = nlohmann::ordered_json::array();
        for (const std::string& cell : CellsOf(chart, row)) r["cells"].push_back(NameToUtf8(cell));
        rows.push_back(std::move(r));
    }
    return rows;
}

void PrintJson(const ChartsOptions& options, const DatedSpan& shown, const DatedSpan* dated, SerialDay today,
               const std::vector<ChartColumn>& columns, const Chart& chart) {
    nlohmann::ordered_json out;
    out["kind"] = options.kind;
    out["period"] = options.period;
    // The period by its days: all time from the day counting began to today,
    // or to the end of the week of --at.
    out["caption"] = PeriodCaption(shown, dated == nullptr);
    out["firstDay"] = FormatIsoDate(shown.firstDay);
    out["lastDay"] = FormatIsoDate(dated == nullptr && shown.period == ChartPeriod::AllTime ? today : shown.lastDay);
    out["columns"] = nlohmann::ordered_json::array();
    for (const ChartColumn& c : columns) out["columns"].push_back(c.caption);
    out["rows"] = RowsJson(chart);
    Print(out.dump(2) + "\n");
}

// The period of --period that holds the day of --at (default: today).
DatedSpan DatedSpanOf(const ChartsOptions& options, SerialDay startDate, SerialDay today) {
    SerialDay day = today;
    if (!options.at.empty() && !ParseIsoDate(options.at, day)) {
        throw CLI::ValidationError("--at", "'" + options.at + "' " + IsoDateProblem(options.at));
    }
    DatedSpan dated;
    if (!SpanOfDay(startDate, PeriodOf(options.period), day, dated)) {
        throw CLI::ValidationError("--at", "the " + options.period + " of " + FormatIsoDate(day) +
                                               " ends before the statistics begin on " +
                                               FormatIsoDate(startDate));
    }
    return dated;
}

SerialDay DayOption(const std::string& name, const std::string& text) {
    SerialDay day = 0;
    if (!ParseIsoDate(text, day)) throw CLI::ValidationError(name, "'" + text + "' " + IsoDateProblem(text));
    return day;
}

int32_t EntriesOf(const ChartsOptions& options) {
    if (options.entriesOption->count() > 0) return options.entries;
    DiskFileSystem files;
    Settings settings;
    const std::string prefs = DataFilesOf(options.common).prefs;
    if (files.Exists(prefs)) LoadPrefs(settings, prefs, files);
    return settings.Entries;
}

// The chart of the days --from to --to, counted from the journal's plays: no
// marks, as there is no period before it that a person would compare with.
void RunDaysChart(const ChartsOptions& options) {
    ResolveToday(options.common);  // a malformed --today is still refused
    const SerialDay from = DayOption("--from", options.from);
    const SerialDay to = DayOption("--to", options.to);
    if (from > to) {
        throw CLI::ValidationError("--from", "the range ends (" + options.to + ") before it begins (" +
                                                 options.from + ")");
    }
    RequireFolder(options.common);
    DaysChartRequest request;
    request.folder = options.common.folder;
    request.from = from;
    request.to = to;
    request.kind = KindOf(options.kind);
    request.entries = EntriesOf(options);
    DiskFileSystem files;
    const DaysChart days = MakeDaysChartOf(request, files);
    for (const JournalProblem& problem : days.problems) {
        std::fprintf(stderr, "spintallies-cli: %s: line %lld %s; skipped\n", kJournalFileName,
                     static_cast<long long>(problem.line), problem.text.c_str());
    }
    const std::string caption = DaysCaption(from, to);
    const std::vector<ChartColumn> columns = ColumnsOf(options.kind);
    if (options.format == "json") {
        nlohmann::ordered_json out;
        out["kind"] = options.kind;
        out["period"] = "days";
        out["caption"] = caption;
        out["firstDay"] = FormatIsoDate(from);
        out["lastDay"] = FormatIsoDate(to);
        out["columns"] = nlohmann::ordered_json::array();
        for (const ChartColumn& c : columns) out["columns"].push_back(c.caption);
        out["rows"] = RowsJson(days.chart);
        Print(out.dump(2) + "\n");
    } else {
        PrintText(options.kind + " of " + caption, columns, days.chart, TerminalColumns());
    }
}

void RunCharts(const ChartsOptions& options) {
    if (!options.from.empty() || !options.to.empty()) {
        RunDaysChart(options);
        return;
    }
    const SerialDay today = ResolveToday(options.common);
    SongTable table;
    Periods periods;
    LoadFolderStatistics(options.common, today, table, periods);
    const ChartRequest request{KindOf(options.kind), PeriodOf(options.period), EntriesOf(options)};

    Chart chart;
    std::optional<DatedSpan> dated;
    if (!options.at.empty() || options.period == "year") {
        dated = DatedSpanOf(options, table.StartDate, today);
        chart = MakeChart(table, SpanChartRequest{request.kind, dated->span, dated->movement, request.entries});
    } else {
        chart = MakeChart(table, periods, request);
    }
    const std::vector<ChartColumn> columns = ColumnsOf(options.kind);
    const DatedSpan* given = dated ? &*dated : nullptr;
    const DatedSpan shown = ShownSpan(options, table.StartDate, today, given);
    if (options.format == "json") {
        PrintJson(options, shown, given, today, columns, chart);
    } else {
        PrintText(options.kind + " of " + InSentence(PeriodCaption(shown, given == nullptr)), columns, chart,
                  TerminalColumns());
    }
}

}  // namespace

void RegisterChartsCommand(CLI::App& app) {
    auto options = std::make_shared<ChartsOptions>();
    CLI::App* command = app.add_subcommand(
        "charts", "Print a chart of the statistics as the tray program shows it, brought up to --today; "
                  "writes nothing");
    AddCommonOptions(*command, options->common);
    command->add_option("--kind", options->kind, "What the chart ranks: tracks, artists or albums (default: tracks)")
        ->check(CLI::IsMember({"tracks", "artists", "albums"}));
    command->add_option("--period", options->period,
                        "The span: week, month, year (a calendar year) or alltime (default: week)")
        ->check(CLI::IsMember({"week", "month", "year", "alltime"}));
    CLI::Option* period = command->get_option("--period");
    CLI::Option* at = command->add_option(
        "--at", options->at,
        "A day, YYYY-MM-DD: the chart of the period that holds it, marked against the "
        "period before it; with alltime, the plays up to the end of its week");
    CLI::Option* from = command->add_option(
        "--from", options->from,
        "With --to: the chart of these days, YYYY-MM-DD (the local day each play was counted on, both "
        "included), from the journal's plays; no marks");
    CLI::Option* to = command->add_option("--to", options->to, "The last day of --from's chart, YYYY-MM-DD");
    from->needs(to)->excludes(at)->excludes(period);
    to->needs(from)->excludes(at)->excludes(period);
    options->entriesOption = command->add_option(
        "--entries", options->entries,
        "Most rows, for this run only (0 or less: every entry); default: Entries of prefs.dat");
    command->add_option("--format", options->format, "text (an aligned table) or json (default: text)")
        ->check(CLI::IsMember({"text", "json"}));
    command->callback([options] { RunCharts(*options); });
}

}  // namespace spintallies::cli
