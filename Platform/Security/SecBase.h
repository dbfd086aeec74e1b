/*
 * SecBase.h - the types and result codes shared by the platform's security services.
 */
#ifndef PLATFORM_SECBASE_H
#define PLATFORM_SECBASE_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct __SecCertificate *SecCertificateRef;

/* A user's trust setting for a certificate, and the outcome of a trust evaluation. */
typedef enum {
    kSecTrustResultInvalid = 0,
    kSecTrustResultProceed = 1,     /* trusted, go on */
    kSecTrustResultConfirm = 2,     /* ask the user first */
    kSecTrustResultDeny = 3,        /* never trust */
    kSecTrustResultUnspecified = 4, /* no setting of its own */
    kSecTrustResultRecoverableTrustFailure = 5,
    kSecTrustResultFatalTrustFailure = 6,
    kSecTrustResultOtherError = 7
} SecTrustResultType;
typedef SecTrustResultType SecTrustUserSetting;

/* Result codes of the security services (besides errSecItemNotFound and errSecDuplicateItem of
 * MacTypes.h). */
enum {
    errSecSuccess = 0,
    errSecParam = -50,
    errSecAllocate = -108,
    errSecIO = -36,
    errSecDecode = -26275,
    errSecNoSuchKeychain = -25294,
    errSecWrPerm = -61
};

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_SECBASE_H */
