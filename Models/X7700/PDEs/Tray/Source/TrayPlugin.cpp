/*
 * TrayPlugin.cpp - the Tray bundle's plug-in operations: each is the core's plug-in
 * skeleton over kTrayPluginDescription (TrayTables.cpp).
 */
#include "TrayPlugin.h"

CORE_PLUGIN_SKELETON_DEFINE(Tray, kTrayPluginDescription);
