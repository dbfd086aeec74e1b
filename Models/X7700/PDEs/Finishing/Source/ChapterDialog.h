/*
 * ChapterDialog.h - the chapter dialog's operations and the plain functions that store and
 * read its page list, so that tables of cases reach them without a window.
 */
#ifndef CHAPTER_DIALOG_H
#define CHAPTER_DIALOG_H

#include <Carbon/Carbon.h>

#include "PDECoreDialog.h"
#include "PDEControlData.h"

/* A long form longer than this many characters is also stored page by page. */
#define kChapterPiecesThreshold 125

Boolean ChapterStorePageList(CFMutableDictionaryRef dictionary, CFStringRef text, const TextInfo *rule,
                             SInt32 saveMode, PMPrintSession session);
CFStringRef ChapterCopyStoredList(CFStringRef stored, const TextInfo *rule, Boolean decode, PMPrintSession session);

const CoreDialogVTable *Chapter1MDlgQueryInterface(void);
OSStatus Chapter1MDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode);
OSStatus Chapter1MDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                   UInt32 reserved);

#endif /* CHAPTER_DIALOG_H */
