#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Programs that run other programs: shells, script interpreters and env. None of them is ever an
// application of its own; what they run is (a script, or the program env starts).
namespace platform::interpreters {

enum class Kind {
    None,        // any other program
    Shell,       // sh, bash, dash, ...
    Interpreter, // python3.11, perl, ruby, node, ...
    Env,         // env: runs the program named after its options and assignments
};

// What a program is, judged by its file name (a path is cut to its last part); "python3.11" is python.
Kind kindOf(std::string_view program);
inline bool runsOtherPrograms(std::string_view program) {
    return kindOf(program) != Kind::None;
}

// The script a shell or interpreter command line runs, as written on it (argv[0] is the interpreter): the
// first word that is neither an option nor an option's value. Nullopt when the line runs code given on it
// (sh -c, python3 -c, -m, perl -e), reads standard input, or argv[0] is no shell or interpreter.
std::optional<std::string> scriptArgument(const std::vector<std::string>& argv);

// A java command line that runs a main class from its class path (not -jar ARCHIVE, a module or a source file):
// the class's file inside an archive or folder ("org/app/Main.class") and the class path's elements as written
// (-cp, -classpath or --class-path; the working folder when none is given). Nullopt for any other command line.
struct JavaClassLaunch {
    std::string classFile;
    std::vector<std::string> classPath;
};
std::optional<JavaClassLaunch> javaClassLaunch(const std::vector<std::string>& argv);

// Where the program of an env command line stands: the index of the first word after env's options and
// NAME=VALUE assignments; nullopt when there is none (env alone prints the environment) or when it splits
// a string of its own (-S), which only a shell-like reading could follow.
std::optional<size_t> envProgramIndex(const std::vector<std::string>& argv);

} // namespace platform::interpreters
