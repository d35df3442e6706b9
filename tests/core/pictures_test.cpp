#include "core/Pictures.h"

#include "support/TempHome.h"

#include <QImage>
#include <QTemporaryDir>

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

TEST(Pictures, EveryBundledPictureLoadsAndIsKept) {
    for (auto accessor : {&editicon16w, &editicon16, &lockStatus, &dociconsmall, &doccheckiconsmall, &calendar16}) {
        const QPixmap first = accessor();
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(accessor().cacheKey(), first.cacheKey());
    }
}

TEST(Pictures, MissingPictureIsLookedForAgainAndFoundOneIsOpenedOnce) {
    int opened = 0;
    bool present = false;
    PictureCache cache(QStringLiteral("doc-icon-small.png"), [&](const QString&) {
        ++opened;
        return present ? QPixmap(4, 4) : QPixmap();
    });
    EXPECT_TRUE(cache.get().isNull());
    EXPECT_TRUE(cache.get().isNull());
    EXPECT_EQ(opened, 2);
    present = true;
    const QPixmap found = cache.get();
    EXPECT_FALSE(found.isNull());
    EXPECT_EQ(cache.get().cacheKey(), found.cacheKey());
    EXPECT_EQ(opened, 3);
}

TEST(Pictures, TemplateIsReadOnceByteForByte) {
    QTemporaryDir dir;
    const QByteArray bytes("\x00\xff\xfe<svg>\r\n\x00", 12);
    QFile file(dir.filePath("SecurityKeyTemplate.svg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    int reads = 0;
    TemplateCache cache(QStringLiteral("SecurityKeyTemplate.svg"), [&](const QString& name) {
        ++reads;
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt;
    });
    EXPECT_EQ(cache.get(), bytes);
    QFile::remove(file.fileName());
    EXPECT_EQ(cache.get(), bytes);
    EXPECT_EQ(reads, 1);
}

TEST(Pictures, MissingTemplateIsLookedForOnlyOnce) {
    int reads = 0;
    TemplateCache cache(QStringLiteral("TB_annotNoteTemplate.svg"), [&](const QString&) {
        ++reads;
        return std::optional<QByteArray>();
    });
    EXPECT_TRUE(cache.get().isEmpty());
    EXPECT_TRUE(cache.get().isEmpty());
    EXPECT_EQ(reads, 1);
}

TEST(Pictures, InstalledTemplatesAreFound) {
    EXPECT_TRUE(SecurityKeyTemplate().startsWith("<svg"));
    EXPECT_TRUE(TB_annotNoteTemplate().startsWith("<svg"));
}

TEST(Pictures, ThumbnailOfAnImageFitsTheSize) {
    TempHome home;
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = home.path() + "/photo.png";
    ASSERT_TRUE(image.save(path));
    const QPixmap thumbnail = core::getThumbnail(QFileInfo(path), 96);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_LE(thumbnail.width(), 96);
    EXPECT_LE(thumbnail.height(), 96);
    EXPECT_EQ(thumbnail.width(), 96);
}

// The lock window shows the icon of the program it holds. Opening that program's file to find its icon
// looks like its start to the launch watcher, which then spins for nothing and holds the next launch late.
TEST(Pictures, ThumbnailOfAProgramNeverOpensItsFile) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("editor"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x7f"
               "ELF not really a program");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(program).constData(), IN_OPEN), 0);
    core::getThumbnail(QFileInfo(program), 256);
    alignas(inotify_event) char events[4096];
    EXPECT_LE(::read(watch, events, sizeof events), 0) << "the program's file was opened";
    ::close(watch);
}
