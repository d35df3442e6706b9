#include "platform/linux/DesktopIcons.h"

#include "support/TempHome.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QString writePicture(const QString& path, QColor colour) {
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

void writeText(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

bool providerHasIconFor(const QString& path) {
    return !QFileIconProvider().icon(QFileInfo(path)).pixmap(QSize(32, 32)).isNull();
}

} // namespace

// Icon keys of other groups and localised ones come first in the file and must not be taken.
TEST(DesktopIcons, LoadsTheEntrysOwnPicture) {
    TempHome home;
    const QString decoy = writePicture(home.path() + "/decoy.png", Qt::blue);
    const QString picture = writePicture(home.path() + "/app icon.png", Qt::red);
    const QString entry = home.path() + "/app.desktop";
    writeText(entry, "# Icon=" + decoy.toUtf8() +
                         "\n"
                         "[Desktop Action new]\nIcon=" +
                         decoy.toUtf8() +
                         "\n"
                         "[Desktop Entry]\nType=Application\nName=App\nIcon[de]=" +
                         decoy.toUtf8() + "\nIcon = " + picture.toUtf8().replace(' ', "\\s") + "\nExec=app\n");

    const QPixmap pixmap = DesktopIcons().iconFor(entry, 16);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_LE(pixmap.width(), 16);
    EXPECT_LE(pixmap.height(), 16);
    EXPECT_EQ(pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2), QColor(Qt::red));
}

// Without a usable Icon= the file's own type decides; the offscreen platform may have no icon theme, so
// the expectation only holds where the file icon provider has a picture.
TEST(DesktopIcons, FallsBackToTheFileTypeIcon) {
    TempHome home;
    const QString text = home.path() + "/notes.txt";
    writeText(text, "some notes\n");
    const QString brokenEntry = home.path() + "/broken.desktop";
    writeText(brokenEntry,
              "[Desktop Entry]\nType=Application\nName=Broken\nIcon=" + home.path().toUtf8() + "/missing.png\n");

    for (const QString& path : {text, brokenEntry}) {
        SCOPED_TRACE(path.toStdString());
        if (!providerHasIconFor(path)) {
            GTEST_SKIP() << "no file icons on this platform";
        }
        const QPixmap pixmap = DesktopIcons().iconFor(path, 24);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_LE(pixmap.width(), 24);
        EXPECT_LE(pixmap.height(), 24);
    }
    EXPECT_TRUE(DesktopIcons().iconFor(home.path() + "/absent.txt", 24).isNull());
}
