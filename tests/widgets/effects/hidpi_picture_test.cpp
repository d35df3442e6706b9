#include "widgets/effects/MaterialBackdrop.h"
#include "widgets/effects/TranslucentCanvas.h"
#include "widgets/effects/HiDpiPicture.h"
#include "widgets/effects/HiDpiDrawing.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QPixmap filled(QSize size, QColor colour) {
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// A picture whose normal-scale representation is red and whose double-scale one is blue, so a drawing
// shows which of the two was used.
HiDpiPicture redBluePicture() {
    return HiDpiPicture(filled(QSize(64, 32), Qt::red), filled(QSize(128, 64), Qt::blue));
}

QImage canvas(QSize size, double ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

QColor drawnColour(HiDpiPicture& picture, double ratio) {
    QImage image = canvas(QSize(64, 32), ratio);
    {
        QPainter g(&image);
        HiDpiDrawing::drawPicture(g, picture, 0, 0, 64, 32);
    }
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(HiDpiPicture, DrawsTheRepresentationThatMatchesTheDevicePixelRatio) {
    HiDpiPicture picture = redBluePicture();
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.width(), 64);
    EXPECT_EQ(picture.height(), 32);
    ASSERT_EQ(picture.sharedImage()->representations.size(), 2u);
    for (const QPixmap& rep : picture.sharedImage()->representations) {
        EXPECT_EQ(rep.deviceIndependentSize(), QSizeF(64, 32));
    }
    EXPECT_EQ(drawnColour(picture, 1.0), QColor(Qt::red));
    EXPECT_EQ(drawnColour(picture, 2.0), QColor(Qt::blue));
    // Without a double-scale representation the normal one serves every ratio.
    HiDpiPicture normalOnly(filled(QSize(64, 32), Qt::red), QPixmap());
    EXPECT_EQ(drawnColour(normalOnly, 2.0), QColor(Qt::red));
}

TEST(HiDpiPicture, CachedRenderingsAreKeyedByPixelSize) {
    HiDpiPicture picture = redBluePicture();
    EXPECT_TRUE(picture.getMatchingFrameworkRep(10, 10).isNull()); // mode 0 has no cache
    picture.setDrawingMode(1);

    QImage image = canvas(QSize(100, 50), 2.0);
    {
        QPainter g(&image);
        HiDpiDrawing::drawPicture(g, picture, 0, 0, 100, 50);
        HiDpiDrawing::drawPicture(g, picture, 0, 0, 100, 50);
    }
    EXPECT_EQ(picture.cachedSizes(), QStringList({"200x100"}));
    EXPECT_EQ(picture.getMatchingFrameworkRep(200, 100).toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(150, 50), QColor(Qt::blue));

    picture.setDrawingMode(1);
    EXPECT_TRUE(picture.cachedSizes().isEmpty());
}

TEST(HiDpiPicture, SizesAndAnInvalidPicture) {
    HiDpiPicture picture = redBluePicture();
    EXPECT_EQ(picture.pictureValue().size(), QSize(64, 32));
    picture.setSize(10.7f, 5.2f);
    EXPECT_EQ(picture.width(), 10);
    EXPECT_EQ(picture.height(), 5);
    EXPECT_NEAR(picture.sharedImage()->size.width(), 10.7, 1e-5);

    HiDpiPicture doubleOnly{QPixmap(), filled(QSize(128, 64), Qt::blue)};
    EXPECT_EQ(doubleOnly.width(), 64);

    HiDpiPicture invalid{QPixmap(), QPixmap()};
    EXPECT_FALSE(invalid.isValid());
    EXPECT_FALSE(invalid.isTemplate());
    EXPECT_EQ(invalid.name(), QString());
    EXPECT_EQ(invalid.cacheMode(), 0);
    EXPECT_TRUE(invalid.pictureValue().isNull());
    QImage image = canvas(QSize(10, 10), 1.0);
    QPainter g(&image);
    HiDpiDrawing::drawPicture(g, invalid, 0, 0, 10, 10); // draws nothing, and survives

    HiDpiPicture shared(picture.sharedImage());
    shared.setName(QStringLiteral("mask"));
    EXPECT_EQ(picture.name(), "mask");
    EXPECT_EQ(shared.width(), 10);
}

TEST(HiDpiPicture, TheBackdropMaskIsDrawnAtTheScreensResolution) {
    TranslucentCanvas view;
    view.resize(64, 32);
    view.Event_Open();
    // A mask whose two representations differ: opaque at double scale, empty at normal scale.
    view.setMaskImage(HiDpiPicture(filled(QSize(64, 32), Qt::transparent), filled(QSize(128, 64), Qt::black)));
    MaterialBackdrop* backdrop = view.backdrop();
    ASSERT_NE(backdrop, nullptr);
    ASSERT_TRUE(backdrop->maskImage().isValid());

    QImage sharp = canvas(QSize(64, 32), 2.0);
    backdrop->render(&sharp, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_GT(sharp.pixelColor(64, 32).alpha(), 0);
    QImage plain = canvas(QSize(64, 32), 1.0);
    backdrop->render(&plain, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(plain.pixelColor(32, 16).alpha(), 0);
}
