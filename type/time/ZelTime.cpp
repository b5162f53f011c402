/*
 * Works on points in time held as a double that counts seconds from 2001-01-01 00:00 UTC, with NAN
 * for a time that could not be made. Calendar work shifts the value by kEpochOffset to Unix
 * seconds and uses the C library in the process's time zone: splitLocal and splitUtc take a time
 * apart, ZelTime_make puts one together, and rounding does one after the other. Formatting and
 * free-form reading share the numbered patterns of patternOf. The RFC 822, ISO 8601 and free-form
 * readers all end in parse.
 */
#include "ZelTime.h"

#include <errno.h>
#include <json-c/json.h>
#include <langinfo.h>
#include <locale.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/time.h>
#include <time.h>

#include <cctype>
#include <climits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ZelList_ZelTime.h"
#include "ZelLog.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelTime,
                   R"({ "title" : "Date-Time", "description" : "A date and time.", "keywords" : [ ], )"
                   R"("version" : "1.0.0", "dependencies" : [ "ZelText", "ZelTimeUnit", "ZelList_ZelTime" ] })");

namespace {

// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC.
constexpr double kEpochOffset = 978307200;
constexpr double kSecondsPerDay = 86400;

// Beyond this many seconds a time can't be held by the system's time type, let alone split.
constexpr double kMaximumUnixSeconds = 1e17;

// A glibc locale opened from an identifier, never null: glibc crashes on a null locale.
class CLocale {
public:
  // Tries the identifier in UTF-8, then as given, then the C locales, and keeps the first that
  // opens. What follows "@" is cut first, so "de_DE@euro" tries "de_DE.UTF-8". A null identifier
  // counts as empty.
  explicit CLocale(const char *identifier) {
    std::string id = identifier ? identifier : "";
    id = id.substr(0, id.find('@'));
    const std::string candidates[] = {id + ".UTF-8", id, "C.UTF-8", "C"};
    for (const std::string &name : candidates) {
      // An empty name would make newlocale take the locale from the environment instead of falling
      // through to C.
      if (name.empty() || name == ".UTF-8")
        continue;
      m_locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
      if (m_locale) {
        m_name = name;
        return;
      }
    }
  }
  ~CLocale() {
    if (m_locale)
      freelocale(m_locale);
  }
  // The destructor frees the locale, so a copy would free it a second time.
  CLocale(const CLocale &) = delete;
  CLocale &operator=(const CLocale &) = delete;

  // Null only when not even the C locale could be opened.
  locale_t get() const { return m_locale; }
  const std::string &name() const { return m_name; }

private:
  locale_t m_locale = static_cast<locale_t>(nullptr);
  std::string m_name;
};

// The user's locale as the environment names it for dates ("de_DE"), without its encoding.
std::string currentLocaleIdentifier() {
  // This is the C library's own precedence: LC_ALL overrides LC_TIME, and LANG is the default. A
  // variable set to the empty string counts as unset.
  for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char *value = getenv(variable);
    if (!value || !*value)
      continue;
    std::string id = value;
    // "de_DE.UTF-8" becomes "de_DE", and "C.UTF-8" becomes "C", which the next test then catches.
    id = id.substr(0, id.find('.'));
    if (id == "C" || id == "POSIX")
      return "en_US_POSIX";
    return id;
  }
  return "en_US_POSIX";
}

