/*
 * CFDate.cpp - absolute time, dates, time zones and the Gregorian calendar.
 *
 * Absolute time counts seconds from 2001-01-01 00:00:00 UTC. The system time zone is the C
 * library's (the TZ setting); other zones are fixed offsets from GMT.
 */
#include "CFInternal.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/time.h>

struct __CFDate : __CFRuntimeBase {
    CFAbsoluteTime time;
};

struct __CFTimeZone : __CFRuntimeBase {
    bool isSystem;         /* follow the C library's zone */
    CFTimeInterval offset; /* fixed zones: seconds east of GMT */
};

const CFTimeInterval kCFAbsoluteTimeIntervalSince1970 = 978307200.0;
const CFTimeInterval kCFAbsoluteTimeIntervalSince1904 = 3061152000.0;

namespace {

constexpr double kSecondsPerDay = 86400.0;

__CFTimeZone gSystemZone = {{kCFTypeIDTimeZone, 1, kCFObjImmortal}, true, 0};

void DateDestroy(CFTypeRef cf) { delete static_cast<const __CFDate *>(cf); }

Boolean DateEqual(CFTypeRef a, CFTypeRef b)
{
    return static_cast<const __CFDate *>(a)->time == static_cast<const __CFDate *>(b)->time;
}

CFHashCode DateHash(CFTypeRef cf) { return (CFHashCode)(int64_t)static_cast<const __CFDate *>(cf)->time; }

CFStringRef DateDescription(CFTypeRef cf)
{
    CFGregorianDate g = CFAbsoluteTimeGetGregorianDate(static_cast<const __CFDate *>(cf)->time, nullptr);
    char buf[64];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d +0000", (int)g.year, g.month, g.day, g.hour, g.minute,
             (int)g.second);
    return CFStringCreateWithCString(nullptr, buf, kCFStringEncodingUTF8);
}

void ZoneDestroy(CFTypeRef cf) { delete static_cast<const __CFTimeZone *>(cf); }

Boolean ZoneEqual(CFTypeRef a, CFTypeRef b)
{
    auto *x = static_cast<const __CFTimeZone *>(a), *y = static_cast<const __CFTimeZone *>(b);
    return x->isSystem == y->isSystem && x->offset == y->offset;
}

CFStringRef ZoneDescription(CFTypeRef cf)
{
    auto *z = static_cast<const __CFTimeZone *>(cf);
    if (z->isSystem)
        return CFSTR("System time zone");
    return CFStringCreateWithFormat(nullptr, nullptr, CFSTR("GMT%+03d%02d"), (int)(z->offset / 3600),
                                    (int)std::fabs(std::fmod(z->offset / 60, 60)));
}

const __CFTimeZone *AsZone(CFTypeRef cf) { return __CFCast<const __CFTimeZone>(cf, kCFTypeIDTimeZone); }

} // namespace

const CFBuiltinClass __kCFDateClass = {"CFDate", DateDestroy, DateEqual, DateHash, DateDescription};
const CFBuiltinClass __kCFTimeZoneClass = {"CFTimeZone", ZoneDestroy, ZoneEqual, nullptr, ZoneDescription};

/* Days from 2001-01-01 to the date (negative before), proleptic Gregorian calendar. */
int64_t __CFDaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = (unsigned)(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (int64_t)doe - 719468 - 11323; /* 11323 days from 1970 to 2001 */
}

void __CFCivilFromDays(int64_t z, int64_t *year, unsigned *month, unsigned *day)
{
    z += 719468 + 11323;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = (unsigned)(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = (int64_t)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    *year = y + (m <= 2);
    *month = m;
    *day = d;
}

/* The current time. */
CFAbsoluteTime CFAbsoluteTimeGetCurrent(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9 - kCFAbsoluteTimeIntervalSince1970;
}

/* The type id of dates. */
CFTypeID CFDateGetTypeID(void) { return kCFTypeIDDate; }

/* A new date at absolute time at; owned by the caller. */
CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at)
{
    auto *d = new __CFDate;
    __CFInitObject(d, kCFTypeIDDate, 0);
    d->time = at;
    return d;
}

