// MessageBoxA: the box the backend is given, with the program's bytes, the
// system's caption when there is none, and the symbol core reads from the
// style's icon bits.
#include "headless.h"
#include "testing.h"
#include "text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

static void PrintTo(HostBoxKind kind, std::ostream* out)
{
    static const char* const kNames[] = {"Plain", "Error", "Question", "Warning", "Information"};
    *out << kNames[static_cast<int>(kind)];
}

namespace {

TEST(MessageBox, IsRecordedWithItsBytes)
{
    HWND owner = reinterpret_cast<HWND>(0x99);
    std::vector<UINT> styles;
    PlatformRecordMessageBoxStyles(&styles);
    EXPECT_EQ(IDOK, MessageBoxA(owner, "text \x83\x5C", "caption", MB_OK | MB_ICONERROR));
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, nullptr, nullptr, MB_OK));
    PlatformRecordMessageBoxStyles(nullptr);
    ASSERT_EQ(2u, HeadlessBoxes().size());
    EXPECT_EQ(owner, HeadlessBoxes()[0].owner);
    EXPECT_EQ("text \x83\x5C", HeadlessBoxes()[0].text);
    EXPECT_EQ("caption", HeadlessBoxes()[0].caption);
    EXPECT_EQ(HostBoxKind::Error, HeadlessBoxes()[0].kind);
    EXPECT_EQ("", HeadlessBoxes()[1].text);
    EXPECT_EQ(Cp932("エラー"), HeadlessBoxes()[1].caption);
    EXPECT_EQ(HostBoxKind::Plain, HeadlessBoxes()[1].kind);
    EXPECT_EQ((std::vector<UINT>{MB_OK | MB_ICONERROR, MB_OK}), styles);
}

struct KindCase {
    const char* name;
    UINT style;
    HostBoxKind kind;
};

class BoxKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(BoxKinds, ComeFromTheIconBitsAlone)
{
    const KindCase& c = GetParam();
    const size_t before = HeadlessBoxes().size();
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "text", "caption", c.style));
    ASSERT_EQ(before + 1, HeadlessBoxes().size());
    EXPECT_EQ(c.kind, HeadlessBoxes().back().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, BoxKinds,
    ::testing::Values(
        KindCase{"NoIcon", MB_OK, HostBoxKind::Plain},
        // Each symbol has several names of one value.
        KindCase{"Hand", MB_ICONHAND, HostBoxKind::Error},
        KindCase{"Error", MB_ICONERROR, HostBoxKind::Error},
        KindCase{"Stop", MB_ICONSTOP, HostBoxKind::Error},
        KindCase{"Question", MB_ICONQUESTION, HostBoxKind::Question},
        KindCase{"Exclamation", MB_ICONEXCLAMATION, HostBoxKind::Warning},
        KindCase{"Warning", MB_ICONWARNING, HostBoxKind::Warning},
        KindCase{"Asterisk", MB_ICONASTERISK, HostBoxKind::Information},
        KindCase{"Information", MB_ICONINFORMATION, HostBoxKind::Information},
        // Buttons, the default button and modality lie outside the mask.
        KindCase{"ErrorWithOkAndCancel", MB_OKCANCEL | MB_ICONERROR, HostBoxKind::Error},
        KindCase{"WarningWithBitsAboveTheMask", MB_ICONWARNING | 0x00001100, HostBoxKind::Warning},
        KindCase{"ButtonBitsAloneGiveNoIcon", 0x0000000F, HostBoxKind::Plain},
        // Values of the mask that name no symbol of the box's own.
        KindCase{"UnnamedIconValue", 0x00000050, HostBoxKind::Plain},
        KindCase{"UserIconValue", 0x00000080, HostBoxKind::Plain},
        KindCase{"WholeMask", MB_ICONMASK, HostBoxKind::Plain}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
