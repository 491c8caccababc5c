// htonl and ntohl: 32-bit values between host order and big-endian order.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Htonl, LaysTheMostSignificantByteFirstInMemory)
{
    const unsigned int network = htonl(0x11223344u);
    unsigned char bytes[4];
    std::memcpy(bytes, &network, 4);
    EXPECT_EQ(0x11, bytes[0]);
    EXPECT_EQ(0x22, bytes[1]);
    EXPECT_EQ(0x33, bytes[2]);
    EXPECT_EQ(0x44, bytes[3]);
}

TEST(Ntohl, ReadsBigEndianBytesAsAValue)
{
    const unsigned char bytes[4] = {0x00, 0x00, 0x01, 0x02};
    unsigned int network;
    std::memcpy(&network, bytes, 4);
    EXPECT_EQ(0x0102u, ntohl(network));
}

TEST(ByteOrder, RoundTripsEveryKindOfValue)
{
    for (unsigned int value : {0x00000000u, 0x000000FFu, 0xFF000000u, 0x12345678u, 0x80000001u, 0xFFFFFFFFu}) {
        EXPECT_EQ(value, ntohl(htonl(value)));
        EXPECT_EQ(value, htonl(ntohl(value)));
    }
}

}  // namespace
