/* Carbon.h - every service of the platform stand-in in one include. */
#ifndef PLATFORM_CARBON_H
#define PLATFORM_CARBON_H
#include <CarbonCore/MacTypes.h>
#include <CarbonCore/CarbonCore.h>
#include <CoreFoundation/CoreFoundation.h>
#include <PrintCore/PrintCore.h>
#include <HIToolbox/HIToolbox.h>
#endif
