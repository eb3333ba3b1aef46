#pragma once
#include <string>

// Date-time values are days since 1899-12-30 00:00 as a double; the fraction is the time of day.
struct DateTimeParts {
    int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

double EncodeDate(int year, int month, int day);
double EncodeTime(int hour, int minute, int second, int millisecond = 0);
double EncodeDateTime(const DateTimeParts& parts);
// Non-finite values decode as the epoch.
DateTimeParts DecodeDateTime(double value);
// The local date and time now.
double NowDateTime();

// The user's short date and long time formats, as the date-time-to-text conversions use them.
constexpr const char* kShortDateFormat = "dd/mm/yyyy";
constexpr const char* kLongTimeFormat = "hh:nn:ss";

// Patterns as the class library knows them: d dd m mm yy yyyy h hh n nn s ss z zzz, other
// characters copied; text in double or single quotes is copied as it stands.
std::string FormatDateTime(const std::string& pattern, double value);
// Short date, a blank, long time; the time is left out when it is exactly midnight.
std::string DateTimeToStr(double value);
std::string DateToStr(double value);
std::string TimeToStr(double value);
