// htonl and ntohl of Windows Sockets: network order is big-endian.
#include <winsock2.h>

static unsigned int SwapToBigEndian(unsigned int value)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return value;
#else
    return __builtin_bswap32(value);
#endif
}

unsigned int WINAPI htonl(unsigned int hostlong)
{
    return SwapToBigEndian(hostlong);
}

unsigned int WINAPI ntohl(unsigned int netlong)
{
    return SwapToBigEndian(netlong);
}
