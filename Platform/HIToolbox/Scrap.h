/*
 * Scrap.h - the clipboard: one scrap holding data of several flavors. The input source's
 * "paste" action puts Unicode text ('utxt', UTF-16) on it before pasting.
 */
#ifndef PLATFORM_HITOOLBOX_SCRAP_H
#define PLATFORM_HITOOLBOX_SCRAP_H

#include <CarbonCore/MacTypes.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct OpaqueScrapRef *ScrapRef;
typedef FourCharCode ScrapFlavorType;
typedef UInt32 ScrapFlavorFlags;

enum {
    kScrapFlavorTypeText = PLATFORM_FOURCC('T', 'E', 'X', 'T'),
    kScrapFlavorTypeUnicode = PLATFORM_FOURCC('u', 't', 'x', 't'),
    kScrapFlavorMaskNone = 0
};
enum { noScrapErr = -100, noTypeErr = -102, internalScrapErr = -4988 };

PLATFORM_EXPORT OSStatus GetCurrentScrap(ScrapRef *scrap);
PLATFORM_EXPORT OSStatus ClearCurrentScrap(void);
PLATFORM_EXPORT OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags flavorFlags,
                                        Size flavorSize, const void *flavorData);
/* noTypeErr when the scrap has no data of the flavor. */
PLATFORM_EXPORT OSStatus GetScrapFlavorFlags(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags *flavorFlags);
PLATFORM_EXPORT OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavorType, Size *byteCount);
/* Copies at most *byteCount bytes and sets it to what was copied. */
PLATFORM_EXPORT OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavorType, Size *byteCount,
                                            void *destination);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_SCRAP_H */
