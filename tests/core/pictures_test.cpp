#include "core/Pictures.h"

#include "support/TempHome.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    const QPixmap thumbnail = GlobalMethodes::getThumbnail(QFileInfo(path), 96);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_LE(thumbnail.width(), 96);
    EXPECT_LE(thumbnail.height(), 96);
    EXPECT_EQ(thumbnail.width(), 96);
}