// Builds the strftime pattern of formats 0 to 11; other numbers give none. Format 0 ends in a
// literal "Z", so its callers must treat it as UTC, while the rest stand for local time. The same
// patterns serve strptime when text is read, so a change here alters both output and accepted
// input.
std::optional<std::string> patternOf(int32_t format, locale_t locale, bool twoDigitYear) {
  std::string date = nl_langinfo_l(D_FMT, locale);
  std::string time12 = nl_langinfo_l(T_FMT_AMPM, locale);
  std::string time24 = nl_langinfo_l(T_FMT, locale);
  const std::string monthDay = "%b %e, %Y";
  const std::string weekdayMonthDay = "%A, %B %e, %Y";
  std::string pattern;
  switch (format) {
  case 0:
    pattern = "%Y-%m-%d %H:%M:%SZ";
    break;
  case 1:
    pattern = date + " " + time12;
    break;
  case 2:
    pattern = date + " " + time24;
    break;
  case 3:
    pattern = monthDay + " " + time12;
    break;
  case 4:
    pattern = monthDay + " " + time24;
    break;
  case 5:
    pattern = weekdayMonthDay + " " + time12;
    break;
  case 6:
    pattern = weekdayMonthDay + " " + time24;
    break;
  case 7:
    pattern = date;
    break;
  case 8:
    pattern = monthDay;
    break;
  case 9:
    pattern = weekdayMonthDay;
    break;
  case 10:
    pattern = time12;
    break;
  case 11:
    pattern = time24;
    break;
  default:
    return std::nullopt;
  }
  // Turns a locale's "%m/%d/%Y" into "%m/%d/%y".
  if (twoDigitYear)
    for (char &c : pattern)
      if (c == 'Y')
        c = 'y';
  return pattern;
}

// The Unix seconds of a time's whole second, counted down (so that 0.5 s before 2001 lies in
// 2000), when the system can hold it.
std::optional<time_t> wholeUnixSeconds(ZelTime time) {
  if (!isfinite(time))
    return std::nullopt;
  // Rounding down matters before 2001: -0.5 becomes -1, thus 978307199, the last second of 2000. A
  // plain cast would round toward zero and give the first second of 2001.
  double unix = floor(time) + kEpochOffset;
  // Converting a double that time_t can't hold is undefined, so the range is checked before the
  // cast.
  if (fabs(unix) > kMaximumUnixSeconds)
    return std::nullopt;
  return static_cast<time_t>(unix);
}

std::optional<struct tm> splitLocal(ZelTime time) {
  std::optional<time_t> seconds = wholeUnixSeconds(time);
  if (!seconds)
    return std::nullopt;
  // POSIX doesn't require localtime_r to read the TZ setting, so it is read here first.
  tzset();
  struct tm parts;
  if (!localtime_r(&*seconds, &parts))
    return std::nullopt;
  return parts;
}

std::optional<struct tm> splitUtc(ZelTime time) {
  std::optional<time_t> seconds = wholeUnixSeconds(time);
  if (!seconds)
    return std::nullopt;
  struct tm parts;
  if (!gmtime_r(&*seconds, &parts))
    return std::nullopt;
  return parts;
}

// Keeps the fraction that struct tm has no room for. Time 0 lies on a full minute, so the
// remainder by 60 is the second, given a zone offset of whole minutes. Before 2001 fmod is
// negative and is lifted by 60: -0.5 gives 59.5, and -60 gives 0 through the outer fmod.
double secondsOfMinute(ZelTime time) {
  if (time >= 0)
    return fmod(time, 60);
  return fmod(60 + fmod(time, 60), 60);
}

// Division that rounds down, where C++ rounds toward zero: floorDiv(-1, 12) is -1, not 0. The
// month carry and the leap year count need this for zero and negative values.
int64_t floorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Leap years in (0, year] (negative for years before 1).
int64_t leapYearsThrough(int64_t year) {
  return floorDiv(year, 4) - floorDiv(year, 100) + floorDiv(year, 400);
}

bool fitsInInt(int64_t v) {
  return v >= INT_MIN && v <= INT_MAX;
}

// Counts the Unix seconds of a local date before 1970 directly, for dates the system can't convert.
double unixSecondsBefore1970(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute) {
  // Carries months outside 1 to 12 into the year, so that month can index monthLengths: month 14
  // becomes February of the next year, month 0 December of the year before.
  year += floorDiv(month - 1, 12);
  month = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
  static const int monthLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double dayOfYear = static_cast<double>(day);
  for (int m = 1; m < month; ++m)
    dayOfYear += monthLengths[m - 1];
  int64_t leapYears = leapYearsThrough(1969) - leapYearsThrough(year - 1);
  if (ZelTime_isLeapYear(year) && dayOfYear >= 60)
    leapYears -= 1;
  // Days are negative before 1970. For 1969-12-31 the day of the year is 365 and no leap year
  // intervenes, so the sum is -365 + 364 - 0 = -1.
  double days = static_cast<double>(year - 1970) * 365 + (dayOfYear - 1) - static_cast<double>(leapYears);
  // The local offset taken off is the one in force at the moment of the call, not one looked up
  // for the date.
  time_t now = ::time(nullptr);
  struct tm nowParts;
  long offset = localtime_r(&now, &nowParts) ? nowParts.tm_gmtoff : 0;
  return days * kSecondsPerDay + static_cast<double>(hour) * 3600 + static_cast<double>(minute) * 60 -
         static_cast<double>(offset);
}

