// GDI handles: selection returns what it displaces, stock objects are never
// deleted, bad handles fail cleanly, and GetGuiResources counts every live
// pen, brush, bitmap and DC.
#include "core/window_dc.h"
#include "dib_canvas.h"
#include "image_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hands back only the handle: with no file mapping given, the system allocates the pixel memory
// for the bitmap, and the pointer to it in bits is dropped because the callers only need something
// to select, count or delete. The caller must take the bitmap out of its DC and pass it to
// DeleteObject.
HBITMAP NewDib(int width, int height)
{
    const BITMAPINFO info = Dib24Info(width, height);
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

TEST(SelectObject, ReturnsTheStockObjectsANewMemoryDcStartsWith)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HBITMAP dib = NewDib(4, 4);

    // The first selection of each kind has to be made on the untouched DC, because its result is
    // the only view of what the DC started with.
    EXPECT_EQ(GetStockObject(BLACK_PEN), SelectObject(dc, pen));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), SelectObject(dc, brush));
    HGDIOBJ initialBitmap = SelectObject(dc, dib);
    ASSERT_NE(nullptr, initialBitmap);
    BITMAP description = {};
    ASSERT_EQ(int(sizeof(BITMAP)), GetObjectA(initialBitmap, sizeof(BITMAP), &description));
    // The starting bitmap is a one by one monochrome placeholder. It is not a DIB section, so
    // GetObjectA has no pixel pointer to report and bmBits stays null.
    EXPECT_EQ(1, description.bmWidth);
    EXPECT_EQ(1, description.bmHeight);
    EXPECT_EQ(1, description.bmBitsPixel);
    EXPECT_EQ(nullptr, description.bmBits);

    // Selecting back returns what was selected in between.
    EXPECT_EQ(static_cast<HGDIOBJ>(pen), SelectObject(dc, GetStockObject(BLACK_PEN)));
    EXPECT_EQ(static_cast<HGDIOBJ>(brush), SelectObject(dc, GetStockObject(WHITE_BRUSH)));
    // The bitmap has to come out here, before the deletions below, since DeleteObject refuses a
    // bitmap that a DC still holds.
    EXPECT_EQ(static_cast<HGDIOBJ>(dib), SelectObject(dc, initialBitmap));

    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(dib));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(SelectObject, TheInitialBitmapOfEveryMemoryDcIsTheSameStockBitmap)
{
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    // Two bitmaps are needed, as one bitmap cannot be in both DCs at once and each selection must
    // displace that DC's initial one.
    HBITMAP a = NewDib(2, 2), b = NewDib(2, 2);
    HGDIOBJ fromFirst = SelectObject(first, a);
    HGDIOBJ fromSecond = SelectObject(second, b);
    EXPECT_NE(nullptr, fromFirst);
    EXPECT_EQ(fromFirst, fromSecond);
    // Taken once the DCs and bitmaps exist, so the deletion on the next line is the one thing that
    // could move the count.
    const DWORD before = LiveGdiObjects();
    EXPECT_TRUE(DeleteObject(fromFirst));  // stock: nothing happens
    EXPECT_EQ(before, LiveGdiObjects());
    // The stock bitmap goes back into both DCs at the same time. That frees a and b for deletion,
    // and shows that the rule of one DC per bitmap is not relied on for the stock one.
    SelectObject(first, fromFirst);
    SelectObject(second, fromSecond);
    DeleteObject(a);
    DeleteObject(b);
    DeleteDC(first);
    DeleteDC(second);
}

TEST(SelectObject, ABitmapGoesIntoOneDcAtATime)
{
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP dib = NewDib(2, 2);
    HGDIOBJ initial = SelectObject(first, dib);
    // The refusal leaves the second DC as it was, which is why the later successful selection
    // still returns the initial bitmap. Comparing it with the one from the first DC works because
    // memory DCs share that stock bitmap.
    EXPECT_EQ(nullptr, SelectObject(second, dib));
    // Once out of the first DC it may go into the second.
    SelectObject(first, initial);
    EXPECT_EQ(initial, SelectObject(second, dib));
    SelectObject(second, initial);
    DeleteObject(dib);
    DeleteDC(first);
    DeleteDC(second);
}

