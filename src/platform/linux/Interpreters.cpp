#include "Interpreters.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::interpreters {
namespace {

std::string_view fileName(std::string_view program) {
    const size_t slash = program.rfind('/');
    return slash == std::string_view::npos ? program : program.substr(slash + 1);
}

// "python3.11" -> "python", "perl5.36.0" -> "perl", "guile-3.0" -> "guile", "gjs-console" -> "gjs". Only a version
// or "console" goes after a dash: "perl-tidy" or "node-red" are programs of their own.
std::string_view withoutVersion(std::string_view name) {
    if (const size_t dash = name.find('-'); dash != std::string_view::npos) {
        const std::string_view suffix = name.substr(dash + 1);
        const bool version = !suffix.empty() && std::all_of(suffix.begin(), suffix.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
        });
        if (!version && suffix != "console") {
            return name;
        }
        name = name.substr(0, dash);
    }
    while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.')) {
        name.remove_suffix(1);
    }
    return name;
}

constexpr std::array kShells = {"sh",    "bash", "dash",  "ash",  "zsh", "ksh",  "ksh93",  "mksh",
                                "pdksh", "yash", "rbash", "fish", "csh", "tcsh", "busybox"};
constexpr std::array kInterpreters = {"python", "pypy",  "perl", "ruby", "node",  "nodejs",  "lua",  "luajit",
                                      "php",    "tclsh", "wish", "gjs",  "guile", "Rscript", "mono", "java"};
// Names that are an interpreter only as they stand: "cli", the name Debian gives the CLI runtime (Mono), is
// the start of many a program's name ("cli-visualizer").
constexpr std::array kInterpreterAliases = {"cli"};

template <size_t N> bool among(const std::array<const char*, N>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(), [name](const char* known) { return name == known; });
}

// Options of each family that take the next word as their value (when not attached), the ones that give the
// code on the command line (or name no file to run), and whether single letters may be bundled ("-ec"): Java's
// and Mono's options are whole words however they begin.
struct Options {
    std::vector<std::string_view> withValue;
    std::vector<std::string_view> inlineCode;
    bool bundled = true;
};

Options optionsOf(std::string_view name) {
    if (among(kShells, name)) {
        return {{"-o", "+o", "-O", "+O", "--rcfile", "--init-file"}, {"-c", "-s"}};
    }
    if (name == "python" || name == "pypy") {
        return {{"-W", "-X", "-Q", "--check-hash-based-pycs"}, {"-c", "-m"}};
    }
    if (name == "perl") {
        return {{"-I"}, {"-e", "-E"}}; // -x takes its folder attached, if any
    }
    if (name == "ruby") {
        return {{"-I", "-r", "-C", "-E", "--encoding"}, {"-e"}};
    }
    if (name == "node" || name == "nodejs") {
        return {{"-r", "--require", "--import", "--loader", "--experimental-loader", "--input-type"},
                {"-e", "--eval", "-p", "--print"}};
    }
    if (name == "lua" || name == "luajit") {
        return {{"-l"}, {"-e"}};
    }
    if (name == "php") {
        return {{"-c", "-d", "-z"}, {"-r", "-R", "-B", "-E", "-a"}};
    }
    if (name == "Rscript") {
        return {{}, {"-e"}};
    }
    if (name == "java") {
        return {{"-cp", "-classpath", "--class-path", "-p", "--module-path", "--upgrade-module-path", "--add-modules",
                 "--enable-native-access", "--add-reads", "--add-exports", "--add-opens", "--limit-modules",
                 "--patch-module", "--source", "-d", "--describe-module"},
                {"-m", "--module"},
                false};
    }
    if (name == "mono" || name == "cli") {
        return {{"--config"}, {}, false};
    }
    return {};
}

bool contains(const std::vector<std::string_view>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

} // namespace

Kind kindOf(std::string_view program) {
    const std::string_view name = fileName(program);
    if (name == "env") {
        return Kind::Env;
    }
    if (among(kShells, name)) {
        return Kind::Shell;
    }
    if (among(kInterpreters, withoutVersion(name)) || among(kInterpreters, name) || among(kInterpreterAliases, name)) {
        return Kind::Interpreter;
    }
    return Kind::None;
}