// How the zone of a parsed text is known.
enum class Zone { local, utc, numericOffset, named };

// A strptime pattern together with the way unixSecondsOf is to read the zone of a text that
// matches it.
struct ParsePattern {
  std::string pattern;
  Zone zone;
};

// The UTC offset in seconds of a zone name of RFC 822; none for names it doesn't define, which
// are read as local time.
std::optional<long> offsetOfZoneName(std::string_view name) {
  static const struct {
    const char *name;
    long hours;
  } zones[] = {{"UT", 0},   {"UTC", 0},  {"GMT", 0},  {"Z", 0},    {"EST", -5}, {"EDT", -4},
               {"CST", -6}, {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};
  // The lengths are compared first because a string_view need not end in a zero byte, and so that
  // a mere prefix such as "E" doesn't pass for "EST".
  for (const auto &zone : zones)
    if (name.size() == strlen(zone.name) && strncasecmp(name.data(), zone.name, name.size()) == 0)
      return zone.hours * 3600;
  return std::nullopt;
}

// The last word of the text: what a trailing "%Z" read.
std::string_view lastWord(std::string_view text) {
  while (!text.empty() && isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  size_t start = text.find_last_of(" \t\n\v\f\r");
  return start == std::string_view::npos ? text : text.substr(start + 1);
}

// Turns split parts into Unix seconds. Outside local time the parts are read as UTC and the offset
// is then subtracted: 07:00 EST on 2001-01-01 is 07:00 UTC minus -18000 s, which is 12:00 UTC.
std::optional<double> unixSecondsOf(struct tm &parts, Zone zone, std::string_view text) {
  // Read before timegm, which normalises the struct and overwrites this field.
  long offset = parts.tm_gmtoff;
  if (zone == Zone::named) {
    std::optional<long> named = offsetOfZoneName(lastWord(text));
    if (!named)
      zone = Zone::local;
    offset = named.value_or(0);
  }
  // -1 is also the valid second before 1970, so only errno tells it from a failure, and it has to
  // be cleared beforehand.
  errno = 0;
  time_t seconds;
  if (zone == Zone::local) {
    // A negative value lets mktime work out whether daylight saving time applies.
    parts.tm_isdst = -1;
    seconds = mktime(&parts);
  } else {
    seconds = timegm(&parts);
    if (zone != Zone::utc)
      seconds -= offset;
  }
  if (seconds == -1 && errno != 0)
    return std::nullopt;
  return static_cast<double>(seconds);
}

// Tries the patterns in order, and the first that takes the whole text, trailing whitespace aside,
// decides the result. If its date can't be converted, the answer is NAN and no later pattern is
// tried. Null, empty and unmatched text give NAN too.
ZelTime parse(const char *text, const ParsePattern *patterns, size_t count) {
  if (!text || !*text)
    return NAN;
  for (size_t i = 0; i < count; ++i) {
    struct tm parts;
    // strptime sets only the fields its pattern names, so the others need a defined value.
    memset(&parts, 0, sizeof parts);
    const char *rest = strptime(text, patterns[i].pattern.c_str(), &parts);
    if (!rest)
      continue;
    while (isspace(static_cast<unsigned char>(*rest)))
      ++rest;
    if (*rest)
      continue;
    if (parts.tm_year == 0)
      parts.tm_year = 100;
    std::optional<double> seconds = unixSecondsOf(parts, patterns[i].zone, text);
    if (!seconds)
      return NAN;
    return *seconds - kEpochOffset;
  }
  return NAN;
}

// Gives the null text for an unknown format number, a time that can't be split, or when no locale
// opens.
ZelText format(ZelTime time, int32_t formatNumber, const char *localeIdentifier) {
  CLocale locale(localeIdentifier);
  static std::once_flag logged;
  // Logs once per process, so the lines show the locale of the first call only.
  std::call_once(logged, [&] {
    ZEL_LOG("macOS Locale: %s", localeIdentifier ? localeIdentifier : "");
    ZEL_LOG("    C Locale: %s", locale.name().c_str());
  });
  if (!locale.get())
    return nullptr;
  std::optional<std::string> pattern = patternOf(formatNumber, locale.get(), false);
  if (!pattern)
    return nullptr;
  std::optional<struct tm> parts = formatNumber == 0 ? splitUtc(time) : splitLocal(time);
  if (!parts)
    return nullptr;
  char buffer[1024];
  // strftime_l returns 0 for a result that doesn't fit and also for an empty one, as in a locale
  // without a 12-hour form. The buffer's contents are then undefined, hence the reset to the empty
  // string.
  if (strftime_l(buffer, sizeof buffer, pattern->c_str(), &*parts, locale.get()) == 0)
    buffer[0] = 0;
  return ZelText_make(buffer);
}

} // namespace

extern "C" {

ZelTime ZelTime_makeFromJson(struct json_object *js) {
  return json_object_get_double(js);
}

struct json_object *ZelTime_getJson(const ZelTime value) {
  return json_object_new_double(value);
}

// Shows local time with hundredths of a second, the seconds padded to five characters: 7.5 gives
// "07.50". Times that can't be split, NAN among them, give "Unknown".
char *ZelTime_getSummary(const ZelTime value) {
  int64_t year, month, day, hour, minute;
  double second;
  if (!ZelTime_getComponents(value, &year, nullptr, &month, &day, nullptr, nullptr, &hour, &minute, &second))
    return ZelTypeFamily_copy("Unknown");
  return ZelText_format("%04lld-%02lld-%02lld %02lld:%02lld:%05.02f", static_cast<long long>(year),
                        static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(hour),
                        static_cast<long long>(minute), second);
}

ZelTime ZelTime_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelTime_makeFromJson);
}

