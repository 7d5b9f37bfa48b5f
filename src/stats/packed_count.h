// The two-byte count encoding used by local.dat, prefs.dat and the history
// texts: low byte n mod 255, high byte n div 255 with 0 written as 254. Neither
// byte is ever 255, the field separator of local.dat.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spintallies {

inline constexpr int32_t kMaxPackedCount = 32639;
// Week and month slots a history can hold.
inline constexpr int32_t kMaxPeriodIndex = 16383;

// Two bytes for n; throws SpinTalliesError (Overflow) when n is outside 0..32639.
std::string PackCount(int32_t n);

// The number the first two bytes encode, whatever it is (up to 255 + 255 ×
// 255); 0 for a text shorter than two bytes. Never throws.
int32_t DecodeCount(std::string_view bytes);

// The count the first two bytes encode; 0 for a text shorter than two bytes.
// Throws SpinTalliesError (Overflow) when the bytes decode past 32767.
int32_t UnpackCount(std::string_view bytes);

// The count of slot `index` (from 1) of a history; 0 when the text is too short.
// Throws SpinTalliesError (Overflow) for an index below 1.
int32_t PeriodCount(std::string_view history, int32_t index);

// The history with slot `index` (1..16383) raised by one, lengthened with zero
// bytes first when needed. Throws SpinTalliesError (Full) when the slot already
// holds 32639, and (Overflow) for an index outside 1..16383.
std::string AddPlayToPeriod(std::string history, int32_t index);

// The history with slot `index` lowered by one (a play taken back). Throws
// SpinTalliesError (Overflow) when the slot holds no play, or for an index
// outside 1..16383; the history keeps its length.
std::string TakePlayFromPeriod(std::string history, int32_t index);

}  // namespace spintallies
