#include "app/review_journal.h"

#include "app/plays_list.h"

namespace spintallies {

YearReview MakeFolderReview(const SongTable& table, int32_t year, bool allTime, const std::string& folder,
                            FileSystem& files, const TimeZoneRules& zone, std::chrono::milliseconds lockWait) {
    PlaysRequest request;
    request.folder = folder;
    request.lockWait = lockWait;
    const PlaysList list = ListPlays(request, files);
    if (!list.journal || !list.began) return MakeYearReview(table, year, allTime);
    // Plays counted before the journal began are not in it: it speaks for the
    // days from its first save on. One that holds every play counted speaks
    // for every day.
    const SerialDay from = list.countedBefore ? *list.began : 0;
    return MakeYearReview(table, year, allTime, ReviewJournal{list.plays, from, zone});
}

}  // namespace spintallies