std::optional<std::string> scriptArgument(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return std::nullopt;
    }
    const Kind kind = kindOf(argv[0]);
    if (kind != Kind::Shell && kind != Kind::Interpreter) {
        return std::nullopt;
    }
    std::string_view name = fileName(argv[0]);
    if (kind == Kind::Interpreter && !among(kInterpreters, name) && !among(kInterpreterAliases, name)) {
        name = withoutVersion(name);
    }
    size_t i = 1;
    // busybox runs the applet named first: "busybox sh script".
    if (name == "busybox") {
        if (argv.size() < 2 || kindOf(argv[1]) != Kind::Shell) {
            return std::nullopt;
        }
        name = "sh";
        i = 2;
    }
    const Options options = optionsOf(name);
    for (; i < argv.size(); ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            return i + 1 < argv.size() ? std::optional<std::string>(argv[i + 1]) : std::nullopt;
        }
        if (word == "-") {
            return std::nullopt; // standard input
        }
        if (name == "java" && word == "-jar") {
            return i + 1 < argv.size() ? std::optional<std::string>(argv[i + 1]) : std::nullopt;
        }
        if (word.empty() || (word[0] != '-' && word[0] != '+')) {
            return std::string(word);
        }
        if (contains(options.inlineCode, word)) {
            return std::nullopt;
        }
        // Bundled short flags ("sh -ec '...'", "python3 -Bc ..."): read letter by letter up to one that
        // gives inline code, or one whose value is the rest of the word, or the next word when it ends it
        // ("bash -euo pipefail").
        if (options.bundled && word.size() > 2 && word[0] == '-' && word[1] != '-') {
            bool code = false;
            bool valueFollows = false;
            for (size_t at = 1; at < word.size(); ++at) {
                const std::string letter{'-', word[at]};
                if (contains(options.inlineCode, letter)) {
                    code = true;
                    break;
                }
                if (contains(options.withValue, letter)) {
                    valueFollows = at + 1 == word.size();
                    break;
                }
            }
            if (code) {
                return std::nullopt;
            }
            i += valueFollows ? 1 : 0;
            continue;
        }
        if (contains(options.withValue, word)) {
            ++i;
        }
    }
    return std::nullopt;
}

std::optional<JavaClassLaunch> javaClassLaunch(const std::vector<std::string>& argv) {
    if (argv.empty() || kindOf(argv[0]) != Kind::Interpreter || withoutVersion(fileName(argv[0])) != "java") {
        return std::nullopt;
    }
    const Options options = optionsOf("java");
    std::optional<std::string> classPath;
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string_view word = argv[i];
        if (word == "-cp" || word == "-classpath" || word == "--class-path") {
            if (i + 1 >= argv.size()) {
                return std::nullopt;
            }
            classPath = argv[++i];
            continue;
        }
        if (word.rfind("--class-path=", 0) == 0) {
            classPath = std::string(word.substr(13));
            continue;
        }
        // An archive, a module, code from standard input or from files of arguments, which are not read here.
        if (word == "-jar" || word == "-" || word == "--" || contains(options.inlineCode, word) ||
            word.rfind("--module=", 0) == 0 || word.rfind('@', 0) == 0) {
            return std::nullopt;
        }
        if (!word.empty() && word[0] == '-') {
            i += contains(options.withValue, word) ? 1 : 0;
            continue;
        }
        const std::string_view name = word;
        if (name.empty() || name.find('/') != std::string_view::npos ||
            (name.size() > 5 && name.substr(name.size() - 5) == ".java")) {
            return std::nullopt; // a source file, run as a script
        }
        JavaClassLaunch launch;
        launch.classFile = std::string(name);
        std::replace(launch.classFile.begin(), launch.classFile.end(), '.', '/');
        launch.classFile += ".class";
        const std::string path = classPath.value_or(".");
        size_t start = 0;
        for (;;) {
            const size_t colon = path.find(':', start);
            const std::string element = path.substr(start, colon == std::string::npos ? colon : colon - start);
            launch.classPath.push_back(element.empty() ? "." : element);
            if (colon == std::string::npos) {
                break;
            }
            start = colon + 1;
        }
        return launch;
    }
    return std::nullopt;
}

std::optional<size_t> envProgramIndex(const std::vector<std::string>& argv) {
    if (argv.empty() || kindOf(argv[0]) != Kind::Env) {
        return std::nullopt;
    }
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            return i + 1 < argv.size() ? std::optional<size_t>(i + 1) : std::nullopt;
        }
        if (word == "-S" || word.rfind("--split-string", 0) == 0 || (word.size() > 1 && word.rfind("-S", 0) == 0)) {
            return std::nullopt;
        }
        if (word == "-u" || word == "--unset" || word == "-C" || word == "--chdir") {
            ++i;
            continue;
        }
        if (!word.empty() && word[0] == '-') {
            continue;
        }
        if (word.find('=') != std::string_view::npos) {
            continue;
        }
        return i;
    }
    return std::nullopt;
}

} // namespace platform::interpreters