char *ZelTime_getString(const ZelTime value) {
  return ZelTypeFamily_getString(ZelTime_getJson, value);
}

void ZelTime_retain(const ZelTime) {}

void ZelTime_release(const ZelTime) {}

// Compares exactly, and NAN equals nothing, itself included.
bool ZelTime_areEqual(const ZelTime a, const ZelTime b) {
  return a == b;
}

bool ZelTime_isLessThan(const ZelTime a, const ZelTime b) {
  return ZelTime_isLessThanInline(a, b);
}

ZelTime ZelTime_getCurrent(void) {
  struct timeval now;
  gettimeofday(&now, nullptr);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1e6 - kEpochOffset;
}

// Reads the fields as local time. Values out of range carry over, so month 13 is January of the
// next year and day 0 the last day of the month before; ZelTime_round depends on this. A year
// before 1970 that mktime can't convert is counted by hand, and other failures give NAN.
ZelTime ZelTime_make(int64_t year, int64_t month, int64_t dayOfMonth, int64_t hour, int64_t minute, double second) {
  std::optional<double> unix;
  if (fitsInInt(year - 1900) && fitsInInt(month - 1) && fitsInInt(dayOfMonth) && fitsInInt(hour) && fitsInInt(minute)) {
    struct tm parts;
    memset(&parts, 0, sizeof parts);
    parts.tm_year = static_cast<int>(year - 1900);
    parts.tm_mon = static_cast<int>(month - 1);
    parts.tm_mday = static_cast<int>(dayOfMonth);
    parts.tm_hour = static_cast<int>(hour);
    parts.tm_min = static_cast<int>(minute);
    parts.tm_isdst = -1;
    errno = 0;
    time_t seconds = mktime(&parts);
    if (!(seconds == -1 && errno != 0))
      unix = static_cast<double>(seconds);
  }
  if (!unix && year < 1970)
    unix = unixSecondsBefore1970(year, month, dayOfMonth, hour, minute);
  if (!unix)
    return NAN;
  // The seconds stay out of struct tm and are added last, which keeps their fraction.
  return *unix - kEpochOffset + second;
}

