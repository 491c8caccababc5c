#include "picture_file_cases.h"

#include "file_test_support.h"

const std::string kPictureSignatureBytes("PXMA\r\n\x1A\n", 8);

void PrintTo(const AcceptedFile& c, std::ostream* out)
{
    *out << c.name;
}

void PrintTo(const DamagedFile& c, std::ostream* out)
{
    *out << c.name;
}

std::string CaseEntries(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += std::string{char(i), char(2 * i), char(3 * i), 0};
    return bytes;
}

std::string CaseCells(size_t size)
{
    std::string bytes;
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(char(i * 5));
    return bytes;
}

std::vector<AcceptedFile> AcceptedPictureFiles()
{
    const std::string header = HeaderData();
    return {
        {"HeaderOfAnotherSize", PictureFile(BigEndian32(32) + BigEndian32(32) + "\x01\x00\x00\x00\x00", CaseEntries(3), CaseCells()), 3},
        {"HeaderOfOtherLength", PictureFile("x", CaseEntries(3), CaseCells()), 3},
        {"EmptyHeader", PictureFile("", CaseEntries(3), CaseCells()), 3},
        {"EndCarryingData", PictureFile(header, CaseEntries(3), CaseCells(), "trailing data"), 3},
        {"BytesAfterTheEnd", PictureFile(header, CaseEntries(3), CaseCells(), "", "garbage after the end"), 3},
        {"PaletteOfSixBytes", PictureFile(header, CaseEntries(1) + "ab", CaseCells()), 1},
        {"PaletteOfThreeBytes", PictureFile(header, "abc", CaseCells()), 0},
        {"EmptyPalette", PictureFile(header, "", CaseCells()), 0},
        {"FullPalette", PictureFile(header, CaseEntries(256), CaseCells()), 256},
        {"MoreCellBytesThanCells", PictureFile(header, CaseEntries(2), CaseCells(300)), 2},
    };
}

static std::string WithChunkLength(std::string file, size_t at, uint32_t length)
{
    return file.replace(at, 4, BigEndian32(length));
}

std::vector<DamagedFile> DamagedPictureFiles()
{
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::string header = HeaderData();
    const std::string& signature = kPictureSignatureBytes;
    return {
        {"Empty", ""},
        {"PngFile", std::string(reinterpret_cast<const char*>(kPngSignature), 8) + ChunkBytes("IHDR", header)
                        + ChunkBytes("PLTE", CaseEntries(3)) + ChunkBytes("IDAT", CaseCells()) + ChunkBytes("IEND", "")},
        {"SecondSignatureHalfWrong", "PXMA\r\n\x1A\r" + PictureFile(header, CaseEntries(3), CaseCells()).substr(8)},
        {"LowerCaseType", signature + ChunkBytes("ihdr", header) + ChunkBytes("PLTE", CaseEntries(3))
                              + ChunkBytes("IDAT", CaseCells()) + ChunkBytes("IEND", "")},
        {"UnknownChunk", signature + ChunkBytes("IHDR", header) + ChunkBytes("tEXt", "note")
                             + ChunkBytes("PLTE", CaseEntries(3)) + ChunkBytes("IDAT", CaseCells()) + ChunkBytes("IEND", "")},
        {"ChunksReordered", signature + ChunkBytes("IHDR", header) + ChunkBytes("IDAT", CaseCells())
                                + ChunkBytes("PLTE", CaseEntries(3)) + ChunkBytes("IEND", "")},
        {"EndMissing", signature + ChunkBytes("IHDR", header) + ChunkBytes("PLTE", CaseEntries(3))
                           + ChunkBytes("IDAT", CaseCells())},
        {"EndOfAnotherType", signature + ChunkBytes("IHDR", header) + ChunkBytes("PLTE", CaseEntries(3))
                                 + ChunkBytes("IDAT", CaseCells()) + ChunkBytes("IEN?", "")},
        {"ShortCells", PictureFile(header, CaseEntries(3), CaseCells(255))},
        {"NoCells", PictureFile(header, CaseEntries(3), "")},
        {"LongPalette", PictureFile(header, CaseEntries(256) + "x", CaseCells())},
        {"HugeLength", WithChunkLength(PictureFile(header, CaseEntries(3), CaseCells()), 33, 0xFFFFFFFFu)},
        {"LengthBeyondTheFile", WithChunkLength(PictureFile(header, CaseEntries(3), CaseCells()), 33, 100000)},
    };
}
