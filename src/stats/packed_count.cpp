/*
 * Each count is a pair of bytes, and a history is a run of such pairs in which period i sits at
 * byte 2 × (i - 1). Adding or taking back a play decodes one pair, moves the count by one and
 * encodes it into the same place, so the other slots keep their bytes.
 */
#include "stats/packed_count.h"

#include "core/errors.h"

namespace spintallies {

std::string PackCount(int32_t n) {
    if (n < 0 || n > kMaxPackedCount) {
        throw SpinTalliesError(ErrorKind::Overflow, "",
                               "the count " + std::to_string(n) + " cannot be stored");
    }
    // The largest count, 32639, is 127 × 255 + 254, so a real high part ends at 127 and 254 is
    // free to stand for 0. 300 becomes 45 and 1; 7 becomes 7 and 254.
    int32_t high = n / 255;
    int32_t low = n - 255 * high;
    std::string out(2, '\0');
    out[0] = static_cast<char>(low);
    out[1] = static_cast<char>(high == 0 ? 254 : high);
    return out;
}

int32_t DecodeCount(std::string_view bytes) {
    if (bytes.size() < 2) return 0;
    const int32_t low = static_cast<unsigned char>(bytes[0]);
    int32_t high = static_cast<unsigned char>(bytes[1]);
    // A high byte of 0 also gives 0 here, so a slot filled with zero bytes reads as no plays.
    if (high == 254) high = 0;
    return low + 255 * high;
}

int32_t UnpackCount(std::string_view bytes) {
    const int32_t n = DecodeCount(bytes);
    if (n > 32767) {
        throw SpinTalliesError(ErrorKind::Overflow, "",
                               "a stored count decodes to " + std::to_string(n) +
                                   ", more than a count can be");
    }
    return n;
}

int32_t PeriodCount(std::string_view history, int32_t index) {
    if (index < 1) {
        throw SpinTalliesError(ErrorKind::Overflow, "",
                               "period index " + std::to_string(index) + " is below 1");
    }
    size_t start = 2 * static_cast<size_t>(index - 1);
    // Slot 3 needs bytes 4 and 5, so a history of five bytes has no slot 3 yet.
    if (start + 2 > history.size()) return 0;
    return UnpackCount(history.substr(start, 2));
}

std::string AddPlayToPeriod(std::string history, int32_t index) {
    if (index < 1 || index > kMaxPeriodIndex) {
        throw SpinTalliesError(ErrorKind::Overflow, "",
                               "period index " + std::to_string(index) + " is outside 1 to 16383");
    }
    size_t need = 2 * static_cast<size_t>(index);
    if (history.size() < need) history.resize(need, '\0');
    // Values from 32640 to 32767 decode without an error and are then refused as Full by the next
    // test.
    int32_t count = UnpackCount(std::string_view(history).substr(need - 2, 2));
    if (count >= kMaxPackedCount) {
        throw SpinTalliesError(ErrorKind::Full, "",
                               "a song has reached 32,639 plays in one period");
    }
    std::string packed = PackCount(count + 1);
    history[need - 2] = packed[0];
    history[need - 1] = packed[1];
    return history;
}

std::string TakePlayFromPeriod(std::string history, int32_t index) {
    if (index < 1 || index > kMaxPeriodIndex) {
        throw SpinTalliesError(ErrorKind::Overflow, "",
                               "period index " + std::to_string(index) + " is outside 1 to 16383");
    }
    // A slot past the end reads as 0 and is refused below, so the two writes at the end stay
    // inside the text.
    const int32_t count = PeriodCount(history, index);
    if (count < 1) {
        throw SpinTalliesError(ErrorKind::Overflow, "",
                               "period " + std::to_string(index) + " holds no play to take back");
    }
    const size_t at = 2 * static_cast<size_t>(index - 1);
    const std::string packed = PackCount(count - 1);
    history[at] = packed[0];
    history[at + 1] = packed[1];
    return history;
}

}  // namespace spintallies