TEST(SelectObject, ABitmapDoesNotGoIntoAScreenOrWindowDc)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(nullptr, screen);
    HBITMAP dib = NewDib(2, 2);
    EXPECT_EQ(nullptr, SelectObject(screen, dib));
    uint32_t pixel = 0;
    const RECT clip = {0, 0, 1, 1};
    // The DC is given the address of a local pixel, so it has to be released before this test
    // returns.
    HDC image = CoreCreateImageDC(&pixel, 1, 1, 4, &clip, 1);
    EXPECT_EQ(nullptr, SelectObject(image, dib));
    CoreReleaseImageDC(image);
    EXPECT_EQ(1, ReleaseDC(nullptr, screen));
    // Succeeds at once because neither refused selection left the bitmap held by a DC.
    EXPECT_TRUE(DeleteObject(dib));
}

TEST(SelectObject, FailsCleanlyOnBadHandles)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(0);
    // The address of a local gives a pointer that is not null and yet was not returned by a create
    // call, so a null check alone would let it through.
    int notAnObject = 0;
    EXPECT_EQ(nullptr, SelectObject(nullptr, brush));
    EXPECT_EQ(nullptr, SelectObject(dc, nullptr));
    EXPECT_EQ(nullptr, SelectObject(dc, &notAnObject));
    // Being a live handle is not enough, the kind must fit too: a brush is no DC to select into,
    // and a DC is no object to select.
    EXPECT_EQ(nullptr, SelectObject(reinterpret_cast<HDC>(brush), brush));
    EXPECT_EQ(nullptr, SelectObject(dc, dc));
    // No earlier call got this brush into the DC, so the deletion takes effect at once instead of
    // waiting for a deselection.
    DeleteObject(brush);
    EXPECT_EQ(nullptr, SelectObject(dc, brush));  // deleted
    DeleteDC(dc);
    EXPECT_EQ(nullptr, SelectObject(dc, GetStockObject(BLACK_PEN)));  // deleted DC
}

// One stock object to try: the name becomes the suffix of the test's name, and the number is the
// index given to GetStockObject.
struct StockCase {
    const char* name;
    int object;
};

class StockObject : public ::testing::TestWithParam<StockCase> {};

TEST_P(StockObject, IsNeverDeletedNorCounted)
{
    // Read before the stock object is first asked for, so that fetching it is covered by the count
    // as well as deleting it.
    const DWORD before = LiveGdiObjects();
    HGDIOBJ stock = GetStockObject(GetParam().object);
    ASSERT_NE(nullptr, stock);
    EXPECT_EQ(before, LiveGdiObjects());
    // Deleting a stock object reports success and does nothing, so a second call succeeds too. For
    // a created object the second call would fail.
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_EQ(stock, GetStockObject(GetParam().object));
    EXPECT_EQ(before, LiveGdiObjects());
    // Still usable after the attempts.
    HDC dc = CreateCompatibleDC(nullptr);
    // One check serves brushes, pens and the font, because a new DC already holds one of each kind
    // and so has something to return.
    HGDIOBJ previous = SelectObject(dc, stock);
    EXPECT_NE(nullptr, previous);
    SelectObject(dc, previous);
    DeleteDC(dc);
}

// The names must be unique and made of letters, digits and underscores, as googletest builds the
// test names from them.
INSTANTIATE_TEST_SUITE_P(Each, StockObject,
                         ::testing::Values(StockCase{"WhiteBrush", WHITE_BRUSH},
                                           StockCase{"LightGrayBrush", LTGRAY_BRUSH}, StockCase{"GrayBrush", GRAY_BRUSH},
                                           StockCase{"DarkGrayBrush", DKGRAY_BRUSH},
                                           StockCase{"BlackBrush", BLACK_BRUSH}, StockCase{"NullBrush", NULL_BRUSH},
                                           StockCase{"WhitePen", WHITE_PEN}, StockCase{"BlackPen", BLACK_PEN},
                                           StockCase{"NullPen", NULL_PEN}, StockCase{"SystemFont", SYSTEM_FONT}),
                         [](const ::testing::TestParamInfo<StockCase>& info) { return std::string(info.param.name); });

TEST(StockBrush, FillsInItsOwnColour)
{
    // The channels of each colour are equal, so the expected value reads the same in COLORREF
    // order and in the pixel order of the image. The null brush has no entry because it paints
    // nothing.
    const struct {
        int index;
        uint32_t pixel;
    } brushes[] = {{WHITE_BRUSH, 0xFFFFFF}, {LTGRAY_BRUSH, 0xC0C0C0}, {GRAY_BRUSH, 0x808080},
                   {DKGRAY_BRUSH, 0x404040}, {BLACK_BRUSH, 0x000000}};
    for (const auto& b : brushes) {
        DibCanvas canvas(3, 3);
        RECT all = {0, 0, 3, 3};
        FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(b.index)));
        EXPECT_TRUE(ImagesEqual(TestImage(3, 3, b.pixel), canvas.Image(), "StockBrush"));
    }
}

