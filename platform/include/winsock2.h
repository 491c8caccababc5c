// Byte-order conversion of Windows Sockets, declared for Linux. No socket is
// ever made; only htonl and ntohl are offered.
#ifndef PIXMORA_WINSOCK2_H
#define PIXMORA_WINSOCK2_H

#include <windows.h>

// Windows' u_long is 32 bits on every Windows build.
typedef unsigned int u_long;
typedef unsigned short u_short;

#ifdef __cplusplus
extern "C" {
#endif

u_long WINAPI htonl(u_long hostlong);
u_long WINAPI ntohl(u_long netlong);

#ifdef __cplusplus
}
#endif

#endif
