/*
 * OutputPlugin.cpp - the Output bundle's plug-in operations: each is the core's plug-in
 * skeleton over kOutputPluginDescription (OutputTables.cpp).
 */
#include "OutputPlugin.h"

CORE_PLUGIN_SKELETON_DEFINE(Output, kOutputPluginDescription);
