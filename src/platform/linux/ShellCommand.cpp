#include "ShellCommand.h"

#include <QDir>
#include <QSet>

#include <string_view>

namespace platform::shell {
namespace {

// Words that make the shell do something itself rather than start the program they name.
bool isKeywordOrBuiltin(const QString& word) {
    static const QSet<QString> words = {
        QStringLiteral("!"),      QStringLiteral("{"),        QStringLiteral("}"),       QStringLiteral("[["),
        QStringLiteral("if"),     QStringLiteral("then"),     QStringLiteral("else"),    QStringLiteral("elif"),
        QStringLiteral("fi"),     QStringLiteral("case"),     QStringLiteral("esac"),    QStringLiteral("for"),
        QStringLiteral("select"), QStringLiteral("while"),    QStringLiteral("until"),   QStringLiteral("do"),
        QStringLiteral("done"),   QStringLiteral("function"), QStringLiteral("time"),    QStringLiteral("."),
        QStringLiteral(":"),      QStringLiteral("source"),   QStringLiteral("cd"),      QStringLiteral("eval"),
        QStringLiteral("export"), QStringLiteral("set"),      QStringLiteral("unset"),   QStringLiteral("trap"),
        QStringLiteral("alias"),  QStringLiteral("command"),  QStringLiteral("builtin"), QStringLiteral("readonly"),
        QStringLiteral("local"),  QStringLiteral("return"),   QStringLiteral("exit"),    QStringLiteral("shift"),
        QStringLiteral("wait"),   QStringLiteral("read"),     QStringLiteral("test"),    QStringLiteral("["),
        QStringLiteral("echo"),   QStringLiteral("printf"),   QStringLiteral("true"),    QStringLiteral("false"),
        QStringLiteral("type"),   QStringLiteral("umask"),    QStringLiteral("ulimit"),
    };
    return words.contains(word);
}

bool isNameStart(QChar c) {
    return c == QLatin1Char('_') || (c.isLetter() && c.unicode() < 128);
}

bool isNameChar(QChar c) {
    return isNameStart(c) || (c.isDigit() && c.unicode() < 128);
}

// Splits the first command of shell code into words; nullopt when a word needs the shell to be read.
class FirstCommandReader {
public:
    struct Word {
        QString text;
        bool assignment = false;
    };

    explicit FirstCommandReader(const QString& code) : m_code(code) {}

    std::optional<std::vector<Word>> read() {
        for (m_at = 0; m_at < m_code.size(); ++m_at) {
            const QChar c = m_code[m_at];
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
                finishWord();
            } else if (QStringView(u"\n;&|").contains(c)) {
                break; // the first command ends here
            } else if (c == QLatin1Char('#') && !m_inWord) {
                break; // a comment
            } else if (QStringView(u"()$`*?[").contains(c)) {
                return std::nullopt;
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
                redirection();
            } else if (!readQuotedOrPlain(c)) {
                return std::nullopt;
            }
        }
        finishWord();
        if (m_skipNextWord) {
            return std::nullopt;
        }
        return m_words;
    }

private:
    // A redirection ("2>/dev/null", "<in", ">&2") is no word of the command, nor is its target.
    void redirection() {
        bool number = m_inWord && !m_quoted && !m_word.isEmpty();
        for (const QChar c : m_word) {
            number = number && c.isDigit();
        }
        if (number) {
            resetWord();
        } else {
            finishWord();
        }
        while (m_at + 1 < m_code.size() && QStringView(u"<>&|").contains(m_code[m_at + 1])) {
            ++m_at;
        }
        m_skipNextWord = true;
    }

    bool readQuotedOrPlain(QChar c) {
        if (c == QLatin1Char('\\')) {
            if (m_at + 1 < m_code.size() && m_code[++m_at] == QLatin1Char('\n')) {
                return true; // a line continuation
            }
            appendQuoted(m_code[m_at]);
        } else if (c == QLatin1Char('\'')) {
            const qsizetype end = m_code.indexOf(QLatin1Char('\''), m_at + 1);
            if (end < 0) {
                return false;
            }
            m_word += m_code.mid(m_at + 1, end - m_at - 1);
            markQuoted();
            m_at = end;
        } else if (c == QLatin1Char('"')) {
            return readDoubleQuoted();
        } else if (c == QLatin1Char('~') && !m_inWord) {
            const QChar next = m_at + 1 < m_code.size() ? m_code[m_at + 1] : QLatin1Char(' ');
            if (!QStringView(u"/ \t\n;&|<>").contains(next)) {
                return false; // another user's home
            }
            m_word += QDir::homePath();
            markQuoted();
        } else {
            appendPlain(c);
        }
        return true;
    }

