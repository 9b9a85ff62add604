/*
 * Supplies the fixed English names. Also reads the character between hours and minutes from a
 * strftime format or from a Windows time picture.
 */
#include "platform/system/LocalTime.h"

namespace platform {

TimeNames EnglishTimeNames() {
    return TimeNames{
        {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
        {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
         "November", "December"},
        ':',
    };
}

char TimeSeparatorOf(std::string_view timeFormat) {
    for (size_t i = 0; i + 1 < timeFormat.size(); ++i) {
        if (timeFormat[i] != '%') continue;
        char conversion = timeFormat[i + 1];
        // For "%OH" the modifier is skipped and H is examined, so the separator is read from the
        // character after the H.
        if (conversion == 'E' || conversion == 'O') { // alternative-representation modifiers
            if (i + 2 >= timeFormat.size()) break;
            conversion = timeFormat[i + 2];
            ++i;
        }
        if (conversion == 'T' || conversion == 'R' || conversion == 'r') return ':';
        if (conversion == 'H' || conversion == 'I' || conversion == 'k' || conversion == 'l') {
            // This is the character right after the hour conversion: "%H.%M" gives '.', while
            // another conversion right after the hours gives ':'.
            if (i + 2 < timeFormat.size() && timeFormat[i + 2] != '%') return timeFormat[i + 2];
            return ':';
        }
        // Skips the conversion letter, so in "%%H" the pair "%%" is an escaped percent and the H
        // is not read as hours.
        ++i;
    }
    return ':';
}

char TimeSeparatorOfPicture(std::string_view timePicture) {
    size_t hours = timePicture.find_first_of("Hh");
    if (hours == std::string_view::npos) return ':';
    size_t after = timePicture.find_first_not_of("Hh", hours);
    if (after == std::string_view::npos) return ':';
    char separator = timePicture[after];
    // A picture without a separator of its own, or with a quoted or non-ASCII one, reads as ':'.
    if (separator == 'm' || separator == '\'' || static_cast<unsigned char>(separator) >= 0x80) return ':';
    return separator;
}

} // namespace platform
