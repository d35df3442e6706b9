#include "platform/linux/DesktopIcons.h"

#include "support/TempHome.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <tuple>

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

// A theme in `base`/icons: its index lists `folders` (all Fixed, of the size their name begins with); each
// icon is a picture of one colour in one folder.
void writeTheme(const QString& base, const QString& theme, const QStringList& folders,
                const QList<std::tuple<QString, QString, QColor>>& icons) {
    const QString root = base + "/icons/" + theme;
    QByteArray index = "[Icon Theme]\nName=" + theme.toUtf8() + "\nDirectories=" + folders.join(',').toUtf8() + "\n";
    for (const QString& folder : folders) {
        const QByteArray size = folder.section('x', 0, 0).toUtf8();
        index += "\n[" + folder.toUtf8() + "]\nSize=" + size + "\nType=Fixed\n";
        QDir().mkpath(root + '/' + folder);
    }
    QDir().mkpath(root);
    writeText(root + "/index.theme", index);
    for (const auto& [folder, name, colour] : icons) {
        const int size = folder.section('x', 0, 0).toInt();
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        image.save(root + '/' + folder + '/' + name + ".png", "PNG");
    }
}

QColor middleOf(const QPixmap& pixmap) {
    return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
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

// An entry's icon is looked up in the desktop's theme, then in the themes installed nearly everywhere (hicolor,
// then Adwaita with its legacy folders, where Konsole's utilities-terminal lies), then among the pictures of no
// theme, before the generic icon; a session without a desktop theme still shows them.
TEST(DesktopIcons, LooksInTheDesktopThemeThenHicolorThenAdwaitaThenThePixmaps) {
    TempHome home;
    const QString data = home.dataHome();
    const QString stem = "sentrel-" + QFileInfo(home.path()).fileName();
    const QString everywhere = stem + "-everywhere";
    const QString installed = stem + "-installed";
    const QString legacy = stem + "-terminal";
    const QString unthemed = stem + "-pixmap";
    writeTheme(data, "desktop-theme", {"48x48/apps"}, {{"48x48/apps", everywhere, Qt::white}});
    writeTheme(data, "hicolor", {"48x48/apps"},
               {{"48x48/apps", everywhere, Qt::green}, {"48x48/apps", installed, Qt::green}});
    writeTheme(data, "Adwaita", {"16x16/legacy", "48x48/legacy", "64x64/apps"},
               {{"48x48/legacy", everywhere, Qt::red},
                {"48x48/legacy", installed, Qt::red},
                {"16x16/legacy", legacy, Qt::blue},
                {"48x48/legacy", legacy, Qt::red}});
    QDir().mkpath(data + "/pixmaps");
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    picture.save(data + "/pixmaps/" + unthemed + ".png", "PNG");

    const auto entryFor = [&](const QString& icon) {
        const QString entry = home.path() + '/' + QString(icon).replace('.', '-') + ".desktop";
        writeText(entry, "[Desktop Entry]\nType=Application\nName=App\nExec=app\nIcon=" + icon.toUtf8() + "\n");
        return entry;
    };
    const QString themeBefore = QIcon::themeName();
    const QStringList pathsBefore = QIcon::themeSearchPaths();
    const auto restore = qScopeGuard([&] {
        QIcon::setThemeSearchPaths(pathsBefore);
        QIcon::setThemeName(themeBefore);
    });
    // A session without a desktop theme, and one with a theme of its own.
    QIcon::setThemeSearchPaths({data + "/icons"});
    QIcon::setThemeName(QString());
    EXPECT_EQ(middleOf(DesktopIcons().iconFor(entryFor(installed), 48)), QColor(Qt::green));
    const QPixmap terminal = DesktopIcons().iconFor(entryFor(legacy), 40);
    ASSERT_FALSE(terminal.isNull());
    EXPECT_EQ(middleOf(terminal), QColor(Qt::red)); // the nearest size
    EXPECT_EQ(middleOf(DesktopIcons().iconFor(entryFor(legacy), 16)), QColor(Qt::blue));
    EXPECT_EQ(middleOf(DesktopIcons().iconFor(entryFor(unthemed), 32)), QColor(Qt::yellow));
    EXPECT_EQ(middleOf(DesktopIcons().iconFor(entryFor(unthemed + ".png"), 32)), QColor(Qt::yellow));

    QIcon::setThemeName(QStringLiteral("desktop-theme"));
    EXPECT_EQ(middleOf(DesktopIcons().iconFor(entryFor(everywhere), 48)), QColor(Qt::white));
    EXPECT_EQ(middleOf(DesktopIcons().iconFor(entryFor(legacy), 48)), QColor(Qt::red));
}
