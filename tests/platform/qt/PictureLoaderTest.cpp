#include "platform/qt/PictureLoader.h"

#include "platform/core/Surface.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace vorlet;

namespace {

// A 3 x 2 picture whose every pixel differs, so rows and channels show.
QImage sample() {
    QImage img(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) img.setPixel(x, y, qRgb(10 + x * 40, 20 + y * 100, 200 - x * 30));
    return img;
}

}  // namespace

TEST(PictureLoader, DecodesBmpIntoASurfaceAtItsOwnSize) {
    test::TempDir dir;
    const std::string path = dir.file("p.bmp");
    ASSERT_TRUE(sample().save(QString::fromStdString(path), "BMP"));

    PicturePtr picture = qt::LoadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->widthPixels(), 3);
    EXPECT_EQ(picture->heightPixels(), 2);

    Surface s(1, 1);
    s.setAutoSize(true);
    s.setPicture(picture);
    ASSERT_EQ(s.widthPixels(), 3);
    ASSERT_EQ(s.heightPixels(), 2);
    const QImage ref = sample();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const QRgb c = ref.pixel(x, y);
            EXPECT_EQ(s.Point(float(x), float(y)),
                      std::int32_t(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16)))
                << x << "," << y;
        }
}

TEST(PictureLoader, DecodesJpegAtItsOwnSize) {
    test::TempDir dir;
    const std::string path = dir.file("p.jpg");
    QImage img(17, 9, QImage::Format_RGB32);
    img.fill(qRgb(128, 64, 32));
    ASSERT_TRUE(img.save(QString::fromStdString(path), "JPEG", 95));
    PicturePtr picture = qt::LoadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->widthPixels(), 17);
    EXPECT_EQ(picture->heightPixels(), 9);
}

TEST(PictureLoader, RefusesWhatIsNotABmpOrJpegThatDecodes) {
    test::TempDir dir;
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(QString::fromStdString(dir.file("png.bmp")), "PNG"));
    ASSERT_TRUE(sample().save(QString::fromStdString(dir.file("whole.bmp")), "BMP"));
    Bytes whole;
    ASSERT_TRUE(readFileBytes(dir.file("whole.bmp"), whole));
    const Bytes cut(whole.begin(), whole.begin() + 30);  // the info header cut short
    ASSERT_TRUE(test::writeFile(dir.file("cut.bmp"), cut));
    ASSERT_TRUE(test::writeFile(dir.file("junk.bmp"), Bytes{'B', 'M', 1, 2, 3}));

    for (const char* name : {"missing.bmp", "png.bmp", "cut.bmp", "junk.bmp"})
        EXPECT_FALSE(qt::LoadPicture(dir.file(name))) << name;
}

// A FIFO named like a picture would make the decoder wait for ever for a writer.
TEST(PictureLoader, RefusesAFifoAtOnce) {
    test::TempDir dir;
    for (const char* name : {"pipe.bmp", "pipe.jpg"}) {
        const std::string fifo = dir.file(name);
        ASSERT_TRUE(test::makeFifo(fifo));
        bool loaded = true;
        EXPECT_TRUE(test::returnsWithoutAWriter(fifo, [&] { loaded = bool(qt::LoadPicture(fifo)); }))
            << name;
        EXPECT_FALSE(loaded) << name;
    }
}

// A BMP whose pixel rows stop before the header's height is a corrupt file:
// the decoder would leave the missing rows as whatever memory held, so the
// picture is refused rather than shown with invented pixels.
TEST(PictureLoader, RefusesABmpWhosePixelRowsAreCutShort) {
    test::TempDir dir;
    ASSERT_TRUE(sample().save(QString::fromStdString(dir.file("whole.bmp")), "BMP"));
    Bytes whole;
    ASSERT_TRUE(readFileBytes(dir.file("whole.bmp"), whole));
    ASSERT_TRUE(qt::LoadPicture(dir.file("whole.bmp")));
    for (const std::size_t cutBy : {std::size_t(1), std::size_t(12)}) {
        const Bytes cut(whole.begin(), whole.end() - std::ptrdiff_t(cutBy));
        ASSERT_TRUE(test::writeFile(dir.file("rows.bmp"), cut));
        EXPECT_FALSE(qt::LoadPicture(dir.file("rows.bmp"))) << "cut by " << cutBy;
    }
    const std::string bad = test::corpusDir("bmp/b");
    if (!bad.empty()) {
        EXPECT_FALSE(qt::LoadPicture(bad + "/shortfile.bmp"));
    }
}
