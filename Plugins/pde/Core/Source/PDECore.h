/*
 * PDECore.h - the PDE core's public headers in one include, for the bundles.
 */
#ifndef PDECORE_H
#define PDECORE_H

#include <Carbon/Carbon.h>

#include "PDECoreAlert.h"
#include "PDECoreCFUtil.h"
#include "PDECoreCipher.h"
#include "PDECoreContext.h"
#include "PDECoreConditions.h"
#include "PDECoreControlData.h"
#include "PDECoreCustomize.h"
#include "PDECoreDeviceInfoHooks.h"
#include "PDECoreEvents.h"
#include "PDECoreFrame.h"
#include "PDECoreGetters.h"
#include "PDECoreIcon.h"
#include "PDECoreIdentifiers.h"
#include "PDECoreImage.h"
#include "PDECoreLifeCycle.h"
#include "PDECoreLogging.h"
#include "PDECoreModels.h"
#include "PDECorePageNum.h"
#include "PDECorePaperViewHooks.h"
#include "PDECorePaths.h"
#include "PDECorePlist.h"
#include "PDECorePlugin.h"
#include "PDECorePreferences.h"
#include "PDECoreSNMP.h"
#include "PDECoreTextInfo.h"
#include "PDECoreValueCodec.h"
#include "PDECoreWait.h"
#include "PDECoreWindowUtil.h"
#include "PDECustomCodeReaders.h"
#include "PDECustomMenu.h"
#include "PDECustomPPD.h"
#include "PDECustomReaders.h"
#include "PDECustomTicket.h"
#include "PDECustomWriters.h"

#endif /* PDECORE_H */