// Splits into local parts. Each output pointer may be null, and on false nothing is written.
// Months and days count from 1, weekdays from 0 for Sunday.
bool ZelTime_getComponents(const ZelTime time, int64_t *year, int64_t *dayOfYear, int64_t *month, int64_t *dayOfMonth,
                           int64_t *week, int32_t *weekday, int64_t *hour, int64_t *minute, double *second) {
  std::optional<struct tm> parts = splitLocal(time);
  if (!parts)
    return false;
  if (year)
    *year = static_cast<int64_t>(parts->tm_year) + 1900;
  if (dayOfYear)
    *dayOfYear = parts->tm_yday + 1;
  if (month)
    *month = parts->tm_mon + 1;
  if (dayOfMonth)
    *dayOfMonth = parts->tm_mday;
  // struct tm holds no ISO 8601 week, so strftime supplies it. The week may belong to a
  // neighbouring year: 2000-01-01 lies in week 52.
  if (week) {
    char text[8];
    *week = strftime(text, sizeof text, "%V", &*parts) ? atoll(text) : 0;
  }
  if (weekday)
    *weekday = parts->tm_wday;
  if (hour)
    *hour = parts->tm_hour;
  if (minute)
    *minute = parts->tm_min;
  if (second)
    *second = secondsOfMinute(time);
  return true;
}

