/*
 * FinishingPlugin.cpp - the Finishing bundle's plug-in operations: each is the core's plug-in
 * skeleton over kFinishingPluginDescription (FinishingTables.cpp).
 */
#include "FinishingPlugin.h"

CORE_PLUGIN_SKELETON_DEFINE(Finishing, kFinishingPluginDescription);