/* The date's absolute time; 0 for NULL. */
CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef theDate)
{
    auto *d = __CFCast<const __CFDate>(theDate, kCFTypeIDDate);
    return d ? d->time : 0.0;
}

/* Compares two dates. */
CFComparisonResult CFDateCompare(CFDateRef theDate, CFDateRef otherDate, void *)
{
    double a = CFDateGetAbsoluteTime(theDate), b = CFDateGetAbsoluteTime(otherDate);
    return a < b ? kCFCompareLessThan : (a > b ? kCFCompareGreaterThan : kCFCompareEqualTo);
}

/* The type id of time zones. */
CFTypeID CFTimeZoneGetTypeID(void) { return kCFTypeIDTimeZone; }

/* The process's time zone (the C library's); owned by the caller. */
CFTimeZoneRef CFTimeZoneCopySystem(void) { return &gSystemZone; }

/* The default time zone: the system one. Owned by the caller. */
CFTimeZoneRef CFTimeZoneCopyDefault(void) { return &gSystemZone; }

/* A zone at a fixed offset of ti seconds east of GMT; owned by the caller. */
CFTimeZoneRef CFTimeZoneCreateWithTimeIntervalFromGMT(CFAllocatorRef, CFTimeInterval ti)
{
    if (!std::isfinite(ti) || std::fabs(ti) > 18 * 3600.0)
        return nullptr;
    auto *z = new __CFTimeZone;
    __CFInitObject(z, kCFTypeIDTimeZone, 0);
    z->isSystem = false;
    z->offset = ti;
    return z;
}

/* The zone's offset from GMT at time at; the system zone asks the C library. 0 for NULL. */
CFTimeInterval CFTimeZoneGetSecondsFromGMT(CFTimeZoneRef tz, CFAbsoluteTime at)
{
    const __CFTimeZone *z = AsZone(tz);
    if (z == nullptr)
        return 0.0;
    if (!z->isSystem)
        return z->offset;
    tzset();
    time_t t = (time_t)std::floor(at + kCFAbsoluteTimeIntervalSince1970);
    struct tm tmv;
    if (localtime_r(&t, &tmv) == nullptr)
        return 0.0;
    return (CFTimeInterval)tmv.tm_gmtoff;
}

/* The calendar date of at in zone tz (UTC when tz is NULL). */
CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime at, CFTimeZoneRef tz)
{
    CFGregorianDate g = {2001, 1, 1, 0, 0, 0.0};
    if (!std::isfinite(at))
        return g;
    double local = at + (tz ? CFTimeZoneGetSecondsFromGMT(tz, at) : 0.0);
    double days = std::floor(local / kSecondsPerDay);
    double rest = local - days * kSecondsPerDay;
    int64_t y;
    unsigned m, d;
    __CFCivilFromDays((int64_t)days, &y, &m, &d);
    g.year = (SInt32)y;
    g.month = (SInt8)m;
    g.day = (SInt8)d;
    int secs = (int)std::floor(rest);
    g.hour = (SInt8)(secs / 3600);
    g.minute = (SInt8)((secs / 60) % 60);
    g.second = rest - (double)(secs - secs % 60);
    return g;
}

/* The absolute time of a calendar date in zone tz (UTC when tz is NULL). */
CFAbsoluteTime CFGregorianDateGetAbsoluteTime(CFGregorianDate gdate, CFTimeZoneRef tz)
{
    /* Months outside 1..12 roll into neighbouring years, as the platform allows. */
    int64_t year = gdate.year;
    int64_t month = gdate.month - 1;
    year += month >= 0 ? month / 12 : (month - 11) / 12;
    month = ((month % 12) + 12) % 12;
    double days = (double)__CFDaysFromCivil(year, (unsigned)month + 1, 1) + (gdate.day - 1);
    double at = days * kSecondsPerDay + gdate.hour * 3600.0 + gdate.minute * 60.0 + gdate.second;
    if (tz) {
        /* The offset that applies at the local time itself (two steps settle DST changes). */
        double offset = CFTimeZoneGetSecondsFromGMT(tz, at);
        offset = CFTimeZoneGetSecondsFromGMT(tz, at - offset);
        at -= offset;
    }
    return at;
}
