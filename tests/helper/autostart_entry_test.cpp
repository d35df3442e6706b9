#include "platform/linux/AutostartEntry.h"

#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using platform::AutostartEntry;

namespace {

struct ExecCase {
    const char* name;
    const char* program;
    const char* exec;
};

void PrintTo(const ExecCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// Expected values written out by hand from freedesktop.org's desktop entry rules: the argument is quoted, '"', '`',
// '$' and '\' get a backslash, then every backslash is doubled once more for the string escapes; '%' is
// doubled.
const ExecCase kExecCases[] = {
    {"Plain", "/usr/bin/kestrix", R"("/usr/bin/kestrix")"},
    {"Blank", "/opt/my apps/kestrix", R"("/opt/my apps/kestrix")"},
    {"DoubleQuote", R"(/a"b/kestrix)", R"("/a\\"b/kestrix")"},
    {"Backquote", "/a`b/kestrix", R"("/a\\`b/kestrix")"},
    {"Dollar", "/a$HOME/kestrix", R"("/a\\$HOME/kestrix")"},
    {"Backslash", R"(/a\b/kestrix)", R"("/a\\\\b/kestrix")"},
    {"Percent", "/100%/kestrix", R"("/100%%/kestrix")"},
    {"OtherPunctuation", "/a;b=c/kestrix", R"("/a;b=c/kestrix")"},
    {"LineEnd", "/a\nb/kestrix", ""},
    {"Tab", "/a\tb/kestrix", ""},
};

class ExecValue : public ::testing::TestWithParam<ExecCase> {};

} // namespace

TEST_P(ExecValue, QuotesThePathAsDesktopEntriesRequire) {
    EXPECT_EQ(AutostartEntry::execValue(QString::fromUtf8(GetParam().program)), QString::fromUtf8(GetParam().exec));
}

INSTANTIATE_TEST_SUITE_P(Paths, ExecValue, ::testing::ValuesIn(kExecCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Setting keys changes only the [Desktop Entry] group: comments, other groups and keys of the same name in
// them stay as they were.
TEST(AutostartEntry, SetsKeysInTheDesktopEntryGroupOnly) {
    TempHome home;
    const QString path = home.configHome() + "/autostart/helper.desktop";
    {
        AutostartEntry entry(path);
        entry.setValue("Exec", "old");
        ASSERT_TRUE(entry.save());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("# Hidden=comment\nHidden = false\n\n[Desktop Action x]\nHidden=other\n");
    file.close();

    AutostartEntry entry(path);
    ASSERT_TRUE(entry.load());
    EXPECT_EQ(entry.value("Hidden"), "false");
    entry.setValue("Hidden", "true");
    entry.setValue("Exec", "new");
    entry.setValue("Name", "helper");
    ASSERT_TRUE(entry.save());

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[Desktop Entry]\nExec=new\n# Hidden=comment\nHidden=true\nName=helper\n\n"
                              "[Desktop Action x]\nHidden=other\n");
}

TEST(AutostartEntry, MissingFileLoadsAsEmpty) {
    TempHome home;
    AutostartEntry entry(home.configHome() + "/autostart/none.desktop");
    EXPECT_FALSE(entry.load());
    EXPECT_FALSE(entry.contains("Exec"));
    EXPECT_EQ(entry.value("Exec"), QString());
}
