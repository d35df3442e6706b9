// The intruder photo through the camera's double: the start rule, the log note, the capture's steps and
// the file it writes.
#include "lock_window_fixture.h"

#include "platform/DesktopServices.h"
#include "mock/FakeDesktop.h"
#include "protection/PhotoCaptureSession.h"
#include "protection/IntruderPhoto.h"
#include "protection/ProtectionProperties.h"
#include "protection/PhotoTimer.h"
#include "core/Settings.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>

namespace {

const QString kApp = QStringLiteral("Mail");

QByteArray jpegOf(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

class IntruderPhoto : public LockWindowTest {
protected:
    void SetUp() override {
        LockWindowTest::SetUp();
        auto record = std::make_shared<platform::fake::DesktopRecord>();
        auto camera = std::make_unique<platform::fake::FakeCamera>(record, platform::Camera::Authorized);
        camera_ = camera.get();
        platform::Services::setCamera(std::move(camera));
        // The fixture's reset let the start-up's photo objects go.
        ProtectionProperties::startPhoto();
        QDir().mkpath(protection::stillsFolder());
        const QSignalBlocker blocker(window1->PrefTakePhoto());
        Settings::shared().setOption(Settings::Option::TakePhoto, true);
        GlobalProperties::CameraAvailable = true;
    }

    void TearDown() override {
        (void)QTest::qWaitFor([this] { return !thread()->isRunning(); }, 5000);
        LockWindowTest::TearDown();
    }

    PhotoTimer* thread() const { return ProtectionProperties::photoTimer.get(); }

    // A wrong password typed for kApp's lock, as the lock window takes it.
    void wrongPassword() {
        runWhileShown({kApp, 4242, QString()}, [&] {
            type(QStringLiteral("wrong"));
            press(Qt::Key_Return);
        });
    }

    bool captureRequested() {
        return QTest::qWaitFor([this] { return !thread()->isRunning(); }, 5000);
    }

    QStringList photos() const {
        return QDir(protection::stillsFolder()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    }

    platform::fake::FakeCamera* camera_ = nullptr;
};

} // namespace

TEST(IntruderPhotoName, DateTimeAndNameWithColonsAndSlashesReplaced) {
    const QDateTime stamp(QDate(2026, 3, 9), QTime(9, 41));
    const QString name = protection::photoName(QStringLiteral("Mail/Beta:2"), stamp);
    const QLocale locale = QLocale::system();
    QString dayAndTime = locale.toString(stamp.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                         locale.toString(stamp.time(), QLocale::ShortFormat);
    dayAndTime.replace(QLatin1Char(':'), QLatin1Char('.')).replace(QLatin1Char('/'), QLatin1Char('_'));
    EXPECT_EQ(name, dayAndTime + QStringLiteral(" Mail_Beta.2.jpg"));
    EXPECT_TRUE(name.contains(QStringLiteral("9.41"))) << name.toStdString();
    EXPECT_FALSE(name.contains(QLatin1Char(':')) || name.contains(QLatin1Char('/')));
}

TEST_F(IntruderPhoto, WrongPasswordTakesOnePhotoNamedAfterTheAttempt) {
    QElapsedTimer clock;
    clock.start();
    wrongPassword();
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_TRUE(logRows().first().endsWith(QStringLiteral(" Photo evidence was taken.")));
    const QString expectedName = GlobalProperties::photoFileName;
    EXPECT_TRUE(expectedName.endsWith(QStringLiteral(" Mail.jpg")));

    ASSERT_TRUE(QTest::qWaitFor([this] { return !camera_->captures.isEmpty(); }, 5000));
    platform::fake::FakeCameraCapture* capture = camera_->captures.first();
    ASSERT_TRUE(captureRequested());
    EXPECT_TRUE(capture->running);
    EXPECT_EQ(capture->stillRequests, 1);
    // The camera was given its 50 ticks to start before the still was asked for.
    EXPECT_GE(clock.elapsed(), 50 * 1000 / 60);

    capture->deliver(jpegOf(QSize(320, 240)));
    ASSERT_EQ(photos(), QStringList{expectedName});
    EXPECT_FALSE(capture->running);
    const QFileInfo file(QDir(protection::stillsFolder()).filePath(expectedName));
    constexpr QFileDevice::Permissions kOthers(0x00FF); // group and others
    constexpr QFileDevice::Permissions kOwner(0xF000);
    EXPECT_EQ(file.permissions() & (kOthers | kOwner), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QFileInfo(protection::stillsFolder()).permissions() & kOthers, QFileDevice::Permissions());
    EXPECT_FALSE(QImage(file.filePath()).isNull());
}

TEST_F(IntruderPhoto, SecondAttemptWhileThePhotoIsTakenGetsNoPhotoAndNoNote) {
    wrongPassword();
    wrongPassword();
    ASSERT_EQ(logRows().size(), 2);
    EXPECT_TRUE(logRows().at(0).endsWith(QStringLiteral("Photo evidence was taken.")));
    EXPECT_FALSE(logRows().at(1).contains(QStringLiteral("Photo evidence")));
    EXPECT_EQ(camera_->captures.size(), 1);
}

TEST_F(IntruderPhoto, NoPhotoAndNoNoteWhenTheCameraCannotBeUsed) {
    struct Case {
        const char* what;
        bool option;
        bool cameraAvailable;
    };
    for (const Case& c : {Case{"option off", false, true}, Case{"camera not available", true, false}}) {
        SCOPED_TRACE(c.what);
        const QSignalBlocker blocker(window1->PrefTakePhoto());
        Settings::shared().setOption(Settings::Option::TakePhoto, c.option);
        GlobalProperties::CameraAvailable = c.cameraAvailable;
        window1->cocoaListbox()->DeleteAllRows();
        wrongPassword();
        ASSERT_EQ(logRows().size(), 1);
        EXPECT_FALSE(logRows().first().contains(QStringLiteral("Photo evidence")));
        EXPECT_FALSE(thread()->isRunning());
        EXPECT_TRUE(camera_->captures.isEmpty());
    }
}

TEST_F(IntruderPhoto, NoStillIsAskedForWithoutVideoAndTheCameraGoesOff) {
    camera_->capturesHaveVideo = false;
    wrongPassword();
    ASSERT_TRUE(captureRequested());
    ASSERT_EQ(camera_->captures.size(), 1);
    EXPECT_EQ(camera_->captures.first()->stillRequests, 0);
    EXPECT_FALSE(camera_->captures.first()->running);
}

TEST_F(IntruderPhoto, NoDeviceEndsTheThreadWithoutStartingAnything) {
    camera_->capturesOpen = false;
    wrongPassword();
    ASSERT_TRUE(captureRequested());
    ASSERT_EQ(camera_->captures.size(), 1);
    EXPECT_FALSE(camera_->captures.first()->running);
    EXPECT_TRUE(photos().isEmpty());
}

TEST_F(IntruderPhoto, EachCaptureKeepsItsNameAndDataThatIsNoPictureWritesNothing) {
    wrongPassword();
    ASSERT_TRUE(captureRequested());
    const QString firstName = GlobalProperties::photoFileName;
    QPointer<platform::fake::FakeCameraCapture> first = camera_->captures.at(0);
    // Another refused attempt starts its capture before the first still has come.
    protection::takePhoto(QStringLiteral("Safari"), QDateTime::currentDateTime());
    ASSERT_TRUE(captureRequested());
    ASSERT_EQ(camera_->captures.size(), 2);
    QPointer<platform::fake::FakeCameraCapture> second = camera_->captures.at(1);

    second->deliver(QByteArray("not a picture"));
    EXPECT_TRUE(photos().isEmpty());
    EXPECT_TRUE(second->running); // left for the time-out
    ASSERT_TRUE(first);
    first->deliver(jpegOf(QSize(320, 240)));
    EXPECT_EQ(photos(), QStringList{firstName});
}

TEST_F(IntruderPhoto, PhotosOfTheSameMinuteAndApplicationKeepEachOther) {
    const QImage image = QImage::fromData(jpegOf(QSize(320, 240)));
    const QString name = protection::photoName(kApp, QDateTime(QDate(2026, 1, 2), QTime(10, 5)));
    const QString first = protection::savePhoto(image, name);
    const QString second = protection::savePhoto(image, name);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(QFileInfo(first).fileName(), name);
    EXPECT_EQ(QFileInfo(second).fileName(), name.chopped(4) + QStringLiteral(" 2.jpg"));
    EXPECT_EQ(photos().size(), 2);
}