TEST(GetStockObject, ReturnsNullForAnUnknownIndex)
{
    // Index 9 is a gap in the numbering, between NULL_PEN at 8 and OEM_FIXED_FONT at 10, so a
    // plain range check would not be enough. The other two lie below and above the range.
    EXPECT_EQ(nullptr, GetStockObject(9));
    EXPECT_EQ(nullptr, GetStockObject(-1));
    EXPECT_EQ(nullptr, GetStockObject(1000));
}

TEST(DeleteObject, FailsCleanlyOnBadHandles)
{
    int notAnObject = 0;
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_FALSE(DeleteObject(&notAnObject));
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_TRUE(DeleteObject(brush));
    // The same handle again: the first deletion ended it, so this one has nothing to delete.
    EXPECT_FALSE(DeleteObject(brush));
    HDC dc = CreateCompatibleDC(nullptr);
    // The refusal must also leave the DC whole, which the successful DeleteDC on the next line
    // shows.
    EXPECT_FALSE(DeleteObject(dc));  // a DC goes through DeleteDC
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(nullptr));
}

TEST(GuiResources, CountEveryLivePenBrushBitmapAndDc)
{
    // Counts are compared with this base and not with fixed numbers, since the process may already
    // hold objects made elsewhere.
    const DWORD base = LiveGdiObjects();
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(base + 1, LiveGdiObjects());
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(base + 2, LiveGdiObjects());
    HBITMAP dib = NewDib(2, 2);
    EXPECT_EQ(base + 3, LiveGdiObjects());
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(base + 4, LiveGdiObjects());
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(base + 5, LiveGdiObjects());
    uint32_t pixel = 0;
    const RECT clip = {0, 0, 1, 1};
    HDC image = CoreCreateImageDC(&pixel, 1, 1, 4, &clip, 1);
    EXPECT_EQ(base + 6, LiveGdiObjects());

    // Each kind goes through its own call: image DCs, the screen DC, memory DCs and plain objects.
    // Nothing was selected into a DC, so each release lowers the count by one straight away.
    CoreReleaseImageDC(image);
    EXPECT_EQ(base + 5, LiveGdiObjects());
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(base + 4, LiveGdiObjects());
    DeleteDC(dc);
    EXPECT_EQ(base + 3, LiveGdiObjects());
    DeleteObject(dib);
    DeleteObject(brush);
    DeleteObject(pen);
    EXPECT_EQ(base, LiveGdiObjects());
}

TEST(GuiResources, OnlyGdiObjectsOfThisProcessAreCounted)
{
    // With this brush alive the right query gives at least 1, so the zeros below come from the
    // process or the flag asked for and not from an empty count.
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_LE(1u, LiveGdiObjects());
    EXPECT_EQ(0u, GetGuiResources(nullptr, GR_GDIOBJECTS));
    EXPECT_EQ(0u, GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    DeleteObject(brush);
}

// The drawing pass of a view: a pen and a brush made, selected, used,
// deselected and deleted leave the count where it was.
TEST(GuiResources, ADrawingPassLeavesNothingBehind)
{
    DibCanvas canvas(8, 8);
    // Read after the canvas is built, so whatever the canvas itself holds is part of the base.
    const DWORD base = LiveGdiObjects();
    // Repeated so that a leak adds up: one object lost in each pass would end at base + 3.
    for (int i = 0; i < 3; ++i) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        HGDIOBJ previousPen = SelectObject(canvas.dc, pen);
        MoveToEx(canvas.dc, 0, 0, nullptr);
        LineTo(canvas.dc, 8, 0);
        // The old pen goes back before the deletion. A pen deleted while selected would stay
        // counted until the DC let go of it.
        SelectObject(canvas.dc, previousPen);
        DeleteObject(pen);
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ previousBrush = SelectObject(canvas.dc, brush);
        RECT r = {1, 1, 3, 3};
        // FillRect paints with the brush it is given, whatever the DC holds. The selection around
        // it is there to be counted, not to affect the fill.
        FillRect(canvas.dc, &r, brush);
        SelectObject(canvas.dc, previousBrush);
        DeleteObject(brush);
    }
    EXPECT_EQ(base, LiveGdiObjects());
}

