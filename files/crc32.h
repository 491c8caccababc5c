// The CRC-32 of PNG and zlib: reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement applied by the user.
#ifndef PIXMORA_CRC32_H
#define PIXMORA_CRC32_H

#include <stdint.h>

// Entry n is the CRC-32 remainder of the byte value n. Built by the first
// Reset of any accumulator, shared by all of them.
extern uint32_t g_crcTable[256];
// 0 until g_crcTable has been filled, then 1 for the rest of the process.
extern int g_crcTableReady;

void BuildCrcTable();

// A running CRC. The CRC of everything fed so far is m_state ^ 0xFFFFFFFF;
// the accumulator never complements by itself.
class Crc32 {
public:
    Crc32();
    virtual ~Crc32();

    void Reset();
    void Update(const void* data, uint32_t count);

    uint32_t m_state;
};

#endif
