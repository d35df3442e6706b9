#include "widgets/effects/WindowStyle.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace WindowStyle;

namespace {

QByteArray bytes(std::initializer_list<unsigned char> values) {
    QByteArray result;
    for (const unsigned char value : values) {
        result.append(char(value));
    }
    return result;
}

} // namespace

TEST(InterfaceKit, ClassicRectanglesTruncateTowardZero) {
    EXPECT_EQ(ToClassicRect(IKMakeRect(1.9, -1.9, 10.5, 0.4)), QRect(1, -1, 10, 0));
    EXPECT_EQ(ToClassicSize(IKMakeSize(544.99, -0.5)), QSize(544, 0));
}

TEST(InterfaceKit, ByteImagesKeepFieldOrderInBothByteOrders) {
    const Rect64 rect = IKMakeRect(1, 2, 3, 4);
    const QByteArray little = rect.StringValue(true);
    const QByteArray big = rect.StringValue(false);
    ASSERT_EQ(little.size(), 32);
    ASSERT_EQ(big.size(), 32);
    EXPECT_EQ(little.left(8), bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));    // 1.0
    EXPECT_EQ(little.mid(24, 8), bytes({0, 0, 0, 0, 0, 0, 0x10, 0x40})); // 4.0
    EXPECT_EQ(big.left(8), bytes({0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(big.mid(8, 8), bytes({0x40, 0, 0, 0, 0, 0, 0, 0})); // 2.0
    EXPECT_EQ(IKMakeSize(3, 4).StringValue(true), little.mid(16));

    Rect64 copy;
    ASSERT_TRUE(copy.setStringValue(big, false));
    EXPECT_EQ(copy.StringValue(true), little);
    Size64 size;
    ASSERT_TRUE(size.setStringValue(IKMakeSize(5.5, -6).StringValue(false), false));
    EXPECT_EQ(size.width, 5.5);
    EXPECT_EQ(size.height, -6);

    EXPECT_FALSE(copy.setStringValue(little.left(16), true));
    EXPECT_FALSE(size.setStringValue(little, true));
    EXPECT_EQ(copy.StringValue(true), little);
}

TEST(InterfaceKit, EndianSwapReversesEachFieldAndTwiceRestores) {
    Rect64 rect = IKMakeRect(1, 2, 3, 4);
    rect.EndianSwap();
    EXPECT_EQ(rect.StringValue(true), IKMakeRect(1, 2, 3, 4).StringValue(false));
    rect.EndianSwap();
    EXPECT_EQ(rect.StringValue(true), IKMakeRect(1, 2, 3, 4).StringValue(true));

    Point64 point{0.25, -8};
    point.EndianSwap();
    point.EndianSwap();
    EXPECT_EQ(point.x, 0.25);
    EXPECT_EQ(point.y, -8);
}

TEST(InterfaceKit, StyleMaskFollowsTheWindowFlagsAndKeepsTheOtherBits) {
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    const Qt::WindowFlags flags = window.windowFlags();
    const qint64 mask = styleMask(&window);
    EXPECT_EQ(mask, kStyleTitled | kStyleClosable | kStyleMiniaturizable | kStyleResizable);

    setStyleMask(&window, mask);
    EXPECT_EQ(window.windowFlags(), flags);

    // The start-up sequence's full-size content view: exactly bit 15 more, the flags untouched.
    setStyleMask(&window, styleMask(&window) + kStyleFullSizeContentView);
    EXPECT_EQ(styleMask(&window), mask | 0x8000);
    EXPECT_EQ(window.windowFlags(), flags);

    setStyleMask(&window, kStyleTitled | kStyleMiniaturizable | kStyleFullSizeContentView);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(styleMask(&window), kStyleTitled | kStyleMiniaturizable | kStyleFullSizeContentView);

    setStyleMask(&window, 0);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(styleMask(&window), 0);
}

TEST(InterfaceKit, TitleRequestsAreNotAnsweredAndChangeNothing) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sentrel!"));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(respondsToSelector(&window, QStringLiteral("setTitleVisibility:")));
    EXPECT_FALSE(respondsToSelector(nullptr, QStringLiteral("styleMask")));
    titleVisibility(&window, Hidden);
    titlebarAppearsTransparent(&window, true);
    EXPECT_EQ(window.windowFlags(), flags);
    EXPECT_EQ(window.windowTitle(), "Sentrel!");
}
