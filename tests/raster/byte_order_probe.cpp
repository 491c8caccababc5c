// htonl and ntohl seen through plain 32-bit types. glibc's <sys/types.h>,
// which GoogleTest brings in, has a u_long of its own, so the test itself
// cannot include <winsock2.h>; this file includes nothing else.
#include <winsock2.h>

unsigned int ProbeHtonl(unsigned int value)
{
    return htonl(value);
}

unsigned int ProbeNtohl(unsigned int value)
{
    return ntohl(value);
}
