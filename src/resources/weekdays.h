// The weekdays in the order of the shift day bits (bit 0 Monday .. bit 6 Sunday), in the three
// forms the program shows: the shift editor's check boxes, the summary's long names and
// `kvr show`'s short ones.
#pragma once

namespace kvr {

inline constexpr int kWeekdayCount = 7;
inline constexpr const char* kWeekdayLabels[kWeekdayCount] = {"MON", "TUE", "WED", "THU",
                                                              "FRI", "SAT", "SUN"};
inline constexpr const char* kWeekdayNames[kWeekdayCount] = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
inline constexpr const char* kWeekdayShortNames[kWeekdayCount] = {"Mon", "Tue", "Wed", "Thu",
                                                                  "Fri", "Sat", "Sun"};

}  // namespace kvr
