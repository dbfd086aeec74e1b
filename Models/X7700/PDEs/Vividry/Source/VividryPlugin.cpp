/*
 * VividryPlugin.cpp - the Vividry bundle's plug-in operations: each is the core's plug-in
 * skeleton over kImagePluginDescription (VividryTables.cpp).
 */
#include "VividryPlugin.h"

CORE_PLUGIN_SKELETON_DEFINE(Image, kImagePluginDescription);
