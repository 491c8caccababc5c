#include "files/crc32.h"

#include <gtest/gtest.h>

#include <cstring>

static uint32_t CrcOf(const char* text)
{
    Crc32 crc;
    crc.Update(text, uint32_t(std::strlen(text)));
    return crc.m_state ^ 0xFFFFFFFFu;
}

TEST(Crc32, GivesTheStandardCheckValue)
{
    EXPECT_EQ(0xCBF43926u, CrcOf("123456789"));
}

TEST(Crc32, OfNoBytesIsZero)
{
    Crc32 crc;
    crc.Update(nullptr, 0);
    EXPECT_EQ(0xFFFFFFFFu, crc.m_state);
    EXPECT_EQ(0u, crc.m_state ^ 0xFFFFFFFFu);
}

TEST(Crc32, FedInPiecesEqualsFedAtOnce)
{
    Crc32 pieces;
    pieces.Update("1234", 4);
    pieces.Update("56789", 5);
    Crc32 whole;
    whole.Update("123456789", 9);
    EXPECT_EQ(whole.m_state, pieces.m_state);
}

TEST(Crc32, ResetStartsOver)
{
    Crc32 crc;
    crc.Update("junk", 4);
    crc.Reset();
    crc.Update("123456789", 9);
    EXPECT_EQ(0xCBF43926u, crc.m_state ^ 0xFFFFFFFFu);
}

TEST(Crc32, MatchesKnownChunkCrcs)
{
    EXPECT_EQ(0xAE426082u, CrcOf("IEND"));
    EXPECT_EQ(0x4BA88955u, CrcOf("PLTE"));
}

TEST(Crc32, TableIsBuiltOnFirstUseOnly)
{
    // As at program start, whatever ran before in this process.
    g_crcTableReady = 0;
    std::memset(g_crcTable, 0, sizeof g_crcTable);
    Crc32 first;
    EXPECT_EQ(1, g_crcTableReady);
    EXPECT_EQ(0u, g_crcTable[0]);
    EXPECT_EQ(0xEDB88320u, g_crcTable[128]);
    EXPECT_EQ(0x77073096u, g_crcTable[1]);
    EXPECT_EQ(0x2D02EF8Du, g_crcTable[255]);

    // A rebuild would restore the entry this test spoils.
    const uint32_t saved = g_crcTable[77];
    g_crcTable[77] = 0x12345678u;
    Crc32 second;
    second.Reset();
    EXPECT_EQ(0x12345678u, g_crcTable[77]);
    g_crcTable[77] = saved;
}
