// The year in review as one HTML page: styles and pictures (SVG) inline, no
// script, nothing fetched, so it opens offline and prints as it shows.
#include <algorithm>
#include <cstdio>

#include "charts/review_page.h"
#include "core/name_storage.h"
#include "core/text.h"

namespace spintallies {

namespace {

// A stored name as UTF-8, escaped for HTML text and attributes.
std::string Html(std::string_view stored) {
    // Converted before escaping, so the five characters are looked for in the text the page will
    // hold. The bytes of a longer UTF-8 character never equal one of them, so the loop can go byte
    // by byte.
    const std::string utf8 = NameToUtf8(stored);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// A name in its own direction, so a right-to-left name keeps its order.
std::string Name(std::string_view stored) {
    // An empty name would leave a blank spot in a row or card, so it shows as "(none)" in italics.
    if (stored.empty()) return "<span class=\"none\">(none)</span>";
    return "<bdi>" + Html(stored) + "</bdi>";
}

// Only 1 takes the singular: "1 play", but "0 plays" and "2 plays".
std::string Plural(int64_t n, const char* one, const char* many) {
    return WithThousands(n) + " " + (n == 1 ? one : many);
}

std::string LongDate(SerialDay day) {
    const CivilDate d = CivilFromSerial(day);
    return ToDecimal(d.day) + " " + MonthName(d.month) + " " + ToDecimal(d.year);
}

std::string ShortDate(SerialDay day) {
    const CivilDate d = CivilFromSerial(day);
    return ToDecimal(d.day) + " " + ShortMonthName(d.month);
}

// Within one year the year stands once, at the end: "29 Nov – 5 Dec 2026". Across years both ends
// carry theirs: "27 Dec 2026 – 2 Jan 2027". The month is written at both ends even when it is the
// same, as in "13 Dec – 19 Dec 2026".
std::string DayRange(SerialDay first, SerialDay last) {
    const CivilDate a = CivilFromSerial(first);
    const CivilDate b = CivilFromSerial(last);
    if (a.year == b.year) return ShortDate(first) + " – " + ShortDate(last) + " " + ToDecimal(b.year);
    return ShortDate(first) + " " + ToDecimal(a.year) + " – " + ShortDate(last) + " " + ToDecimal(b.year);
}

// One decimal for SVG coordinates and CSS values. Both need a point as the decimal sign, which
// snprintf takes from the C locale in force.
std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A row without a known image still gets an empty mark: the list row is a grid of four columns,
// and a missing cell would shift the name and the plays to the left.
std::string Mark(MovementImage image) {
    switch (image) {
        case MovementImage::Up: return "<span class=\"mark up\" title=\"up\">▲</span>";
        case MovementImage::Down: return "<span class=\"mark down\" title=\"down\">▼</span>";
        case MovementImage::Same: return "<span class=\"mark same\" title=\"same place\">◆</span>";
        case MovementImage::New: return "<span class=\"mark new\" title=\"new\">new</span>";
        default: return "<span class=\"mark\"></span>";
    }
}

// The class names here are the ones the functions below write, so a rename has to be made in both
// places. Text and cards take their colours from the variables at the top, while the lines and
// bars of the pictures carry theirs as attributes. The print rule replaces shadows with borders
// and keeps a card from being split between two sheets.
const char* const kStyle = R"CSS(
:root{--ink:#1d1b2f;--soft:#5d5a73;--line:#e6e3f0;--card:#fff;--page:#f4f2fa;--a:#6d28d9;--b:#db2777;--c:#0891b2;--d:#f59e0b}
*{box-sizing:border-box}
body{margin:0;background:var(--page);color:var(--ink);font:16px/1.45 system-ui,"DejaVu Sans","Noto Sans","Liberation Sans","Droid Sans Fallback",sans-serif}
main{max-width:1040px;margin:0 auto;padding:0 16px 32px}
.hero{background:linear-gradient(135deg,#4c1d95,#be185d 60%,#f59e0b);color:#fff;border-radius:0 0 24px 24px;padding:36px 28px 30px;margin:0 -16px 20px}
.hero p{margin:0;opacity:.85;letter-spacing:.08em;text-transform:uppercase;font-size:13px}
.hero h1{margin:6px 0 4px;font-size:clamp(30px,7vw,56px);line-height:1.05}
.hero .range{text-transform:none;letter-spacing:0;font-size:16px}
.tiles{display:grid;grid-template-columns:repeat(auto-fit,minmax(150px,1fr));gap:12px;margin-bottom:16px}
.tile{background:var(--card);border-radius:16px;padding:14px 16px;box-shadow:0 1px 3px #0001}
.tile b{display:block;font-size:clamp(26px,5vw,36px);line-height:1.1;color:var(--a)}
.tile span{color:var(--soft);font-size:14px}
.cards{display:grid;grid-template-columns:repeat(auto-fit,minmax(300px,1fr));gap:16px;margin-bottom:16px}
section,.card{background:var(--card);border-radius:16px;padding:18px;box-shadow:0 1px 3px #0001;margin-bottom:16px}
.cards .card{margin:0}
h2{margin:0 0 12px;font-size:19px}
.card .big{font-size:22px;font-weight:700;margin:2px 0}
.card .note{color:var(--soft);font-size:14px}
.fact h2{color:var(--b);font-size:14px;text-transform:uppercase;letter-spacing:.06em;margin-bottom:6px}
ol.chart{list-style:none;margin:0;padding:0}
ol.chart li{display:grid;grid-template-columns:2.2em 2.6em 1fr auto;align-items:center;gap:6px;padding:6px 0;border-top:1px solid var(--line)}
ol.chart li:first-child{border-top:0}
.pos{font-weight:700;font-size:18px;text-align:right;color:var(--a)}
.who{min-width:0}
.who .t{display:block;font-weight:600;overflow-wrap:anywhere}
.who .s{display:block;color:var(--soft);font-size:13px;overflow-wrap:anywhere}
.bar{height:5px;border-radius:3px;background:linear-gradient(90deg,var(--a),var(--b));margin-top:4px}
.plays{font-variant-numeric:tabular-nums;color:var(--soft);font-size:14px;text-align:right}
.mark{font-size:12px;text-align:center}
.mark.up{color:#16a34a}.mark.down{color:#dc2626}.mark.same{color:#2563eb}
.mark.new{color:#fff;background:#c026d3;border-radius:6px;padding:1px 4px;font-size:10px;font-weight:700;text-transform:uppercase}
svg{display:block;width:100%;height:auto}
svg text{font-family:inherit;fill:var(--soft)}
.runs{display:grid;grid-template-columns:repeat(auto-fit,minmax(220px,1fr));gap:14px}
.run h3{margin:0;font-size:15px;overflow-wrap:anywhere}
.run p{margin:0 0 4px;color:var(--soft);font-size:13px}
.chips{display:flex;flex-wrap:wrap;gap:8px;margin:0;padding:0;list-style:none}
.chips li{background:#f3e8ff;border-radius:999px;padding:5px 12px;font-size:14px}
.chips small{color:var(--soft)}
.none{color:var(--soft);font-style:italic}
.legend{color:var(--soft);font-size:13px;margin:8px 0 0}
footer{color:var(--soft);font-size:13px;text-align:center;padding:8px}
@media (max-width:520px){.hero{padding:26px 18px 22px}section,.card{padding:14px}}
@media print{body{background:#fff}.hero{-webkit-print-color-adjust:exact;print-color-adjust:exact}section,.card,.tile{box-shadow:none;border:1px solid var(--line);break-inside:avoid}}
)CSS";

// The styles of the journal's part, only on a page that has it.
const char* const kHoursStyle = R"CSS(
table.hours{width:100%;border-collapse:separate;border-spacing:2px;table-layout:fixed;font-size:11px}
.hours caption{text-align:left;color:var(--soft);font-size:13px;padding-bottom:6px}
.hours th{font-weight:400;color:var(--soft);padding:0}
.hours thead th{text-align:left}
.hours tbody th{text-align:right;padding-right:6px}
.hours .corner{width:2.8em;background:none}
.hours td{height:24px;padding:0;text-align:center;border-radius:3px;background:#f1eef8;color:var(--ink);font-variant-numeric:tabular-nums;-webkit-print-color-adjust:exact;print-color-adjust:exact}
.hours td.dark{color:#fff}
@media (max-width:700px){.hours td span{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0)}.hours thead th:not(.tick) span{color:transparent}.hours .corner{width:2.2em}}
)CSS";

// Both texts go into the page unescaped, so callers pass numbers and fixed words; a stored name
// would have to go through Html first.
std::string Tile(const std::string& value, const std::string& caption) {
    return "<div class=\"tile\"><b>" + value + "</b><span>" + caption + "</span></div>";
}

// One chart as a numbered list with a bar for the plays.
std::string TopList(const char* title, const std::vector<ChartRow>& rows, bool tracks) {
    std::string out = "<section class=\"top\"><h2>" + std::string(title) + "</h2>";
    if (rows.empty()) return out + "<p class=\"none\">No plays.</p></section>";
    // The first row is taken as the one with the most plays, and its bar fills the width; the
    // floor of 1 keeps the division below from zero. With 200 plays at the top, a row of 50 gets a
    // bar of 25.0%.
    const int64_t most = std::max<int64_t>(rows.front().plays, 1);
    out += "<ol class=\"chart\">";
    for (const ChartRow& row : rows) {
        std::string who;
        if (tracks) {
            // A track without an album drops the separating dot along with the name.
            who = "<span class=\"t\">" + Name(row.title) + "</span><span class=\"s\">" + Name(row.artist) +
                  (row.album.empty() ? "" : " · " + Name(row.album)) + "</span>";
        } else {
            who = "<span class=\"t\">" + Name(row.name) + "</span>";
        }
        const double width = 100.0 * static_cast<double>(row.plays) / static_cast<double>(most);
        out += "<li><span class=\"pos\">" + ToDecimal(row.position) + "</span>" + Mark(row.image) +
               "<span class=\"who\">" + who + "<span class=\"bar\" style=\"width:" + Fixed(width) +
               "%\"></span></span><span class=\"plays\">" + WithThousands(row.plays) + "</span></li>";
    }
    return out + "</ol></section>";
}

// Plays per week as bars; the busiest week in the second colour; the first
// week of each month labelled.
std::string WeekBars(const YearReview& review) {
    // These are the drawing's own units: width and height have to match the viewBox written below,
    // while the stylesheet scales the picture to the page. The left margin holds the play counts
    // and the bottom one the month or year labels.
    const double width = 720, height = 240, left = 46, right = 8, top = 12, bottom = 30;
    const double plotW = width - left - right, plotH = height - top - bottom;
    // Starting at 1 keeps the ceiling, which is divided by below, above zero when no week has a
    // play.
    int64_t most = 1;
    for (const ReviewWeek& w : review.weeks) most = std::max(most, w.plays);
    // A round step for three or four grid lines.
    int64_t step = 1;
    // The step runs through 1, 2, 5, 10, 20, 50 and so on until it goes at most four times into
    // the largest week. For 87 plays, 1, 2 and 5 go in 87, 43 and 17 times, 10 goes in 8 times and
    // 20 goes in 4 times, so the step is 20.
    while (most / step > 4) {
        if (most / (step * 2) <= 4) { step *= 2; break; }
        if (most / (step * 5) <= 4) { step *= 5; break; }
        step *= 10;
    }
    // Rounded up to a whole step, so no bar rises above the top line: 87 with a step of 20 gives
    // 100.
    const int64_t ceiling = ((most + step - 1) / step) * step;
    std::string svg = "<svg viewBox=\"0 0 720 240\" role=\"img\" aria-label=\"Plays per week\">";
    for (int64_t v = 0; v <= ceiling; v += step) {
        // SVG counts y downwards, so heights are taken off the base line at 12 + 198 = 210. With a
        // ceiling of 100, the line for 40 lies at 210 - 79.2 = 130.8.
        const double y = top + plotH - plotH * static_cast<double>(v) / static_cast<double>(ceiling);
        svg += "<line x1=\"" + Fixed(left) + "\" x2=\"" + Fixed(width - right) + "\" y1=\"" + Fixed(y) + "\" y2=\"" +
               Fixed(y) + "\" stroke=\"#e6e3f0\"/>";
        svg += "<text x=\"" + Fixed(left - 6) + "\" y=\"" + Fixed(y + 4) + "\" font-size=\"14\" text-anchor=\"end\">" +
               WithThousands(v) + "</text>";
    }
    const size_t n = review.weeks.size();
    // A year of 52 weeks gives slots of 666 / 52 = 12.8 units with a gap of 2.3. From 111 weeks on
    // a slot is 6 units or less, and the bars stand side by side with square corners.
    const double slot = n == 0 ? plotW : plotW / static_cast<double>(n);
    const double gap = slot > 6 ? slot * 0.18 : 0;
    int lastLabelled = -1;
    int lastLabelYear = -1;
    for (size_t k = 0; k < n; ++k) {
        const ReviewWeek& w = review.weeks[k];
        const double h = plotH * static_cast<double>(w.plays) / static_cast<double>(ceiling);
        const double x = left + slot * static_cast<double>(k);
        // A busiestWeek of -1, meaning none, matches no index.
        const bool busiest = static_cast<int32_t>(k) == review.busiestWeek;
        // A week without a play draws nothing but keeps its slot, since x comes from the week's
        // index.
        if (w.plays > 0) {
            // The least width of 0.6 keeps a bar visible when a long history makes the slots
            // narrower than that.
            svg += "<rect x=\"" + Fixed(x + gap / 2) + "\" y=\"" + Fixed(top + plotH - h) + "\" width=\"" +
                   Fixed(std::max(slot - gap, 0.6)) + "\" height=\"" + Fixed(h) + "\" rx=\"" +
                   (slot > 6 ? "2" : "0") + "\" fill=\"" + (busiest ? "#db2777" : "#7c3aed") + "\"><title>" +
                   ShortDate(w.firstDay) + ": " + Plural(w.plays, "play", "plays") + "</title></rect>";
        }
        // Month (or year) labels under the first week that starts in it.
        const CivilDate d = CivilFromSerial(w.firstDay + 3);
        // The day three after the week's first is its Wednesday, and that day picks the label: the
        // week from Sunday 29 November 2026 has its Wednesday on 2 December and is labelled Dec.
        const int label = review.allTime ? d.year : d.month;
        if (label != lastLabelled) {
            lastLabelled = label;
            std::string text;
            if (review.allTime) {
                if (d.year != lastLabelYear) text = ToDecimal(d.year);
                lastLabelYear = d.year;
            } else {
                text = ShortMonthName(d.month);
            }
            svg += "<text x=\"" + Fixed(x) + "\" y=\"" + Fixed(height - 8) + "\" font-size=\"14\">" + text + "</text>";
        }
    }
    // Drawn last, so the base line lies over the feet of the bars.
    svg += "<line x1=\"" + Fixed(left) + "\" x2=\"" + Fixed(width - right) + "\" y1=\"" + Fixed(top + plotH) +
           "\" y2=\"" + Fixed(top + plotH) + "\" stroke=\"#b9b4cc\"/></svg>";
    return svg;
}

// An artist's weekly places as a small line: number 1 at the top, places
// below 20 and weeks without a play leave a gap.
std::string RunLine(const ArtistRun& run, size_t weeks) {
    const double width = 300, height = 84, left = 22, right = 6, top = 8, bottom = 8;
    const double plotW = width - left - right, plotH = height - top - bottom;
    constexpr int32_t kLowest = 20;
    auto xOf = [&](size_t k) {
        // With a single week the divisor would be 0, so its point goes to the middle of the plot.
        return weeks <= 1 ? left + plotW / 2 : left + plotW * static_cast<double>(k) / static_cast<double>(weeks - 1);
    };
    // Place 1 lies at y 8 and place 20 at y 76, with even steps between: place 10 is at 8 + 68 * 9
    // / 19 = 40.2.
    auto yOf = [&](int32_t place) { return top + plotH * static_cast<double>(place - 1) / (kLowest - 1); };
    std::string svg = "<svg viewBox=\"0 0 300 84\" role=\"img\" aria-label=\"Weekly places\">";
    for (int32_t place : {1, 10, 20}) {
        svg += "<line x1=\"" + Fixed(left) + "\" x2=\"" + Fixed(width - right) + "\" y1=\"" + Fixed(yOf(place)) +
               "\" y2=\"" + Fixed(yOf(place)) + "\" stroke=\"#eeeaf6\"/><text x=\"" + Fixed(left - 4) + "\" y=\"" +
               Fixed(yOf(place) + 4) + "\" font-size=\"10\" text-anchor=\"end\">" + ToDecimal(place) + "</text>";
    }
    std::string points;
    // Writes the points gathered so far as one piece of line and starts the next. Gaps that follow
    // each other find nothing gathered and add nothing.
    auto flush = [&]() {
        if (points.empty()) return;
        svg += "<polyline points=\"" + points +
               "\" fill=\"none\" stroke=\"#7c3aed\" stroke-width=\"2.2\" stroke-linejoin=\"round\" "
               "stroke-linecap=\"round\"/>";
        points.clear();
    };
    for (size_t k = 0; k < run.positions.size(); ++k) {
        const int32_t place = run.positions[k];
        if (place < 1 || place > kLowest) {
            flush();
            continue;
        }
        if (!points.empty()) points += ' ';
        points += Fixed(xOf(k));
        points += ',';
        points += Fixed(yOf(place));
        // A lone week shows as a dot.
        const bool alone = (k == 0 || run.positions[k - 1] < 1 || run.positions[k - 1] > kLowest) &&
                           (k + 1 == run.positions.size() || run.positions[k + 1] < 1 ||
                            run.positions[k + 1] > kLowest);
        // A line needs two points, so a week with gaps or the edge on both sides would not show.
        // The neighbours are tested against the same bounds as the gaps: places 5, 25, 5 give two
        // dots.
        if (alone) {
            svg += "<circle cx=\"" + Fixed(xOf(k)) + "\" cy=\"" + Fixed(yOf(place)) + "\" r=\"2.2\" fill=\"#7c3aed\"/>";
        }
    }
    // The piece that runs up to the last week has no gap after it to write it out.
    flush();
    // A second pass after the lines are written, so the pink dots lie on top of them.
    for (size_t k = 0; k < run.positions.size(); ++k) {
        if (run.positions[k] == 1) {
            svg += "<circle cx=\"" + Fixed(xOf(k)) + "\" cy=\"" + Fixed(yOf(1)) + "\" r=\"3.4\" fill=\"#db2777\"/>";
        }
    }
    return svg + "</svg>";
}

// Sunday comes first, as in the rows of byHour. WeekdayOf counts from 1, so its result is lowered
// by one before it is used here.
const char* const kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + ToDecimal(n); }

// "3 h 25 min", "47 min", "under a minute".
std::string Duration(int64_t ms) {
    // Rounded to whole minutes before the split into hours: 3 h 24 min 40 s is 12280000 ms, which
    // makes 205 minutes and reads "3 h 25 min". Less than 30 seconds rounds to 0 and has its own
    // wording.
    const int64_t minutes = (ms + 30000) / 60000;
    if (minutes == 0) return "under a minute";
    if (minutes < 60) return WithThousands(minutes) + " min";
    return WithThousands(minutes / 60) + " h " + ToDecimal(minutes % 60) + " min";
}

// Plays by weekday and hour as a table shaded by plays: each cell holds its
// number (shown on a wide page, read out on any) and says its day and hour in
// its title; no script, and the shades are printed.
std::string HourTable(const ListeningTimes& times) {
    // The busiest cell of the whole table, so that shades can be compared between days as well as
    // within one.
    int64_t most = 0;
    for (const auto& day : times.byHour) {
        for (int64_t n : day) most = std::max(most, n);
    }
    std::string out = "<table class=\"hours\"><caption>Plays by the hour they began, local time; the darker, the "
                      "more.</caption><thead><tr><td class=\"corner\"></td>";
    for (int hour = 0; hour < 24; ++hour) {
        // Every third hour is a tick; on a narrow screen the stylesheet makes the other hour
        // numbers transparent.
        out += "<th scope=\"col\" abbr=\"" + TwoDigits(hour) + ":00\"" + (hour % 3 == 0 ? " class=\"tick\"" : "") +
               "><span>" + ToDecimal(hour) + "</span></th>";
    }
    out += "</tr></thead><tbody>";
    for (size_t day = 0; day < 7; ++day) {
        out += "<tr><th scope=\"row\" abbr=\"" + std::string(kWeekdays[day]) + "\">" +
               std::string(kWeekdays[day]).substr(0, 3) + "</th>";
        for (int hour = 0; hour < 24; ++hour) {
            const int64_t n = times.byHour[day][static_cast<size_t>(hour)];
            // The remainder turns the hour after 23 into 0, as in "Sunday 23:00–00:00: 2 plays".
            const std::string words = std::string(kWeekdays[day]) + " " + TwoDigits(hour) + ":00–" +
                                      TwoDigits((hour + 1) % 24) + ":00: " + Plural(n, "play", "plays");
            out += "<td title=\"" + words + "\"";
            // A cell without a play keeps the stylesheet's pale ground and an empty text, while
            // its title still says "0 plays".
            if (n > 0) {
                const double share = static_cast<double>(n) / static_cast<double>(std::max<int64_t>(most, 1));
                // Starting from 0.15 keeps an hour with few plays visible beside the busiest one,
                // which reaches 1. Above 0.55 the dark class turns the figures white: with 100
                // plays in the busiest hour, a cell of 50 gets 0.575 and white figures, a cell of
                // 40 gets 0.49 and dark ones.
                const double alpha = 0.15 + 0.85 * share;
                out += std::string(alpha > 0.55 ? " class=\"dark\"" : "") + " style=\"background:rgba(91,33,182," +
                       Fixed(alpha) + ")\"";
            }
            out += "><span>" + (n > 0 ? WithThousands(n) : std::string()) + "</span></td>";
        }
        out += "</tr>";
    }
    return out + "</tbody></table>";
}

// The journal's days when they begin after the review's first day: "From 10
// March 2026, when the play journal began. "
std::string JournalFrom(const YearReview& review, const ListeningTimes& times) {
    // Empty when the journal covers the review from its first day. Otherwise the text ends with a
    // space, so that callers can put their next sentence right behind it.
    if (times.firstDay <= review.firstDay) return "";
    return "From " + LongDate(times.firstDay) + ", when the play journal began. ";
}

std::string WhenYouListen(const YearReview& review, const ListeningTimes& times) {
    std::string out = "<section class=\"when\" id=\"listening\"><h2>When you listen</h2>";
    // Without a timed play the table would be 168 blank cells, so a sentence takes its place; the
    // note on untimed plays below then accounts for what was left out.
    if (times.timedPlays == 0) {
        out += "<p class=\"none\">No play of the journal on these days has a time of day.</p>";
    } else {
        out += HourTable(times);
    }
    out += "<p class=\"legend\">" + JournalFrom(review, times) + "Weekdays and hours in this computer's time zone.";
    // Pronoun and verb follow the number too: "1 play known by its day alone (imported) is not in
    // the picture."
    if (times.untimedPlays > 0) {
        out += " " + Plural(times.untimedPlays, "play", "plays") + " known by " +
               (times.untimedPlays == 1 ? "its" : "their") + " day alone (imported) " +
               (times.untimedPlays == 1 ? "is" : "are") + " not in the picture.";
    }
    return out + "</p></section>";
}

std::string LongestDayCard(const YearReview& review, const ListeningTimes& times) {
    std::string out = "<div class=\"card fact\"><h2>Longest listening day</h2>";
    // longestDay has no value when no play of these days has a known length, so it is read only in
    // the other branch.
    if (!times.longestDay) {
        out += "<p class=\"none\">No play of the journal on these days has a known length.</p>";
    } else {
        const ListeningDay& d = *times.longestDay;
        // The number of plays covers the whole day, including plays of unknown length that added
        // nothing to the time.
        out += "<p class=\"big\">" + Duration(d.ms) + "</p><p class=\"note\">" + kWeekdays[WeekdayOf(d.day) - 1] +
               " " + LongDate(d.day) + " · " + Plural(d.plays, "play", "plays") + "</p>";
    }
    out += "<p class=\"note\">" + JournalFrom(review, times) +
           "A play counts the time it was listened to, or the track's length where that is not known.</p>";
    return out + "</div>";
}

}  // namespace

// Appends the page from top to bottom to one string, so the order of the statements is the order
// on the page. Stored names have to go in through Name, which escapes them; numbers and fixed
// words go in as they are. The optional listening data shows in four places that belong together:
// its styles, the longest-day card, the section on hours and the footer. An all-time review leaves
// out the comparison with the year before and the new artists.
std::string RenderReviewPage(const YearReview& review, SerialDay madeOn) {
    const std::string what = review.allTime ? "All time" : ToDecimal(review.year);
    std::string page;
    // Only saves regrowing the string; a longer page still fits.
    page.reserve(64 * 1024);
    page += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<title>" + what + " in review – SpinTallies</title><style>" + kStyle + (review.listening ? kHoursStyle : "") +
            "</style></head><body><main>";
    // The chosen word is wrapped in std::string because two character pointers cannot be joined
    // with a plus sign.
    page += "<header class=\"hero\"><p>SpinTallies · " + std::string(review.allTime ? "all time" : "year") +
            " in review</p><h1>" + (review.allTime ? std::string("Your music, all time") : "Your " + what + " in music") +
            "</h1><p class=\"range\">" + LongDate(review.firstDay) + " – " + LongDate(review.lastDay) + "</p></header>";

    page += "<div class=\"tiles\">" + Tile(WithThousands(review.totalPlays), "plays") +
            Tile(WithThousands(review.listeningWeeks), "listening weeks of " + WithThousands(static_cast<int64_t>(review.weeks.size()))) +
            Tile(WithThousands(review.songsPlayed), "songs played") + Tile(WithThousands(review.artistsPlayed), "artists played");
    // Left out for all time together with the section on new artists further down.
    if (!review.allTime) page += Tile(WithThousands(review.newArtistCount), "new artists");
    page += "</div>";

    page += "<div class=\"cards\">";
    page += "<div class=\"card fact\"><h2>Top artist</h2>";
    if (review.topArtists.empty()) {
        page += "<p class=\"none\">No plays.</p>";
    } else {
        page += "<p class=\"big\">" + Name(review.topArtists.front().name) + "</p><p class=\"note\">" +
                Plural(review.topArtists.front().plays, "play", "plays") + "</p>";
    }
    page += "</div><div class=\"card fact\"><h2>Longest run at number 1</h2>";
    const NumberOneRun& run = review.longestTrackRun;
    // A run of 0 weeks means there is none, and its title, artist and days are not read.
    if (run.weeks == 0) {
        page += "<p class=\"none\">No week had a play.</p>";
    } else {
        page += "<p class=\"big\">" + Name(run.title) + "</p><p class=\"note\">" + Name(run.artist) + " · " +
                Plural(run.weeks, "week", "weeks") + " at number 1, " + DayRange(run.firstDay, run.lastDay) + "</p>";
        // Tested apart from the track run, so that the line is dropped when no artist run exists.
        if (review.longestArtistRun.weeks > 0) {
            page += "<p class=\"note\">Artists: " + Name(review.longestArtistRun.name) + ", " +
                    Plural(review.longestArtistRun.weeks, "week", "weeks") + " in a row</p>";
        }
    }
    page += "</div><div class=\"card fact\"><h2>Busiest week</h2>";
    if (review.busiestWeek < 0) {
        page += "<p class=\"none\">No week had a play.</p>";
    } else {
        // busiestWeek is an index into weeks, and busiestWeekTop holds the artist at 0 and the
        // title at 1. Whoever sets the index has to fill both, since at() throws when an element
        // is missing.
        const ReviewWeek& w = review.weeks[static_cast<size_t>(review.busiestWeek)];
        page += "<p class=\"big\">" + Plural(w.plays, "play", "plays") + "</p><p class=\"note\">" +
                DayRange(w.firstDay, w.firstDay + 6) + " · number 1: " + Name(review.busiestWeekTop.at(1)) + " by " +
                Name(review.busiestWeekTop.at(0)) + "</p>";
    }
    // Closes the card only; the grid around the cards stays open for the optional longest-day
    // card.
    page += "</div>";
    if (review.listening) page += LongestDayCard(review, *review.listening);
    page += "</div>";

    // The rule in the legend is the one WeekBars uses for its labels: the week of 27 December 2026
    // to 2 January 2027 has its Wednesday on 30 December and belongs to 2026.
    page += "<section><h2>Plays per week</h2>" + WeekBars(review) +
            "<p class=\"legend\">Weeks run Sunday to Saturday" +
            std::string(review.allTime ? "" : "; a week belongs to the year of its Wednesday") +
            ". The busiest week is in pink.</p></section>";
    if (review.listening) page += WhenYouListen(review, *review.listening);

    page += "<div class=\"cards\">" + TopList("Top tracks", review.topTracks, true) +
            TopList("Top artists", review.topArtists, false) + TopList("Top albums", review.topAlbums, false) +
            "</div>";
    // Explains the signs written by Mark, which compare with the year before; an all-time review
    // has no such year.
    if (!review.allTime) {
        page += "<p class=\"legend\">▲ up, ▼ down, ◆ same place as in " + ToDecimal(review.year - 1) +
                "; <span class=\"mark new\">new</span> not in its chart then.</p>";
    }

    if (!review.artistRuns.empty()) {
        page += "<section><h2>Top artists week by week</h2><div class=\"runs\">";
        for (const ArtistRun& a : review.artistRuns) {
            // A peak of 0 stands for no place at all and shows as a dash, and the weeks at number
            // 1 are mentioned only when there are some. RunLine gets the number of weeks in the
            // review, not in the run, so the small pictures share one time scale; a run with more
            // positions than that would be drawn past the right edge.
            page += "<div class=\"run\"><h3>" + Name(a.name) + "</h3><p>" + Plural(a.plays, "play", "plays") +
                    " · peak " + (a.peak > 0 ? "#" + ToDecimal(a.peak) : std::string("–")) + " · " +
                    Plural(a.weeksInTop10, "week", "weeks") + " in the top 10" +
                    (a.weeksAtNumber1 > 0 ? ", " + ToDecimal(a.weeksAtNumber1) + " at #1" : std::string()) + "</p>" +
                    RunLine(a, review.weeks.size()) + "</div>";
        }
        page += "</div><p class=\"legend\">Each line is the artist's place in the weekly artist chart, number 1 at "
                "the top (pink dots), down to 20.</p></section>";
    }

    if (!review.allTime) {
        page += "<section><h2>New artists of " + what + "</h2>";
        if (review.newArtists.empty()) {
            page += "<p class=\"none\">No artist was heard for the first time.</p>";
        } else {
            page += "<ul class=\"chips\">";
            for (const NewArtist& a : review.newArtists) {
                // Only the month is shown, as the heading already names the year.
                const CivilDate d = CivilFromSerial(a.firstMonth);
                page += "<li>" + Name(a.name) + " <small>" + WithThousands(a.plays) + " · since " +
                        ShortMonthName(d.month) + "</small></li>";
            }
            page += "</ul>";
            // The list may hold fewer artists than were counted, and the note appears only then:
            // 30 listed of 45 reads "The 30 most played of 45 artists first heard this year."
            if (review.newArtistCount > static_cast<int32_t>(review.newArtists.size())) {
                page += "<p class=\"legend\">The " + ToDecimal(static_cast<int64_t>(review.newArtists.size())) +
                        " most played of " + WithThousands(review.newArtistCount) + " artists first heard this year.</p>";
            }
        }
        page += "</section>";
    }
    // The date comes from the caller and no clock is read here, so the same review and date give
    // the same page.
    page += "<footer>Made by SpinTallies from local.dat" + std::string(review.listening ? " and plays.jsonl" : "") +
            " on " + LongDate(madeOn) + ".</footer>";
    page += "</main></body></html>\n";
    return page;
}

}  // namespace spintallies
