/*
 * HIToolbox.h - the platform's windows, controls, menus, events, modal loops, alerts and data
 * browsers, headless: everything a person would see is kept as state that the host shows as
 * text or draws to a PNG file, and user input comes from the stand-in's input source
 * (PlatformUI.h).
 */
#ifndef PLATFORM_HITOOLBOX_H
#define PLATFORM_HITOOLBOX_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/QuickDraw.h>
#include <HIToolbox/Windows.h>
#include <HIToolbox/Controls.h>
#include <HIToolbox/Menus.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/Appearance.h>
#include <HIToolbox/Icons.h>
#include <HIToolbox/DataBrowser.h>
#include <HIToolbox/Navigation.h>
#include <HIToolbox/Nib.h>
#include <HIToolbox/Scrap.h>
#include <HIToolbox/PlatformUI.h>

#endif /* PLATFORM_HITOOLBOX_H */
