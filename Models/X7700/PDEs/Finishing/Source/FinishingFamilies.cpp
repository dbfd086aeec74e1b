/*
 * FinishingFamilies.cpp - the Finishing dialog families without a file of their own. Every
 * family now has its own file (ImageShiftDialogs.cpp, ChapterDialog.cpp, ...); this file is
 * kept so that a family being built can answer an empty operations table here first.
 */
#include "FinishingFamilies.h"
