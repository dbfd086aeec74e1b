/* Security.h - the platform's security services: certificates, pinned printer certificates and
 * TLS sessions. */
#ifndef PLATFORM_SECURITY_H
#define PLATFORM_SECURITY_H
#include <Security/SecBase.h>
#include <Security/SecCertificate.h>
#include <Security/SecPinnedCertificates.h>
#include <Security/SecureTransport.h>
#endif
