#include "widgets/effects/MaterialBackdrop.h"
#include "widgets/effects/TranslucentCanvas.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

TEST(TranslucentCanvas, IsAvailable) {
    EXPECT_TRUE(TranslucentCanvas::available());
    EXPECT_TRUE(TranslucentCanvas::available());
}

TEST(TranslucentCanvas, ValuesSetBeforeOpeningReachTheBackdropWhenItOpens) {
    QWidget window;
    window.resize(600, 171);
    auto* view = new TranslucentCanvas(&window);
    view->setGeometry(49, 49, 544, 102);
    QSignalSpy opened(view, &TranslucentCanvas::Open);
    view->setMaterial(2);
    view->setState(1);
    view->setBlending(1);
    EXPECT_EQ(view->backdrop(), nullptr);
    EXPECT_EQ(view->blending(), 0);

    view->Event_Open();
    view->Event_Open();
    MaterialBackdrop* backdrop = view->backdrop();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(backdrop->material(), 2);
    EXPECT_EQ(backdrop->state(), 1);
    EXPECT_EQ(view->blending(), 1);
    EXPECT_TRUE(view->Transparent());
    EXPECT_TRUE(view->EraseBackground());
    EXPECT_EQ(backdrop->geometry(), QRect(0, 0, 544, 102));
    // Dark and see-through, as the lock window's band is.
    EXPECT_LT(backdrop->tint().alpha(), 255);
    EXPECT_LT(backdrop->tint().lightness(), 64);

    window.show(); // a hidden widget learns of its new size only when it is shown
    view->resize(300, 40);
    EXPECT_EQ(backdrop->geometry(), QRect(0, 0, 300, 40));

    view->setBlending(0);
    EXPECT_EQ(view->blending(), 0);
    EXPECT_FALSE(view->Transparent());
    EXPECT_EQ(backdrop->tint().alpha(), 255);
}

TEST(TranslucentCanvas, OpensWhenShownIfItsOwnerDidNot) {
    QWidget window;
    auto* view = new TranslucentCanvas(&window);
    window.show();
    EXPECT_NE(view->backdrop(), nullptr);
}

TEST(TranslucentCanvas, FillWindowCoversTheWindowAndFollowsIt) {
    QWidget window;
    window.resize(400, 300);
    auto* view = new TranslucentCanvas(&window);
    view->setGeometry(10, 10, 20, 20);
    view->setVisible(false);
    view->fillWindow();
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 300));
    EXPECT_FALSE(view->isHidden());
    window.show();
    window.resize(500, 350);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 500, 350));
}
