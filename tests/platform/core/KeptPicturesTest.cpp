#include "platform/core/IndexedPicture.h"

#include <gtest/gtest.h>

using namespace vorlet;

// Each pass finds the picture of every kept position, in list order, and
// nothing for a position in between or past the last; every picture has its
// room from the start.
TEST(KeptPictures, EachPassWalksThePicturesAlongTheList) {
    KeptPictures kept({2, 5, 9}, 64);
    IndexedPicture* first[10] = {};
    kept.startPass();
    for (int i = 0; i < 10; ++i) first[i] = kept.at(i);
    for (int i : {0, 1, 3, 4, 6, 7, 8}) EXPECT_EQ(first[i], nullptr) << i;
    for (int i : {2, 5, 9}) {
        ASSERT_NE(first[i], nullptr) << i;
        EXPECT_TRUE(first[i]->empty());
        EXPECT_GE(first[i]->indices.capacity(), 64u);
    }
    EXPECT_NE(first[2], first[5]);
    EXPECT_NE(first[5], first[9]);
    EXPECT_EQ(kept.at(12), nullptr);

    // A second pass asking only for some of them gets the same pictures.
    kept.startPass();
    EXPECT_EQ(kept.at(5), first[5]);
    EXPECT_EQ(kept.at(9), first[9]);
    kept.startPass();
    EXPECT_EQ(kept.at(2), first[2]);
}
