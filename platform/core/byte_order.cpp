// htonl and ntohl of Windows Sockets: network order is big-endian.
#include <winsock2.h>

static u_long SwapToBigEndian(u_long value)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return value;
#else
    return __builtin_bswap32(value);
#endif
}

u_long WINAPI htonl(u_long hostlong)
{
    return SwapToBigEndian(hostlong);
}

u_long WINAPI ntohl(u_long netlong)
{
    return SwapToBigEndian(netlong);
}
