/*
 * PDECore.h - the PDE core's public headers in one include, for the bundles.
 */
#ifndef PDECORE_H
#define PDECORE_H

#include <Carbon/Carbon.h>

#include "PDECoreCipher.h"
#include "PDECoreContext.h"
#include "PDECoreCustomize.h"
#include "PDECoreGetters.h"
#include "PDECoreLifeCycle.h"
#include "PDECoreLogging.h"
#include "PDECoreModels.h"
#include "PDECorePageNum.h"
#include "PDECorePaths.h"
#include "PDECorePlist.h"
#include "PDECorePlugin.h"
#include "PDECorePreferences.h"
#include "PDECoreSNMP.h"
#include "PDECoreTextInfo.h"
#include "PDECoreValueCodec.h"
#include "PDECustomPPD.h"
#include "PDECustomTicket.h"

#endif /* PDECORE_H */
