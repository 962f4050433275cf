#include "platform/core/BmpRunLength.h"

#include <gtest/gtest.h>

using namespace vorlet;

// Streams of 5 x 2 pictures (a few 4 x 2), as writers make them and as they
// may legally be made: every pixel a stream writes lands where it says,
// whatever it skips is index 0, and only a stream whose data stops short of
// both its end of bitmap and its last pixel is broken. Rows are listed in
// stream order.
TEST(BmpRunLength, ExpandsEveryLegalStreamAndRefusesOnlyABrokenOne) {
    struct Case {
        const char* what;
        bool fourBit;
        Bytes stream;
        Bytes indices;  // empty: broken
        int width = 5;
    };
    const Case cases[] = {
        {"RLE8 runs and an absolute run", false, {5, 7, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 0, 1},
         {7, 7, 7, 7, 7, 1, 2, 3, 4, 5}},
        {"RLE8 encoded run padding the row past its end, as ImageMagick writes",
         false, {3, 1, 4, 2, 0, 0, 5, 3, 0, 0, 0, 1}, {1, 1, 1, 2, 2, 3, 3, 3, 3, 3}},
        {"RLE8 absolute run past the row's end: its rest is skipped, not read as codes",
         false, {0, 7, 1, 2, 3, 4, 5, 0, 1, 0, 0, 0, 5, 6, 0, 1}, {1, 2, 3, 4, 5, 6, 6, 6, 6, 6}},
        {"RLE8 delta", false, {1, 1, 0, 2, 2, 1, 2, 2, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 2, 2}},
        {"RLE8 early end of line", false, {2, 1, 0, 0, 5, 2, 0, 1}, {1, 1, 0, 0, 0, 2, 2, 2, 2, 2}},
        {"RLE8 early end of bitmap", false, {5, 1, 0, 0, 2, 2, 0, 1}, {1, 1, 1, 1, 1, 2, 2, 0, 0, 0}},
        {"RLE8 delta past the last row", false, {5, 1, 0, 2, 0, 9, 4, 4}, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"RLE8 odd absolute run of 3, padded", false, {0, 3, 1, 2, 3, 0, 2, 4, 0, 0, 5, 5, 0, 1},
         {1, 2, 3, 4, 4, 5, 5, 5, 5, 5}},
        {"RLE8 whole without an end of bitmap", false, {5, 1, 0, 0, 5, 2}, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
        {"RLE8 data ending after a row", false, {5, 1, 0, 0}, {}},
        {"RLE8 data ending inside a row", false, {5, 1, 0, 0, 3, 2}, {}},
        {"RLE8 data ending inside an absolute run", false, {5, 1, 0, 0, 0, 5, 1, 2}, {}},
        {"RLE8 data ending inside a delta", false, {5, 1, 0, 2, 1}, {}},
        {"RLE8 no data", false, {}, {}},
        {"RLE8 one lone byte", false, {5}, {}},
        {"RLE4 runs take turns between their two indices", true, {5, 0x12, 0, 0, 4, 0x30, 1, 0x44, 0, 1}, {1, 2, 1, 2, 1, 3, 0, 3, 0, 4}},
        {"RLE4 odd absolute run of 3, not padded", true, {0, 3, 0x12, 0x30, 2, 0x44, 0, 0, 0, 1},
         {1, 2, 3, 4, 4, 0, 0, 0, 0, 0}},
        {"RLE4 odd absolute run of 5, padded", true, {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 5, 0x66, 0, 1},
         {1, 2, 3, 4, 5, 6, 6, 6, 6, 6}},
        {"RLE4 run past the row's end", true, {7, 0x12, 0, 0, 5, 0x33}, {1, 2, 1, 2, 1, 3, 3, 3, 3, 3}},
        {"RLE4 absolute run past the row's end", true, {0, 7, 0x12, 0x34, 0x56, 0x70, 0, 0, 5, 0x88},
         {1, 2, 3, 4, 5, 8, 8, 8, 8, 8}},
        {"RLE4 data ending inside a row", true, {5, 0x12, 0, 0, 2, 0x33}, {}},
        // The rest of an absolute run past its row's end is skipped, so bytes
        // there that would read as codes (a run past the row, an end of
        // bitmap) change nothing.
        {"RLE8 absolute run past the row's end, its rest codes that would end the bitmap", false,
         {0, 8, 1, 2, 3, 4, 5, 9, 0, 1, 0, 0, 5, 6, 0, 1}, {1, 2, 3, 4, 5, 6, 6, 6, 6, 6}},
        {"RLE4 absolute run past the row's end, its rest codes that would end the bitmap", true,
         {0, 9, 0x12, 0x34, 0x50, 0x01, 0, 0, 0, 0, 5, 0x66, 0, 1}, {1, 2, 3, 4, 5, 6, 6, 6, 6, 6}},
        // Data that ends inside an absolute run but after the last pixel of
        // the picture leaves no pixel without data.
        {"RLE8 absolute run whose data ends past the last pixel", false,
         {4, 1, 0, 0, 0, 6, 2, 2, 2, 2, 9}, {1, 1, 1, 1, 2, 2, 2, 2}, 4},
        {"RLE4 absolute run whose data ends past the last pixel", true,
         {4, 0x11, 0, 0, 0, 7, 0x22, 0x22}, {1, 1, 1, 1, 2, 2, 2, 2}, 4},
        {"RLE8 absolute run whose data ends before the last pixel", false,
         {4, 1, 0, 0, 0, 6, 2, 2, 2}, {}, 4},
        {"RLE4 absolute run whose data ends before the last pixel", true,
         {4, 0x11, 0, 0, 0, 7, 0x22}, {}, 4},
        {"RLE8 absolute run whose data ends past its row's end, a row still to come", false,
         {0, 7, 1, 2, 3, 4, 5}, {}},
    };
    for (const Case& c : cases) {
        Bytes indices;
        const bool expanded = expandRunLength(c.stream.data(), c.stream.size(), c.width, 2, c.fourBit, indices);
        EXPECT_EQ(expanded, !c.indices.empty()) << c.what;
        if (expanded) {
            EXPECT_EQ(indices, c.indices) << c.what;
        }
    }
}
