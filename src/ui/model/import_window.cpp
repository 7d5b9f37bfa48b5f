/*
 * Puts an import's progress and its finished report into words, and decides by input size whether
 * progress is shown at all. The progress lines come straight from the current ImportProgress.
 * ImportSummaryText appends one newline-ended statement after another, takes the rules' statement
 * from ImportRulesLine, and trims the last newline. The calls share no state and read only their
 * arguments, so they can run in any order.
 */
#include "ui/model/import_window.h"

#include "core/text.h"

namespace spintallies {

namespace {

std::string Plural(int64_t n, const char* one, const char* many) {
    return WithThousands(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// The limit itself counts: 1,048,576 bytes show the progress, 1,048,575 do not.
bool ImportShowsProgress(uint64_t inputBytes) { return inputBytes >= kImportProgressBytes; }

std::string ImportFileLine(const ImportProgress& progress) {
    std::string line = "Reading " + progress.fileName;
    if (progress.files > 1) {
        // progress.file counts from 0, so file 1 of 3 reads "(file 2 of 3)".
        line += " (file " + WithThousands(static_cast<int64_t>(progress.file + 1)) + " of " +
                WithThousands(static_cast<int64_t>(progress.files)) + ")";
    }
    return line + "\u2026";
}

std::string ImportPlaysLine(const ImportProgress& progress) {
    return Plural(progress.plays, "play", "plays") + " read";
}

std::string ImportRulesLine(const ImportSummary& s, bool dryRun) {
    const std::string renamed = dryRun ? "would rename " : "renamed ";
    const std::string excluded = dryRun ? "would exclude " : "excluded ";
    if (s.renamed > 0 && s.excluded > 0) {
        return "The rules " + renamed + Plural(s.renamed, "play", "plays") + " and " + excluded +
               WithThousands(s.excluded) + " (not counted).\n";
    }
    if (s.renamed > 0) return "The rules " + renamed + Plural(s.renamed, "play", "plays") + ".\n";
    if (s.excluded > 0) return "The rules " + excluded + Plural(s.excluded, "play", "plays") + " (not counted).\n";
    return "";
}

std::string ImportSummaryText(const ImportReport& report) {
    // Returns before the report's other fields are read, so a cancelled import lists no files,
    // skips or settled import.
    if (report.cancelled) return "Import cancelled; nothing was imported.";
    std::string text;
    for (const auto& [name, format] : report.files) text += name + ": " + ExportFormatName(format) + "\n";
    const ImportSummary& s = report.summary;
    text += "Imported " + Plural(s.counted, "play", "plays") + " (" + Plural(s.newSongs, "new song", "new songs") +
            ").\n";
    int64_t skipped = 0;
    std::string reasons;
    for (size_t r = 0; r < kSkipReasonCount; ++r) {
        // Reasons with no plays are left out of the list and the total: counts of 2, 0 and 5 give
        // "Skipped 7 plays" with two reasons joined by one comma.
        if (s.skipped[r] == 0) continue;
        skipped += s.skipped[r];
        reasons += (reasons.empty() ? "" : ", ") + WithThousands(s.skipped[r]) + " " +
                   SkipReasonText(static_cast<SkipReason>(r));
    }
    if (skipped > 0) text += "Skipped " + Plural(skipped, "play", "plays") + ": " + reasons + ".\n";
    text += ImportRulesLine(s, false);
    for (const RuleProblem& problem : report.ruleProblems) {
        text += "Line " + WithThousands(problem.line) + " of " + kRulesFileName + " is no rule (" + problem.text +
                "); the other rules applied.\n";
    }
    // The start day is mentioned only when plays were counted. A fresh start has no earlier day
    // worth comparing, so it is tested first.
    if (s.counted > 0) {
        if (s.fresh) {
            text += "The statistics start on " + FormatIsoDate(s.startAfter) + ".\n";
        } else if (s.startAfter != s.startBefore) {
            text += "The start day moved back from " + FormatIsoDate(s.startBefore) + " to " +
                    FormatIsoDate(s.startAfter) + "; every count stays in its week and month.\n";
        }
    }
    if (report.settled == PendingOutcome::Landed) {
        text += "An interrupted import had been written whole; its plays are marked imported.\n";
    } else if (report.settled == PendingOutcome::NotLanded) {
        text += "An interrupted import had not been written; its plays were not counted.\n";
    }
    // The statements end in a newline so that they can be joined in any mix; the finished text
    // must not end in one.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace spintallies
