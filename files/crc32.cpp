#include "files/crc32.h"

uint32_t g_crcTable[256];
int g_crcTableReady = 0;

void BuildCrcTable()
{
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t v = n;
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
        g_crcTable[n] = v;
    }
    g_crcTableReady = 1;
}

Crc32::Crc32()
{
    Reset();
}

Crc32::~Crc32() = default;

void Crc32::Reset()
{
    if (!g_crcTableReady)
        BuildCrcTable();
    m_state = 0xFFFFFFFFu;
}

void Crc32::Update(const void* data, uint32_t count)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t state = m_state;
    for (uint32_t i = 0; i < count; ++i)
        state = (state >> 8) ^ g_crcTable[(state ^ bytes[i]) & 0xFF];
    m_state = state;
}