bool ZelTime_isLeapYear(const int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Measures every time against the earliest, which bounds the whole spread: with a limit of 60 s,
// the times 0, 50 and 100 fail although neighbours are close. A difference equal to the limit
// passes. An empty list gives true, a NAN in the list false.
bool ZelTime_areEqualWithinTolerance(ZelList_ZelTime times, const double tolerance, const ZelTimeUnit toleranceUnit) {
  uint64_t count = ZelListGetCount_ZelTime(times);
  const ZelTime *values = ZelListGetData_ZelTime(times);
  if (count == 0)
    return true;
  double earliest = values[0];
  for (uint64_t i = 0; i < count; ++i) {
    if (isnan(values[i]))
      return false;
    earliest = fmin(earliest, values[i]);
  }
  double limit = tolerance * static_cast<double>(ZelTimeUnit_getSeconds(toleranceUnit));
  for (uint64_t i = 0; i < count; ++i)
    if (fabs(values[i] - earliest) > limit)
      return false;
  return true;
}

bool ZelTime_areTimesOfDayEqualWithinTolerance(ZelList_ZelTime times, const double tolerance,
                                               const ZelTimeUnit toleranceUnit) {
  uint64_t count = ZelListGetCount_ZelTime(times);
  const ZelTime *values = ZelListGetData_ZelTime(times);
  if (count == 0)
    return true;
  double earliest = ZelTime_removeDate(values[0]);
  for (uint64_t i = 0; i < count; ++i) {
    if (isnan(values[i]))
      return false;
    earliest = fmin(earliest, ZelTime_removeDate(values[i]));
  }
  double limit = tolerance * static_cast<double>(ZelTimeUnit_getSeconds(toleranceUnit));
  for (uint64_t i = 0; i < count; ++i) {
    double timeOfDay = ZelTime_removeDate(values[i]);
    // The second test looks across midnight. For 00:01 (60) and 23:59 (86340) the plain difference
    // is 86280 s, but 86340 - 86400 - 60 is -120, so they count as two minutes apart.
    if (fabs(timeOfDay - earliest) > limit && fabs(timeOfDay - kSecondsPerDay - earliest) > limit)
      return false;
  }
  return true;
}

// Time 0 is midnight UTC, so the remainder is the UTC time of day, not the local one. It keeps the
// sign of the time: an hour before 2001 gives -3600, not 82800.
ZelTime ZelTime_removeDate(const ZelTime time) {
  return fmod(time, kSecondsPerDay);
}

bool ZelTime_isTimeOfDayLessThan(const ZelTime a, const ZelTime b, const ZelTime startOfDay) {
  // Times before 2001 have negative times of day; the positive remainder keeps them in order.
  auto sinceStartOfDay = [&](ZelTime t) {
    // With the day starting at 06:00, 23:00 gives 61200 and 01:00 gives 68400, so 23:00 comes
    // first. Only the time of day of startOfDay counts.
    double d = fmod(kSecondsPerDay + ZelTime_removeDate(t) - ZelTime_removeDate(startOfDay), kSecondsPerDay);
    return d < 0 ? d + kSecondsPerDay : d;
  };
  return sinceStartOfDay(a) < sinceStartOfDay(b);
}

ZelTime ZelTime_makeFromRFC822(const char *text) {
  static const ParsePattern patterns[] = {{"%a, %d %b %Y %T %z", Zone::numericOffset},
                                          {"%a, %d %b %Y %R %Z", Zone::named}};
  return parse(text, patterns, 2);
}

// Accepts whole seconds in UTC, written with "Z" or "+00:00"; a text with another offset matches
// no pattern and gives NAN.
ZelTime ZelTime_makeFromISO8601(const char *text) {
  static const ParsePattern patterns[] = {{"%Y-%m-%dT%H:%M:%SZ", Zone::utc},
                                          {"%Y-%m-%d %H:%M:%SZ", Zone::utc},
                                          {"%Y-%m-%dT%H:%M:%S+00:00", Zone::utc},
                                          {"%Y-%m-%d %H:%M:%S+00:00", Zone::utc}};
  return parse(text, patterns, 4);
}

ZelTime ZelTime_makeFromUnknownFormat(const char *text) {
  if (!text || !*text)
    return NAN;
  CLocale locale(currentLocaleIdentifier().c_str());
  if (!locale.get())
    return NAN;
  // Two-digit years go before four-digit ones, because "%Y" would accept "03/04/01" as the year 1.
  // In the other direction "%y" takes only "20" from "03/04/2001", the leftover "01" fails the
  // match, and the four-digit form gets its turn.
  static const struct {
    int32_t format;
    bool twoDigitYear;
  } forms[] = {{0, false}, {1, true}, {1, false}, {2, true},  {2, false}, {3, false},  {4, false}, {5, false},
               {6, false}, {7, true}, {7, false}, {8, false}, {9, false}, {10, false}, {11, false}};
  // The size must match the number of forms, and each form's number must be one patternOf knows,
  // since its result is used unchecked.
  ParsePattern patterns[15];
  size_t count = 0;
  for (const auto &form : forms)
    patterns[count++] = {*patternOf(form.format, locale.get(), form.twoDigitYear),
                         form.format == 0 ? Zone::utc : Zone::local};
  return parse(text, patterns, count);
}

// Rounds to the start of a local calendar unit. An unknown method or a unit outside the range
// gives the time back unchanged. Seconds need no calendar and are rounded directly; the other
// units are split, adjusted and rebuilt by ZelTime_make, which carries any overflow.
ZelTime ZelTime_round(const ZelTime time, const ZelTimeUnit unit, const int32_t method) {
  enum { nearest, down, up };
  if (method < nearest || method > up || unit < ZelTimeUnit_Millennium || unit > ZelTimeUnit_Second)
    return time;
  if (unit == ZelTimeUnit_Second)
    return method == nearest ? round(time) : method == down ? floor(time) : ceil(time);

  int64_t Y, M, D, h, m;
  int32_t W;
  double s;
  if (!ZelTime_getComponents(time, &Y, nullptr, &M, &D, nullptr, &W, &h, &m, &s))
    return NAN;

  switch (unit) {
  case ZelTimeUnit_Millennium:
  case ZelTimeUnit_Century:
  case ZelTimeUnit_Decade: {
    // Rounding up adds 1 only if some smaller part is above its start, as the comparison yields 0
    // or 1. For centuries, 2000-01-01 00:00 stays put, while a second later gives 2100.
    int64_t N = unit == ZelTimeUnit_Millennium ? 1000 : unit == ZelTimeUnit_Century ? 100 : 10;
    int64_t q = Y / N;
    if (method == nearest)
      q += Y % N > N / 2;
    else if (method == up)
      q += static_cast<double>((Y % N) + (M - 1) + (D - 1) + h + m) + s > 0;
    return ZelTime_make(q * N, 1, 1, 0, 0, 0);
  }
  case ZelTimeUnit_Year: {
    int64_t y = Y;
    if (method == nearest)
      y += M > 6;
    else if (method == up)
      y += static_cast<double>((M - 1) + (D - 1) + h + m) + s > 0;
    return ZelTime_make(y, 1, 1, 0, 0, 0);
  }
  // Quarters count from 0 here. Nearest moves on in a quarter's third month: December gives q = 4,
  // thus month 13, which becomes January of the next year.
  case ZelTimeUnit_Quarter: {
    int64_t q = (M - 1) / 3;
    if (method == nearest)
      q += (M - 1) % 3 == 2;
    else if (method == up)
      q += static_cast<double>(((M - 1) % 3) + (D - 1) + h + m) + s > 0;
    return ZelTime_make(Y, 3 * q + 1, 1, 0, 0, 0);
  }
  case ZelTimeUnit_Month: {
    int64_t month = M;
    if (method == nearest)
      month += D > 15;
    else if (method == up)
      month += static_cast<double>((D - 1) + h + m) + s > 0;
    return ZelTime_make(Y, month, 1, 0, 0, 0);
  }
  // The day may leave the month: on Wednesday 2001-01-03, W is 3 and rounding down gives day 0,
  // which is Sunday 2000-12-31. Nearest goes back through Wednesday and forward from Thursday.
  case ZelTimeUnit_WeekSunday: {
    int64_t day;
    if (method == nearest)
      day = W < 4 ? D - W : D + 7 - W;
    else if (method == down)
      day = D - W;
    else
      day = static_cast<double>(h + W + m) + s > 0 ? D + 7 - W : D;
    return ZelTime_make(Y, M, day, 0, 0, 0);
  }
  case ZelTimeUnit_WeekMonday: {
    // Sunday becomes day 7, the end of its week. Left at 0, rounding down would land on the Monday
    // after it.
    int64_t w = W == 0 ? 7 : W;
    int64_t day;
    if (method == nearest)
      day = w < 5 ? D + 1 - w : D + 8 - w;
    else if (method == down)
      day = D + 1 - w;
    else
      day = static_cast<double>(h + (w - 1) + m) + s > 0 ? D + 8 - w : D;
    return ZelTime_make(Y, M, day, 0, 0, 0);
  }
  case ZelTimeUnit_Day: {
    int64_t day = D;
    if (method == nearest)
      day += h > 12;
    else if (method == up)
      day += static_cast<double>(h + m) + s > 0;
    return ZelTime_make(Y, M, day, 0, 0, 0);
  }
  case ZelTimeUnit_Hour: {
    int64_t hour = h;
    if (method == nearest)
      hour += m > 30;
    else if (method == up)
      hour += static_cast<double>(m) + s > 0;
    return ZelTime_make(Y, M, D, hour, 0, 0);
  }
  case ZelTimeUnit_HalfHour:
  case ZelTimeUnit_QuarterHour: {
    // Works in slots within the hour. 10:50 rounded up to the half hour makes q = 2, thus minute
    // 60, which carries to 11:00.
    int64_t length = unit == ZelTimeUnit_HalfHour ? 30 : 15;
    int64_t q = m / length;
    if (method == nearest)
      q += m % length > length / 2;
    else if (method == up)
      q += static_cast<double>(m % length) + s > 0;
    return ZelTime_make(Y, M, D, h, q * length, 0);
  }
  case ZelTimeUnit_Minute: {
    int64_t minute = m;
    if (method == nearest)
      minute += s > 30;
    else if (method == up)
      minute += s > 0;
    return ZelTime_make(Y, M, D, h, minute, 0);
  }
  default:
    return time;
  }
}

ZelText ZelTime_format(const ZelTime time, const int32_t formatNumber) {
  return format(time, formatNumber, currentLocaleIdentifier().c_str());
}

ZelText ZelTime_formatWithLocale(const ZelTime time, const int32_t formatNumber, const char *localeIdentifier) {
  return format(time, formatNumber, localeIdentifier);
}

} // extern "C"