    bool readDoubleQuoted() {
        markQuoted();
        for (++m_at; m_at < m_code.size(); ++m_at) {
            const QChar c = m_code[m_at];
            if (c == QLatin1Char('"')) {
                return true;
            }
            if (c == QLatin1Char('$') || c == QLatin1Char('`')) {
                return false;
            }
            if (c == QLatin1Char('\\') && m_at + 1 < m_code.size() &&
                QStringView(u"$`\"\\\n").contains(m_code[m_at + 1])) {
                if (m_code[++m_at] != QLatin1Char('\n')) {
                    m_word += m_code[m_at];
                }
                continue;
            }
            m_word += c;
        }
        return false; // no closing quote
    }

    void appendPlain(QChar c) {
        if (c == QLatin1Char('=') && m_name && !m_word.isEmpty() && !m_assignment) {
            m_assignment = true;
        }
        m_name = m_name && (m_word.isEmpty() ? isNameStart(c) : isNameChar(c));
        m_word += c;
        m_inWord = true;
    }

    void appendQuoted(QChar c) {
        markQuoted();
        m_word += c;
    }

    // Quoting ends what can still be a variable's name.
    void markQuoted() {
        m_inWord = true;
        m_quoted = true;
        m_name = false;
    }

    void finishWord() {
        if (m_inWord) {
            if (m_skipNextWord) {
                m_skipNextWord = false;
            } else {
                m_words.push_back({m_word, m_assignment});
            }
        }
        resetWord();
    }

    void resetWord() {
        m_word.clear();
        m_inWord = false;
        m_quoted = false;
        m_name = true;
        m_assignment = false;
    }

    const QString& m_code;
    qsizetype m_at = 0;
    std::vector<Word> m_words;
    QString m_word;
    bool m_inWord = false;
    bool m_quoted = false;
    bool m_name = true;
    bool m_assignment = false;
    bool m_skipNextWord = false;
};

std::string_view fileName(std::string_view program) {
    const size_t slash = program.rfind('/');
    return slash == std::string_view::npos ? program : program.substr(slash + 1);
}

} // namespace

std::optional<std::string> inlineCode(const std::vector<std::string>& argv) {
    // busybox runs the applet named first: "busybox sh -c CODE".
    size_t i = !argv.empty() && fileName(argv[0]) == "busybox" ? 2 : 1;
    bool code = false;
    for (; i < argv.size(); ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (word.size() < 2 || (word[0] != '-' && word[0] != '+')) {
            break;
        }
        if (word == "--rcfile" || word == "--init-file") {
            ++i;
            continue;
        }
        if (word.substr(0, 2) == "--") {
            continue;
        }
        for (size_t at = 1; at < word.size(); ++at) {
            code = code || (word[0] == '-' && word[at] == 'c');
            // "-o NAME", "-eo NAME": the option's value is the next word.
            if ((word[at] == 'o' || word[at] == 'O') && at + 1 == word.size()) {
                ++i;
            }
        }
    }
    if (!code || i >= argv.size()) {
        return std::nullopt;
    }
    return argv[i];
}

std::optional<QStringList> firstCommand(const QString& code) {
    const std::optional<std::vector<FirstCommandReader::Word>> words = FirstCommandReader(code).read();
    if (!words) {
        return std::nullopt;
    }
    size_t at = 0;
    while (at < words->size() && (*words)[at].assignment) {
        ++at;
    }
    if (at < words->size() && (*words)[at].text == QLatin1String("exec")) {
        ++at;
        if (at < words->size() && (*words)[at].text == QLatin1String("--")) {
            ++at;
        }
        if (at < words->size() && (*words)[at].text.startsWith(QLatin1Char('-'))) {
            return std::nullopt; // exec's own options (bash's -a NAME, -l, -c)
        }
    }
    if (at >= words->size() || isKeywordOrBuiltin((*words)[at].text)) {
        return std::nullopt;
    }
    QStringList command;
    for (; at < words->size(); ++at) {
        command.append((*words)[at].text);
    }
    return command;
}

} // namespace platform::shell