// Pens and brushes are made and deleted by the hundred in a view refresh,
// and the allocator may give a deleted one's memory to the next. Each deleted handle,
// however recently it was used and however many were deleted with it, is
// refused by every call and counts no more, while the ones made after it
// work.
TEST(DeleteObject, ADeletedPenOrBrushIsRefusedEverywhere)
{
    DibCanvas canvas(4, 4);
    const DWORD base = LiveGdiObjects();
    std::vector<HBRUSH> brushes;
    std::vector<HPEN> pens;
    for (int i = 0; i < 20; ++i) {
        brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
        pens.push_back(CreatePen(PS_SOLID, 1, RGB(0, i, 0)));
    }
    // Twenty pens and twenty brushes, all alive at once.
    EXPECT_EQ(base + 40, LiveGdiObjects());
    const RECT r = {0, 0, 1, 1};
    for (int i = 0; i < 20; ++i) {
        // Filling right before the deletion makes the brush the last one used, so a result
        // remembered from this call would show up in the checks below.
        EXPECT_EQ(1, FillRect(canvas.dc, &r, brushes[i]));
        EXPECT_TRUE(DeleteObject(brushes[i]));
        EXPECT_TRUE(DeleteObject(pens[i]));
    }
    EXPECT_EQ(base, LiveGdiObjects());
    // No pen or brush may be created between the deletions and this loop. A new one could be given
    // the address of an old one, and the stale handle would then be valid again.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(0, FillRect(canvas.dc, &r, brushes[i]));
        EXPECT_EQ(0, FrameRect(canvas.dc, &r, brushes[i]));
        EXPECT_EQ(nullptr, SelectObject(canvas.dc, brushes[i]));
        EXPECT_EQ(nullptr, SelectObject(canvas.dc, pens[i]));
        EXPECT_FALSE(DeleteObject(brushes[i]));
        EXPECT_FALSE(DeleteObject(pens[i]));
    }
    // The refused calls must not lower the count a second time.
    EXPECT_EQ(base, LiveGdiObjects());

    // These two may land in memory that deleted ones had. The pixels read back show that they draw
    // in their own colours and not in those of earlier owners.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    EXPECT_EQ(base + 2, LiveGdiObjects());
    EXPECT_EQ(1, FillRect(canvas.dc, &r, red));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(canvas.dc, 0, 0));
    SelectObject(canvas.dc, green);
    // A line leaves out its end point, so going from (0, 1) to (2, 1) sets x = 0 and x = 1. Row 1
    // keeps it away from the red pixel at (0, 0).
    MoveToEx(canvas.dc, 0, 1, nullptr);
    LineTo(canvas.dc, 2, 1);
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(canvas.dc, 1, 1));
    // The pen must leave the DC for its deletion to lower the count at once. The red brush was
    // only passed to FillRect, so it needs no such step.
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(green));
    EXPECT_EQ(base, LiveGdiObjects());
}

// Deleting a pen or brush still selected succeeds, but it lives on (and
// counts) until the DC lets go of it; a selected bitmap is not deleted.
TEST(DeleteObject, WaitsForASelectedPenOrBrushToBeDeselected)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    // Covers the DC, the pen and the brush. If that is n + 3, the count stays there after both
    // deletions, falls to n + 2 when the pen is displaced, and to n when the DC goes and takes the
    // brush along.
    const DWORD withBoth = LiveGdiObjects();
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(withBoth, LiveGdiObjects());
    // The displaced handle is still returned although it was deleted earlier, and this same call
    // ends its life.
    EXPECT_EQ(static_cast<HGDIOBJ>(pen), SelectObject(dc, GetStockObject(BLACK_PEN)));
    EXPECT_EQ(withBoth - 1, LiveGdiObjects());
    // Deleting the DC lets go of the brush.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(withBoth - 3, LiveGdiObjects());
}

TEST(DeleteObject, RefusesABitmapStillSelected)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = NewDib(2, 2);
    HGDIOBJ initial = SelectObject(dc, dib);
    const DWORD before = LiveGdiObjects();
    // Unlike with a pen or brush, nothing is put off until later: the call fails, the bitmap stays
    // as it was, and the deletion has to be asked for again after deselecting.
    EXPECT_FALSE(DeleteObject(dib));
    EXPECT_EQ(before, LiveGdiObjects());
    SelectObject(dc, initial);
    EXPECT_TRUE(DeleteObject(dib));
    EXPECT_EQ(before - 1, LiveGdiObjects());
    DeleteDC(dc);
}

