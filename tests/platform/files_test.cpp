#include "platform/Files.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class HiddenList : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = m_home.path() + "/items";
        ASSERT_TRUE(QDir().mkpath(m_folder + "/Sentrel"));
        QFile file(m_folder + "/plain.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    void writeList(const QByteArray& content) {
        QFile file(listPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray readList() const {
        QFile file(listPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString listPath() const { return m_folder + "/.hidden"; }

    TempHome m_home;
    QString m_folder;
};

} // namespace

TEST_F(HiddenList, AddsTheNameOnce) {
    EXPECT_FALSE(Files::isHidden(m_folder + "/Sentrel"));
    EXPECT_TRUE(Files::hide(m_folder + "/Sentrel"));
    EXPECT_TRUE(Files::hide(m_folder + "/Sentrel/")); // the same folder, written with a trailing slash
    EXPECT_EQ(readList(), "Sentrel\n");
    EXPECT_TRUE(Files::isHidden(m_folder + "/Sentrel"));
    EXPECT_FALSE(Files::isHidden(m_folder + "/plain.txt"));
}

// Names that merely contain ours, or that ours contains, are other entries.
TEST_F(HiddenList, KeepsExistingLinesInOrder) {
    writeList("zeta\nSentrel2\nSent");
    EXPECT_FALSE(Files::isHidden(m_folder + "/Sentrel"));
    EXPECT_TRUE(Files::hide(m_folder + "/Sentrel"));
    EXPECT_TRUE(Files::hide(m_folder + "/plain.txt"));
    EXPECT_EQ(readList(), "zeta\nSentrel2\nSent\nSentrel\nplain.txt\n");
}

TEST_F(HiddenList, RefusesMissingItem) {
    EXPECT_FALSE(Files::hide(m_folder + "/absent"));
    EXPECT_FALSE(QFile::exists(listPath()));
    EXPECT_FALSE(Files::isHidden(m_folder + "/absent"));
}

// The list is for every file manager to read, and for no one else to write, whatever the umask.
TEST_F(HiddenList, ListIsWrittenReadableByAllWritableByTheOwner) {
    const mode_t old = ::umask(0);
    const bool hidden = Files::hide(m_folder + "/Sentrel");
    ::umask(old);
    ASSERT_TRUE(hidden);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(listPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}
