/* CFNetwork.h - the platform's network framework: HTTP messages and streams, Bonjour. */
#ifndef PLATFORM_CFNETWORK_H
#define PLATFORM_CFNETWORK_H
#include <Network/CFNetServices.h>
#include <Network/CFStream.h>
#include <Network/CFHTTPMessage.h>
#include <Network/CFHTTPStream.h>
#endif
