// What the user reads of a protected application: the name and icon of its desktop entry, found again
// among the installed entries after a restart, and "already protected" told before anything is launched.
#include "store_fixture.h"

#include "core/DataFile.h"
#include "core/Pictures.h"
#include "core/Translations.h"
#include "core/DataStore.h"
#include "core/MasterPassword.h"
#include "core/ProtectedList.h"
#include "core/Settings.h"
#include "platform/ApplicationProbe.h"
#include "mock/FakeApplicationProbe.h"
#include "support/InstalledEntries.h"
#include "app/SharedState.h"

#include <QLocale>

#include <algorithm>

namespace {

using App = DataFile::Application;

// The message boxes shown, in the order of their texts, with whether each shows its text as it stands.
QList<std::pair<QString, bool>> takePlainMessages() {
    QList<std::pair<QString, bool>> messages;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            messages.append({box->text(), box->textFormat() == Qt::PlainText});
            delete box;
        }
    }
    std::sort(messages.begin(), messages.end());
    return messages;
}

QColor centreColour(const QPixmap& pixmap) {
    return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

class ApplicationNames : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        home = qEnvironmentVariable("HOME");
        installed = std::make_unique<InstalledEntries>(home);
        auto fake = std::make_unique<platform::FakeApplicationProbe>();
        probe = fake.get();
        platform::setApplicationProbe(std::move(fake));
        ASSERT_TRUE(core::setMasterPassword(QStringLiteral("secret1")));

        const QByteArray bin = (home + "/bin/").toUtf8();
        red = installed->picture("red.png", Qt::red).toUtf8();
        blue = installed->picture("blue.png", Qt::blue).toUtf8();
        for (const char* name : {"editor", "viewer", "wrapper", "wrapped-bin", "plain", "gone"}) {
            installed->program(QLatin1String(name));
        }
        QFile(home + "/tool.py").open(QIODevice::WriteOnly);
        editorEntry = installed->entry(
            "editor.desktop", "Name=Fixture Editor\nName[de]=Fixture Bearbeiter\nExec=" + bin +
                                  "editor %U\nIcon=" + red +
                                  "\n\n[Desktop Action new]\nName=New Editor Window\nExec=" + bin + "editor --new\n");
        markupEntry =
            installed->entry("markup.desktop", "Name=<b>Bold</b> Viewer\nExec=env GDK_BACKEND=x11 " + bin + "viewer\n");
        wrappedEntry = installed->entry("wrapped.desktop",
                                        "Name=Wrapped\nExec=sh -c \"exec " + bin + "wrapper\"\nIcon=" + blue + "\n");
        toolEntry = installed->entry("tool.desktop", "Name=Tool\nExec=python3 " + home.toUtf8() + "/tool.py\n");
        // A program added as a plain file keeps its file name, though an entry runs it.
        installed->entry("plain.desktop", "Name=Plain Program\nExec=" + bin + "plain\nIcon=" + red + "\n");
    }

    void TearDown() override {
        platform::setApplicationProbe(nullptr);
        QLocale::setDefault(m_locale);
        installed.reset();
        StoreTest::TearDown();
    }

    QString bin(const char* name) const { return home + "/bin/" + QLatin1String(name); }

    // What a run before this one stored: the wrapped application under the program its wrapper started,
    // the editor under its German name, and an application whose entry has since been removed.
    QList<App> storedEarlier() const {
        return {{"editor", bin("editor"), "Fixture Bearbeiter"},
                {"viewer", bin("viewer"), "<b>Bold</b> Viewer"},
                {"wrapped-bin", bin("wrapped-bin"), "Wrapped"},
                {"tool.py", home + "/tool.py", "Tool"},
                {"plain", bin("plain"), "plain"},
                {"gone", bin("gone"), "Gone App"}};
    }

    // A start of the program on the data file as it is now, or as `applications` make it.
    void restart(const std::optional<QList<App>>& applications = std::nullopt) {
        if (applications) {
            writeFile(DataFile::path(), DataFile::format(*applications, Settings::shared().passwordVerifier()));
        }
        const QString verifier = Settings::shared().passwordVerifier();
        SharedState::resetAll();
        list()->DeleteAllRows();
        ASSERT_TRUE(core::Load_Data());
        ASSERT_EQ(Settings::shared().passwordVerifier(), verifier);
    }

    ScrollingListbox* list() const { return window->ListboxBlockedApps(); }

    QStringList column(int column) const {
        QStringList cells;
        for (int row = 0; row < list()->ListCount(); ++row) {
            cells << list()->Cell(row, column);
        }
        return cells;
    }

    QStringList iconSources() const {
        QStringList tags;
        for (int row = 0; row < list()->ListCount(); ++row) {
            tags << list()->RowTag(row).toString();
        }
        return tags;
    }

    QString home;
    std::unique_ptr<InstalledEntries> installed;
    platform::FakeApplicationProbe* probe = nullptr;
    QByteArray red;
    QByteArray blue;
    QString editorEntry;
    QString markupEntry;
    QString wrappedEntry;
    QString toolEntry;

private:
    QLocale m_locale;
};

} // namespace

