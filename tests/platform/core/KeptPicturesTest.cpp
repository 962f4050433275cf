#include "platform/core/IndexedPicture.h"

#include <gtest/gtest.h>

using namespace vorlet;

// One picture for each selected entry, each empty and with its room from the
// start, so the first pass never grows one.
TEST(KeptPictures, EachEntryHasAPictureOfItsOwnWithItsRoomFromTheStart) {
    KeptPictures kept(3, 64);
    ASSERT_EQ(kept.size(), 3u);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        EXPECT_TRUE(kept[k].empty()) << k;
        EXPECT_GE(kept[k].indices.capacity(), 64u) << k;
    }
    EXPECT_NE(&kept[0], &kept[1]);
    EXPECT_NE(&kept[1], &kept[2]);
}
