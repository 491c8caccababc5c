// Byte-order conversion of Windows Sockets, declared for Linux. No socket is
// ever made; only htonl and ntohl are offered.
#ifndef PIXMORA_WINSOCK2_H
#define PIXMORA_WINSOCK2_H

#include <windows.h>

// Windows' u_long is 32 bits. glibc's <sys/types.h>, which the C++ standard
// headers bring in, already has a u_long of 64 bits, so the calls are declared
// with the 32-bit type itself and the name is left to the C library.
#ifdef __cplusplus
extern "C" {
#endif

unsigned int WINAPI htonl(unsigned int hostlong);
unsigned int WINAPI ntohl(unsigned int netlong);

#ifdef __cplusplus
}
#endif

#endif
