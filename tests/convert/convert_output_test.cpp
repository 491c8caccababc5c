// Where the converter's output goes besides a named file: standard output,
// a FIFO, a name that leads to a pipe; and what a signal that ends the
// converter half-way leaves.
#include "convert_run.h"
#include "file_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::string Picture()
{
    const COLORREF palette[2] = {RGB(9, 8, 7), RGB(250, 0, 0)};
    unsigned char cells[256];
    for (int i = 0; i < 256; ++i)
        cells[i] = static_cast<unsigned char>(i % 2);
    return PictureFile(HeaderData(), PaletteData(palette, 2), CellData(cells));
}

// What the converter writes to a file named by its type.
std::string ConvertedByName(const TempFolder& folder, const std::string& input, const char* outputName)
{
    const ChildResult run = Convert({input, folder / outputName});
    EXPECT_EQ(Exited(0), run.status) << run.errors;
    return ReadBytes(folder / outputName);
}

class ConvertStreams : public ::testing::Test {
protected:
    void SetUp() override
    {
        EXPECT_TRUE(WriteBytes(m_folder / "in.s", Picture()));
        m_png = ConvertedByName(m_folder, m_folder / "in.s", "reference.png");
        EXPECT_EQ(0u, m_png.find(kPngSignature));
        EXPECT_TRUE(WriteBytes(m_folder / "in.png", m_png));
    }

    TempFolder m_folder;
    std::string m_png;
};

// Where the name says no type, the output is the other kind than the input.
TEST_F(ConvertStreams, StandardOutputTakesTheOtherKind)
{
    for (const char* output : {"-", "/dev/stdout"}) {
        const ChildResult toPng = Convert({m_folder / "in.s", output});
        EXPECT_EQ("", toPng.errors) << output;
        EXPECT_EQ(Exited(0), toPng.status) << output;
        EXPECT_EQ(m_png, toPng.output) << output;

        const ChildResult toPicture = Convert({m_folder / "in.png", output});
        EXPECT_EQ("", toPicture.errors) << output;
        EXPECT_EQ(Exited(0), toPicture.status) << output;
        EXPECT_EQ(Picture(), toPicture.output) << output;
    }
}

TEST_F(ConvertStreams, StandardInputIsRead)
{
    const ChildResult run = RunChild({"/bin/sh", "-c", "exec \"$0\" - \"$2\" <\"$1\"", PIXMORA_CONVERT,
                                      m_folder / "in.png", m_folder / "out.s"},
                                     EnvironmentWith({}), "", 60000);
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ(Picture(), ReadBytes(m_folder / "out.s"));
}

// An icon and a palette file, like a PNG, become pictures; from standard
// input a palette file is known by its signature alone, since there is no
// name to give its format.
TEST_F(ConvertStreams, IconsAndPaletteFilesBecomePictures)
{
    ConvertedByName(m_folder, m_folder / "in.s", "icon.ico");
    const ChildResult fromIcon = Convert({m_folder / "icon.ico", "-"});
    EXPECT_EQ("", fromIcon.errors);
    EXPECT_EQ(Exited(0), fromIcon.status);
    EXPECT_EQ(Picture(), fromIcon.output);

    const COLORREF palette[2] = {RGB(9, 8, 7), RGB(250, 0, 0)};
    const unsigned char zeros[256] = {};
    const std::string ofPalette = PictureFile(HeaderData(), PaletteData(palette, 2), CellData(zeros));
    ConvertedByName(m_folder, m_folder / "in.s", "palette.gpl");
    const ChildResult fromGimp = Convert({m_folder / "palette.gpl", "-"});
    EXPECT_EQ("", fromGimp.errors);
    EXPECT_EQ(Exited(0), fromGimp.status);
    EXPECT_EQ(ofPalette, fromGimp.output);

    const ChildResult piped = RunChild({"/bin/sh", "-c", "exec \"$0\" - - <\"$1\"", PIXMORA_CONVERT,
                                        m_folder / "palette.gpl"},
                                       EnvironmentWith({}), "", 60000);
    EXPECT_EQ("", piped.errors);
    EXPECT_EQ(Exited(0), piped.status);
    EXPECT_EQ(ofPalette, piped.output);

    ConvertedByName(m_folder, m_folder / "in.s", "palette.hex");
    const ChildResult pipedHex = RunChild({"/bin/sh", "-c", "exec \"$0\" - - <\"$1\"", PIXMORA_CONVERT,
                                           m_folder / "palette.hex"},
                                          EnvironmentWith({}), "", 60000);
    EXPECT_EQ(Exited(1), pipedHex.status);
    EXPECT_EQ("pixmora-convert: -: not a Pixmora picture, a PNG file, an icon or a palette file\n", pipedHex.errors);
}

// A FIFO is written into, not replaced; named without a type, it takes the
// other kind too.
TEST_F(ConvertStreams, FifoIsWrittenInto)
{
    const std::string fifo = m_folder / "preview";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ChildProcess reader;
    ASSERT_TRUE(StartFifoReader(&reader, fifo, m_folder / "read"));
    const ChildResult run = Convert({m_folder / "in.s", fifo});
    EXPECT_EQ("", run.errors);
    EXPECT_EQ(Exited(0), run.status);
    EXPECT_EQ(Exited(0), reader.Wait(30000));
    EXPECT_EQ(m_png, ReadBytes(m_folder / "read"));
    struct stat info;
    ASSERT_EQ(0, lstat(fifo.c_str(), &info));
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A signal that ends the converter while its temporary file exists takes
// the file with it, and the old output stays.
class ConvertEndedBy : public ::testing::TestWithParam<int> {};

TEST_P(ConvertEndedBy, LeavesNoTemporaryFile)
{
    TempFolder folder;
    TempFolder side;
    EXPECT_TRUE(WriteBytes(folder / "in.s", Picture()));
    EXPECT_TRUE(WriteBytes(folder / "out.png", "the last good picture"));
    // A copy under /tmp: LD_PRELOAD takes no path with a space in it.
    const std::string stall = side / "stall_fsync.so";
    ASSERT_TRUE(WriteBytes(stall, ReadBytes(PIXMORA_STALL_FSYNC)));
    const std::string marker = side / "stalled";

    ChildProcess converter;
    ASSERT_TRUE(converter.Start({PIXMORA_CONVERT, folder / "in.s", folder / "out.png"},
                                EnvironmentWith({"LD_PRELOAD=" + stall, "PIXMORA_TEST_STALL_MARKER=" + marker,
                                                 "ASAN_OPTIONS=verify_asan_link_order=0"}),
                                ""));
    // Waits for the temporary file to be synced, bounded so that a
    // converter that never gets there fails the test instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!PathExists(marker) && !converter.Wait(0).ended && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(PathExists(marker)) << "the converter never synced its temporary file";
    // Unnamed where the file system makes such files (O_TMPFILE), else named.
    const size_t during = FolderEntries(folder.path()).size();
    EXPECT_TRUE(during == 2u || during == 3u) << during << " entries while the converter waits";

    ASSERT_EQ(0, kill(converter.Pid(), GetParam()));
    const ExitStatus status = converter.Wait(30000);
    EXPECT_TRUE(status.ended);
    EXPECT_EQ(GetParam(), status.signal);
    EXPECT_EQ((std::vector<std::string>{"in.s", "out.png"}), FolderEntries(folder.path()));
    EXPECT_EQ("the last good picture", ReadBytes(folder / "out.png"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ConvertEndedBy, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Interrupt"
                                                    : info.param == SIGTERM ? "Termination"
                                                                            : "HangUp");
                         });

}  // namespace
