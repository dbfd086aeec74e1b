/*
 * ImageMain.h - the Vividry main panes (1MP, 2M, 3M): one table-driven pane whose variants
 * differ by their control, key, summary and rule tables.
 *
 * Every row of a variant's control table has a binding; the bindings sit in the pane data in
 * table order. The 3M pane also carries a binding for every key of the quality-adjustment
 * dialogs, so that the rule engine and the summary see them, and its key table serves those
 * dialogs too.
 */
#ifndef VIVIDRY_IMAGEMAIN_H
#define VIVIDRY_IMAGEMAIN_H

#include "PDECore.h"
#include "PDECoreSkeleton.h"

/* The bundle's ControlID signature. */
#define kImageSignature 'QVIq'

/* Rows of the largest control table (3M: 14 pane rows and 47 quality-adjustment rows). */
#define kImageMainMaxRows 61

/* Control ids the panes react to. */
enum {
    kImageSelectColorID = 1001,
    kImageOriginalTypeID = 1003,
    kImageQualityButtonID = 1202
};

/* The variants, in the order of kImageMainKeyTable. */
enum {
    kImageMain1MP = 0,
    kImageMain2M = 1,
    kImageMain3M = 2,
    kImageMainVariantCount = 3
};

struct ImageMainVariant;

/* The pane data: the content pane, one binding per control-table row, the two window-event
 * handlers and the print session. */
typedef struct ImageMainData {
    ControlRef contentPane;
    PDEControlData bindings[kImageMainMaxRows];
    EventHandlerUPP expandUPP;
    EventHandlerRef expandHandler;
    EventHandlerUPP activatedUPP;
    EventHandlerRef activatedHandler;
    PMPrintSession session;
    const struct ImageMainVariant *variant;
} ImageMainData;

/* The panes' operations (QueryInterface of each variant). */
const CorePluginVTable *ImageMain1MPQueryInterface(void);
const CorePluginVTable *ImageMain2MQueryInterface(void);
const CorePluginVTable *ImageMain3MQueryInterface(void);

/* The change callbacks (every bound control of the pane). */
OSStatus ImageMain1MPOnChangedItem(void *data, WindowRef window, PDEControlData *binding, EventRef event,
                                   UInt32 reserved);
OSStatus ImageMain2MOnChangedItem(void *data, WindowRef window, PDEControlData *binding, EventRef event,
                                  UInt32 reserved);
OSStatus ImageMain3MOnChangedItem(void *data, WindowRef window, PDEControlData *binding, EventRef event,
                                  UInt32 reserved);

/* The key tables; the 3M table is also the quality-adjustment dialogs'. */
extern const SetupPPDKeyItem SetupPPDKeyTableImageMain1MP[];
extern const SetupPPDKeyItem SetupPPDKeyTableImageMain2M[];
extern const SetupPPDKeyItem SetupPPDKeyTableImageMain3M[];
extern const SInt32 iCountSetupPPDKeyTableImageMain1MP;
extern const SInt32 iCountSetupPPDKeyTableImageMain2M;
extern const SInt32 iCountSetupPPDKeyTableImageMain3M;

/* The pane's binding of the first row with that control id (borrowed), NULL when none. */
PDEControlData *ImageMainGetBinding(ImageMainData *data, UInt32 controlID);

/* Extends the popups of the quality-adjustment profile rows (4010, 4110, 4206 RGBColor; 4012,
 * 4112, 4208 Destination; 4302 Simulation) with the registered profiles. */
void ImageMain3MExtendProfilePopups(ImageMainData *data);

/* The 3M pane's constraint subset of the session's print dialog (borrowed) and its count;
 * NULL before the pane's first update. The quality-adjustment dialogs' PPD pass uses it. */
const ppd_const_t *ImageMain3MGetConstraintSubset(PMPrintSession session, SInt32 *count);

/* Whether the 3M pane stores the key itself ("SelectColor", "GlossyMode", ...; exact). */
Boolean ImageMain3MIsOwnKey(CFStringRef key);

/* Rescues the active quality-adjustment dialog's values from the ticket into its bindings. */
void ImagePluginSalvageJobTicketValueArgument(PMPrintSession session);

/* The pane's summary label key of a control id (a constant), NULL when the row has none. */
const char *ImageMainGetSummaryKey(SInt32 variant, UInt32 controlID);

#endif /* VIVIDRY_IMAGEMAIN_H */
