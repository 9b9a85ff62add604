#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The scripts' conversion between a count of seconds and calendar parts. Both directions go through the
// date-time value (days since 1899-12-30 00:00, the fraction of a day as the time) with the year shifted by
// 70 and the day by one, so the seconds are those the games have always stored. Where the shifted day falls
// outside its month (the last day of a month, 29 February, the first of a month), it carries into the next or
// previous month.
namespace persist {

// "dd,mm,yyyy,hh,nn,ss,zzz" for a count of seconds written as decimal text ("." as the separator). Throws
// EConvertError (foundation/TextConversions.h) when the text is not a number or its whole part does not fit a
// 64-bit integer.
std::string NumberToDate(std::string_view secondsText);

// The seconds of the calendar parts, computed in single precision so present-day results are multiples of
// 128. Throws EConvertError for parts that make no date or time (month 13, hour 24, a day past the
// end of the shifted month, a shifted year outside 1 to 9999).
double DateToNumber(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
                    int64_t millisecond);

} // namespace persist