TEST(DeleteDC, LeavesItsSelectedObjectsAliveAndFree)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = NewDib(2, 2);
    HBRUSH brush = CreateSolidBrush(0);
    // The displaced objects are not kept, because nothing is put back: the DC is to be deleted
    // with both still selected.
    SelectObject(dc, dib);
    SelectObject(dc, brush);
    EXPECT_TRUE(DeleteDC(dc));
    // Both still exist and the bitmap may go into another DC.
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_NE(nullptr, SelectObject(other, dib));
    BITMAP description = {};
    EXPECT_EQ(int(sizeof(BITMAP)), GetObjectA(dib, sizeof(BITMAP), &description));
    // This DC also has to go before the bitmap is deleted, since it still holds it.
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteObject(dib));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(DeleteDC, RefusesDcsThatAreReleasedInstead)
{
    HDC screen = GetDC(nullptr);
    // A refused deletion must leave the DC valid, which is why ReleaseDC below still returns 1 for
    // it. Only the second release returns 0.
    EXPECT_FALSE(DeleteDC(screen));
    uint32_t pixel = 0;
    const RECT clip = {0, 0, 1, 1};
    HDC image = CoreCreateImageDC(&pixel, 1, 1, 4, &clip, 1);
    EXPECT_FALSE(DeleteDC(image));
    CoreReleaseImageDC(image);
    EXPECT_EQ(1, ReleaseDC(nullptr, screen));
    EXPECT_EQ(0, ReleaseDC(nullptr, screen));
    HDC memory = CreateCompatibleDC(nullptr);
    // The rule holds the other way round as well: a memory DC is not accepted by ReleaseDC and
    // remains there for DeleteDC.
    EXPECT_EQ(0, ReleaseDC(nullptr, memory));
    EXPECT_TRUE(DeleteDC(memory));
}

TEST(CreateCompatibleDC, AcceptsAScreenDcAndRefusesABadOne)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_NE(nullptr, memory);
    // The screen DC served only as a model for the memory DC, so it can be released while the
    // memory DC lives on.
    ReleaseDC(nullptr, screen);
    int notADc = 0;
    EXPECT_EQ(nullptr, CreateCompatibleDC(reinterpret_cast<HDC>(&notADc)));
    DeleteDC(memory);
}

TEST(CreatePen, RefusesStylesOtherThanSolid)
{
    const DWORD before = LiveGdiObjects();
    EXPECT_EQ(nullptr, CreatePen(1, 1, 0));  // dashed
    // A solid style does not help if the width is negative.
    EXPECT_EQ(nullptr, CreatePen(PS_SOLID, -1, 0));
    // A refused pen must not leave a counted object behind.
    EXPECT_EQ(before, LiveGdiObjects());
}

TEST(TextAttributes, SettersReturnThePreviousValue)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // Each setter is called twice: the first call returns the default of a new DC, the second the
    // value just set. The defaults are black text on a white, opaque background.
    EXPECT_EQ(RGB(0, 0, 0), SetTextColor(dc, RGB(1, 2, 3)));
    EXPECT_EQ(RGB(1, 2, 3), SetTextColor(dc, 0));
    EXPECT_EQ(RGB(255, 255, 255), SetBkColor(dc, RGB(4, 5, 6)));
    EXPECT_EQ(RGB(4, 5, 6), SetBkColor(dc, 0));
    EXPECT_EQ(OPAQUE, SetBkMode(dc, TRANSPARENT));
    EXPECT_EQ(TRANSPARENT, SetBkMode(dc, OPAQUE));
    // 7 is neither TRANSPARENT nor OPAQUE. The modes are 1 and 2, which leaves 0 free to mean
    // failure.
    EXPECT_EQ(0, SetBkMode(dc, 7));
    // The colour setters cannot use 0 for failure, because 0 is black and a valid previous colour.
    EXPECT_EQ(CLR_INVALID, SetTextColor(nullptr, 0));
    EXPECT_EQ(CLR_INVALID, SetBkColor(nullptr, 0));
    EXPECT_EQ(0, SetBkMode(nullptr, OPAQUE));
    DeleteDC(dc);
}

}  // namespace