TEST_F(ApplicationNames, RowsShowTheEntrysNameAndIconAfterARestart) {
    const struct {
        const char* locale;
        QString editor;
    } locales[] = {{"C", "Fixture Editor"}, {"de_DE", "Fixture Bearbeiter"}};
    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.locale);
        QLocale::setDefault(QLocale(QLatin1String(locale.locale)));
        restart(storedEarlier());
        EXPECT_EQ(column(1),
                  (QStringList{locale.editor, "<b>Bold</b> Viewer", "Wrapped", "Tool", "plain", "Gone App"}));
        EXPECT_EQ(column(2), (QStringList{bin("editor"), bin("viewer"), bin("wrapped-bin"), home + "/tool.py",
                                          bin("plain"), bin("gone")}));
        EXPECT_EQ(iconSources(),
                  (QStringList{editorEntry, markupEntry, wrappedEntry, toolEntry, bin("plain"), bin("gone")}));
        // What the file holds does not change with what is shown.
        EXPECT_EQ(ProtectedList::shared().processNames(),
                  (QStringList{"editor", "viewer", "wrapped-bin", "tool.py", "plain", "gone"}));
        EXPECT_EQ(ProtectedList::shared().displayNames().first(), "Fixture Bearbeiter");
    }
    EXPECT_EQ(centreColour(core::getThumbnail(QFileInfo(editorEntry), 48)), QColor(Qt::red));
    EXPECT_EQ(centreColour(core::getThumbnail(QFileInfo(wrappedEntry), 48)), QColor(Qt::blue));

    // The row draws its entry's icon.
    window->resize(812, 500);
    const QImage drawn = list()->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(34, 26), QColor(Qt::red));
}

// An item whose entry or program is protected already is refused with the usual message, and the probe,
// which may launch a wrapper to learn its program, is never asked.
TEST_F(ApplicationNames, AlreadyProtectedIsToldBeforeAnythingIsLaunched) {
    restart(storedEarlier());
    const QByteArray binPath = (home + "/bin/").toUtf8();
    const QString plainLink = home + "/plain-link";
    QFile::link(bin("plain"), plainLink);
    const QStringList items = {
        editorEntry,
        wrappedEntry, // found by its name only: its program is a shell
        installed->entry("editor.desktop", "Name=Editor\nExec=" + binPath + "editor\n", true), // shadowed copy
        installed->entry("editor-again.desktop", "Name=Again\nExec=env A=1 " + binPath + "editor --again\n"),
        installed->entry("wrapped-bin.desktop", "Name=Inner\nExec=sh -c \"" + binPath + "wrapped-bin --x\"\n"),
        installed->entry("tool-again.desktop", "Name=Tool 2\nExec=python3 " + home.toUtf8() + "/tool.py --y\n"),
        plainLink,
        bin("gone"),
    };
    const QString already = Translations::t_applicationalreadyprotected();
    for (const QString& item : items) {
        SCOPED_TRACE(item.toStdString());
        EXPECT_TRUE(window->addProtectedApplications({item}));
        EXPECT_EQ(takeMessages(), QStringList{item + "\n\n" + already});
        EXPECT_EQ(list()->ListCount(), storedEarlier().size());
    }
    EXPECT_TRUE(probe->probed.isEmpty());

    // Anything else goes to the probe.
    const QString fresh = installed->program("fresh");
    window->addProtectedApplications({fresh});
    EXPECT_EQ(probe->probed, QStringList{fresh});
    EXPECT_EQ(takeMessages(), QStringList{"Not an application."});
}

// An added application is named and drawn the same before and after a restart; a name is text, whatever
// markup it holds.
TEST_F(ApplicationNames, AddedApplicationLooksTheSameAfterARestart) {
    GlobalProperties::protectionEnabled = true;
    const QString slanted =
        installed->entry("slanted.desktop", "Name=<i>Slanted</i>\nExec=sh -c \"" +
                                                (home + "/bin/slanted-wrapper").toUtf8() + "\"\nIcon=" + red + "\n");
    const QString fresh = installed->program("fresh");
    installed->entry("fresh.desktop", "Name=Fresh\nExec=" + fresh.toUtf8() + "\n");
    probe->results.insert(slanted, {bin("slanted-bin"), "<i>Slanted</i>", {}});
    probe->results.insert(fresh, {fresh, "fresh", {}});

    ASSERT_TRUE(window->addProtectedApplications({slanted, fresh}));
    const QList<std::pair<QString, bool>> messages = {{"<i>Slanted</i> is now password protected.", true},
                                                      {"fresh is now password protected.", true}};
    EXPECT_EQ(takePlainMessages(), messages);
    const QStringList names = {"<i>Slanted</i>", "fresh"};
    const QStringList sources = {slanted, fresh};
    EXPECT_EQ(column(1), names);
    EXPECT_EQ(column(2), (QStringList{bin("slanted-bin"), fresh}));
    EXPECT_EQ(iconSources(), sources);

    restart();
    EXPECT_EQ(column(1), names);
    EXPECT_EQ(iconSources(), sources);
}

// While protection is off, the message after an addition sends the user to the protection button by the
// name the button has in the current language.
TEST_F(ApplicationNames, TheMessageAfterAnAdditionNamesTheButtonAsItReads) {
    GlobalProperties::protectionEnabled = false;
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString fresh = installed->program("fresh");
    probe->results.insert(fresh, {fresh, "fresh", {}});
    ASSERT_TRUE(window->addProtectedApplications({fresh}));
    const QStringList messages = takeMessages();
    const QString button = Translations::t_enablequenor();
    QLocale::setDefault(saved);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(button, QString::fromUtf8("Sentrel! einschalten"));
    EXPECT_TRUE(messages.first().contains("'" + button + "'")) << messages.first().toStdString();
}
