#include "platform/OwnLaunches.h"
#include "platform/linux/Interpreters.h"
#include "platform/linux/JavaArchive.h"
#include "support/QStringPrinter.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using interpreters::Kind;

namespace {

using Words = std::vector<std::string>;

void appendLittleEndian(QByteArray& bytes, quint32 value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.append(char((value >> (8 * i)) & 0xff));
    }
}

// A zip archive of empty, stored entries with the given names, as a jar is laid out.
void writeArchive(const QString& path, const std::vector<QByteArray>& names, const QByteArray& comment = {}) {
    QByteArray local;
    QByteArray directory;
    for (const QByteArray& name : names) {
        const quint32 offset = quint32(local.size());
        for (QByteArray* header : {&local, &directory}) {
            const bool central = header == &directory;
            appendLittleEndian(*header, central ? 0x02014b50 : 0x04034b50, 4);
            if (central) {
                appendLittleEndian(*header, 20, 2); // made by
            }
            appendLittleEndian(*header, 10, 2); // needed to extract
            appendLittleEndian(*header, 0, 2);  // flags
            appendLittleEndian(*header, 0, 2);  // stored
            appendLittleEndian(*header, 0, 4);  // time and date
            appendLittleEndian(*header, 0, 4);  // CRC of nothing
            appendLittleEndian(*header, 0, 4);  // sizes
            appendLittleEndian(*header, 0, 4);
            appendLittleEndian(*header, quint32(name.size()), 2);
            appendLittleEndian(*header, 0, 2); // extra field
            if (central) {
                appendLittleEndian(*header, 0, 2); // comment
                appendLittleEndian(*header, 0, 2); // disk
                appendLittleEndian(*header, 0, 2); // attributes
                appendLittleEndian(*header, 0, 4);
                appendLittleEndian(*header, offset, 4);
            }
            header->append(name);
        }
    }
    QByteArray end;
    appendLittleEndian(end, 0x06054b50, 4);
    appendLittleEndian(end, 0, 4);
    appendLittleEndian(end, quint32(names.size()), 2);
    appendLittleEndian(end, quint32(names.size()), 2);
    appendLittleEndian(end, quint32(directory.size()), 4);
    appendLittleEndian(end, quint32(local.size()), 4);
    appendLittleEndian(end, quint32(comment.size()), 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(local + directory + end + comment);
}

TEST(Interpreters, TellsShellsInterpretersAndEnvFromProgramsByName) {
    const std::vector<std::pair<std::string, Kind>> cases = {
        {"/bin/sh", Kind::Shell},
        {"/usr/bin/dash", Kind::Shell},
        {"bash", Kind::Shell},
        {"/usr/bin/python3.11", Kind::Interpreter},
        {"python3", Kind::Interpreter},
        {"/usr/bin/perl5.36.0", Kind::Interpreter},
        {"gjs-console", Kind::Interpreter},
        {"guile-3.0", Kind::Interpreter},
        {"/usr/bin/env", Kind::Env},
        {"/usr/bin/java", Kind::Interpreter},
        {"mono", Kind::Interpreter},
        {"cli", Kind::Interpreter}, // Debian's name for the CLI runtime
        {"cli-visualizer", Kind::None},
        {"node-red", Kind::None},
        {"/opt/tools/perl-tidy.pl", Kind::None},
        {"python3-tool.py", Kind::None},
        {"/usr/lib/chromium/chromium", Kind::None},
        {"xclock", Kind::None},
        {"shotwell", Kind::None},
        {"pythonista", Kind::None},
        {"soffice.bin", Kind::None},
    };
    for (const auto& [program, kind] : cases) {
        EXPECT_EQ(interpreters::kindOf(program), kind) << program;
    }
}

TEST(Interpreters, FindsTheScriptOfACommandLine) {
    const std::vector<std::pair<Words, std::optional<std::string>>> cases = {
        // How the kernel runs a "#!" script, with and without an argument on the line.
        {{"/usr/bin/python3", "/usr/bin/meld"}, "/usr/bin/meld"},
        {{"/usr/bin/python3", "-s", "/usr/bin/meld", "--diff"}, "/usr/bin/meld"},
        {{"python3", "-W", "ignore", "app.py"}, "app.py"},
        {{"python3", "-Wignore", "-Xfrozen_modules=off", "app.py"}, "app.py"},
        {{"/bin/sh", "-e", "/usr/bin/chromium"}, "/usr/bin/chromium"},
        {{"bash", "-o", "pipefail", "run.sh", "x"}, "run.sh"},
        {{"perl", "-Ilib", "-w", "tool.pl"}, "tool.pl"},
        {{"perl", "-x", "tool.pl"}, "tool.pl"},
        {{"bash", "-euo", "pipefail", "run.sh"}, "run.sh"},
        {{"python3", "-sW", "ignore", "app.py"}, "app.py"},
        {{"bash", "-eo", "pipefail", "run.sh"}, "run.sh"},
        {{"busybox", "sh", "script"}, "script"},
        {{"python3", "--", "-odd-name"}, "-odd-name"},
        {{"java", "-Xmx1g", "-jar", "app.jar"}, "app.jar"},
        // Java's options are whole words, some with a value in the next word; -m runs a module, not a file.
        {{"java", "-Xss8M", "--add-opens", "java.desktop/sun.awt=ALL-UNNAMED", "-Dx=y", "-jar", "/usr/share/a/l.jar"},
         "/usr/share/a/l.jar"},
        {{"java", "-classpath", "/opt/lib.jar", "-splash:s.png", "App.java"}, "App.java"},
        {{"java", "-cp", "x.jar", "-m", "mod/org.Main", "arg"}, std::nullopt},
        {{"java", "-version"}, std::nullopt},
        {{"cli", "--debug", "/usr/lib/keepass2/KeePass.exe"}, "/usr/lib/keepass2/KeePass.exe"},
        {{"mono", "--config", "app.config", "App.exe"}, "App.exe"},
        // Code on the command line, standard input, or no script at all.
        {{"sh", "-c", "xclock"}, std::nullopt},
        {{"sh", "-ec", "xclock"}, std::nullopt},
        {{"python3", "-c", "print(1)"}, std::nullopt},
        {{"python3", "-Bc", "print(1)"}, std::nullopt},
        {{"python3", "-m", "http.server"}, std::nullopt},
        {{"perl", "-le", "print 1"}, std::nullopt},
        {{"python3", "-"}, std::nullopt},
        {{"bash"}, std::nullopt},
        {{"xclock", "script"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [argv, script] : cases) {
        EXPECT_EQ(interpreters::scriptArgument(argv), script) << ::testing::PrintToString(argv);
    }
}

// A java command line that runs a main class is read for the class and the class path it is looked up in; every
// other one (an archive, a module, a source file, no class at all) is no such launch.
TEST(Interpreters, FindsTheMainClassOfAJavaCommandLine) {
    using Launch = std::optional<std::pair<std::string, Words>>;
    const std::vector<std::pair<Words, Launch>> cases = {
        {{"/usr/lib/jvm/java-17/bin/java", "-Xmx1g", "-classpath", "/opt/a/A.jar:/opt/a/B.jar", "-Dx=y", "org.app.Main",
          "--open", "file"},
         std::pair{"org/app/Main.class", Words{"/opt/a/A.jar", "/opt/a/B.jar"}}},
        {{"java", "--add-opens", "java.desktop/sun.awt=ALL-UNNAMED", "-cp", "lib.jar::x", "Main"},
         std::pair{"Main.class", Words{"lib.jar", ".", "x"}}},
        {{"java", "--class-path=a.jar", "p.Q"}, std::pair{"p/Q.class", Words{"a.jar"}}},
        {{"java", "Main"}, std::pair{"Main.class", Words{"."}}},
        {{"java", "-cp", "a.jar", "-jar", "b.jar"}, std::nullopt},
        {{"java", "-cp", "a.jar", "-m", "mod/org.Main"}, std::nullopt},
        {{"java", "-cp", "a.jar", "App.java"}, std::nullopt},
        {{"java", "@options", "Main"}, std::nullopt},
        {{"java", "-version"}, std::nullopt},
        {{"java", "-cp"}, std::nullopt},
        {{"python3", "Main"}, std::nullopt},
        {{"javac", "Main"}, std::nullopt},
    };
    for (const auto& [argv, expected] : cases) {
        const std::optional<interpreters::JavaClassLaunch> launch = interpreters::javaClassLaunch(argv);
        ASSERT_EQ(launch.has_value(), expected.has_value()) << ::testing::PrintToString(argv);
        if (launch) {
            EXPECT_EQ(launch->classFile, expected->first) << ::testing::PrintToString(argv);
            EXPECT_EQ(launch->classPath, expected->second) << ::testing::PrintToString(argv);
        }
    }
}

// The archive a main class is loaded from: the first element of the class path that holds it, read from the
// archive's list of names alone.
TEST(JavaArchive, FindsTheArchiveAMainClassComesFrom) {
    TempHome home;
    const QString folder = home.path() + "/classes";
    ASSERT_TRUE(QDir().mkpath(folder + "/org/tool"));
    QFile loose(folder + "/org/tool/Loose.class");
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.close();
    const QString app = home.path() + "/app.jar";
    const QString lib = home.path() + "/lib.jar";
    writeArchive(app, {"META-INF/MANIFEST.MF", "org/app/Main.class", "org/app/Other.class"}, "a comment");
    writeArchive(lib, {"org/lib/Util.class", "org/app/Main.class"});
    QFile damaged(home.path() + "/damaged.jar");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(100, 'P') + "PK\x05\x06" + QByteArray(18, '\xff'));
    damaged.close();

    const struct {
        Words argv;
        QString archive;
    } cases[] = {
        {{"java", "-cp", "missing.jar:damaged.jar:app.jar:lib.jar", "org.app.Main"}, app},
        {{"java", "-cp", "lib.jar:app.jar", "org.app.Main"}, lib},
        {{"java", "-cp", "app.jar:lib.jar", "org.lib.Util"}, lib},
        {{"java", "-cp", "app.jar", "org.app.Mai"}, QString()},
        {{"java", "-cp", "classes:app.jar", "org.tool.Loose"}, QString()}, // from a folder, no archive
        {{"java", "-cp", "app.jar", "-jar", "app.jar"}, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(java::classArchive(c.argv, home.path()), c.archive) << ::testing::PrintToString(c.argv);
    }
}

TEST(Interpreters, FindsTheProgramEnvRuns) {
    const std::vector<std::pair<Words, std::optional<size_t>>> cases = {
        {{"env", "VAR=x", "xclock"}, 2}, {{"/usr/bin/env", "-i", "-u", "HOME", "A=1", "B=2", "mousepad", "file"}, 6},
        {{"env", "--", "prog"}, 2},      {{"env", "-S", "python3 -s"}, std::nullopt},
        {{"env", "A=1"}, std::nullopt},  {{"sh", "prog"}, std::nullopt},
    };
    for (const auto& [argv, index] : cases) {
        EXPECT_EQ(interpreters::envProgramIndex(argv), index) << ::testing::PrintToString(argv);
    }
}

TEST(OwnLaunches, KnowsASessionFromItsAddUntilItsRemoval) {
    EXPECT_FALSE(OwnLaunches::contains(4242));
    OwnLaunches::add(4242);
    OwnLaunches::add(4242); // two probes cannot share a session, but a double add must not outlive one remove
    EXPECT_TRUE(OwnLaunches::contains(4242));
    OwnLaunches::remove(4242);
    EXPECT_TRUE(OwnLaunches::contains(4242));
    OwnLaunches::remove(4242);
    EXPECT_FALSE(OwnLaunches::contains(4242));
    OwnLaunches::add(0);
    EXPECT_FALSE(OwnLaunches::contains(0));
}

} // namespace
