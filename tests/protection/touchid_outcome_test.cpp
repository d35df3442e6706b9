// The answer of a fingerprint request at launch, through the reader's double: each answer acts on the
// lock it was started for.
#include "lock_window_fixture.h"

#include "platform/Biometrics.h"
#include "platform/DesktopServices.h"
#include "mock/FakeDesktop.h"
#include "protection/LockFingerprintRequest.h"
#include "protection/PhotoTimer.h"
#include "protection/ProtectionProperties.h"
#include "core/Settings.h"

namespace {

using Error = platform::BiometricContext::Error;

class TouchIDOutcome : public LockWindowTest {
protected:
    void SetUp() override {
        LockWindowTest::SetUp();
        auto biometrics = std::make_unique<platform::fake::FakeBiometrics>();
        biometrics_ = biometrics.get();
        platform::Services::setBiometrics(std::move(biometrics));
        auto record = std::make_shared<platform::fake::DesktopRecord>();
        platform::Services::setCamera(
            std::make_unique<platform::fake::FakeCamera>(record, platform::Camera::Authorized));
        // The fixture's reset let the start-up's photo objects go.
        ProtectionProperties::startPhoto();
    }

    void TearDown() override {
        (void)QTest::qWaitFor([] { return !ProtectionProperties::photoTimer->isRunning(); }, 5000);
        LockWindowTest::TearDown();
    }

    // Starts the request of `lock` as the lock road does and returns the reader's side of it.
    platform::fake::FakeBiometricContext* request(const LockRecord& lock) {
        ProtectionProperties::lc = std::make_shared<LockFingerprintRequest>();
        ProtectionProperties::lc->lock = lock;
        GlobalProperties::currentblockedApp = lock.name;
        ProtectionProperties::lc->evaluatePolicy(platform::BiometricContext::kPolicyBiometrics, " unlock " + lock.name);
        return biometrics_->contexts.last();
    }

    platform::fake::FakeBiometrics* biometrics_ = nullptr;
};

} // namespace

TEST_F(TouchIDOutcome, EachAnswerActsOnTheLockOfItsRequest) {
    struct Case {
        const char* what;
        bool success;
        int code;
        QString description;
        bool photoOption;
        bool cameraAvailable;
        Signal signal;
        QString rowEnd;
    };
    const Case cases[] = {
        {"match", true, Error::NoError, {}, true, true, Signal::Continue, "\"Mail\" launched with valid Touch ID."},
        {"other finger, photo taken",
         false,
         Error::AuthenticationFailed,
         {},
         true,
         true,
         Signal::Kill,
         "\"Mail\" Touch ID failed. Photo evidence was taken."},
        {"other finger, no camera: no note",
         false,
         Error::AuthenticationFailed,
         {},
         true,
         false,
         Signal::Kill,
         "\"Mail\" Touch ID failed."},
        {"cancelled", false, Error::UserCancel, {}, false, true, Signal::Kill, "\"Mail\" Touch ID failed."},
        {"the fallback's text alone is no fallback", false, Error::UserCancel, "Error Domain=x Code=-3", false, true,
         Signal::Kill, "\"Mail\" Touch ID failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)QTest::qWaitFor([] { return !ProtectionProperties::photoTimer->isRunning(); }, 5000);
        const QSignalBlocker blocker(window1->PrefTakePhoto());
        Settings::shared().setOption(Settings::Option::TakePhoto, c.photoOption);
        GlobalProperties::CameraAvailable = c.cameraAvailable;
        window1->cocoaListbox()->DeleteAllRows();
        GlobalProperties::unlockedApplications.clear();
        signals_->clear();

        platform::fake::FakeBiometricContext* reader = request({QStringLiteral("Mail"), 4100, QString()});
        // Other launches and terminations move the shared state on while the request is pending.
        GlobalProperties::CurrentappID = 4200;
        GlobalProperties::currentblockedApp = QStringLiteral("Safari");
        reader->answer(c.success, c.code, c.description);

        EXPECT_EQ(signals_->calls(), (QList<Call>{{4100, c.signal}}));
        ASSERT_EQ(logRows().size(), 1);
        EXPECT_TRUE(logRows().first().endsWith(c.rowEnd)) << logRows().first().toStdString();
        EXPECT_EQ(GlobalProperties::unlockedApplications.contains(QStringLiteral("Mail")), c.success);
        EXPECT_EQ(GlobalProperties::currentblockedApp, QStringLiteral("Safari"));
        EXPECT_EQ(ProtectionProperties::lc, nullptr);
        EXPECT_EQ(ProtectionProperties::photoTimer->isRunning(), c.rowEnd.endsWith(QStringLiteral("taken.")));
    }
}

TEST_F(TouchIDOutcome, FallbackAsksForThePasswordOfTheSameLock) {
    platform::fake::FakeBiometricContext* reader = request({QStringLiteral("Mail"), 4100, QString()});
    std::optional<LockRecord> asked;
    QTimer::singleShot(0, lockWindow, [&] {
        (void)QTest::qWaitFor([&] { return lockWindow->isVisible(); }, 5000);
        asked = lockWindow->lock();
        type(kMasterPassword);
        press(Qt::Key_Return);
    });
    reader->answer(false, Error::UserFallback, QStringLiteral("Fallback chosen"));

    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->pid, 4100);
    EXPECT_FALSE(lockWindow->isVisible());
    EXPECT_EQ(signals_->calls(), (QList<Call>{{4100, Signal::Continue}}));
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_TRUE(logRows().first().endsWith(QStringLiteral("\"Mail\" launched with valid password.")));
    EXPECT_EQ(ProtectionProperties::lc, nullptr);
}

TEST_F(TouchIDOutcome, AnInvalidatedRequestIsNeverAnsweredAndANewOneLeavesTheOldAlone) {
    platform::fake::FakeBiometricContext* first = request({QStringLiteral("Mail"), 4100, QString()});
    const std::weak_ptr<LockFingerprintRequest> firstContext = ProtectionProperties::lc;
    platform::fake::FakeBiometricContext* second = request({QStringLiteral("Safari"), 4200, QString()});
    EXPECT_FALSE(first->invalidated);
    ASSERT_FALSE(firstContext.expired()); // alive until its answer, though lc has moved on

    first->answer(true);
    EXPECT_EQ(signals_->calls(), (QList<Call>{{4100, Signal::Continue}}));
    EXPECT_NE(ProtectionProperties::lc, nullptr); // the other request is still pending
    (void)QTest::qWaitFor([&] { return firstContext.expired(); }, 2000);
    EXPECT_TRUE(firstContext.expired());

    ProtectionProperties::lc->invalidate();
    EXPECT_TRUE(second->invalidated);
}
