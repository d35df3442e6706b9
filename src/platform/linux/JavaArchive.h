#pragma once

#include <QString>

#include <string>
#include <vector>

// Where a java command line that runs a main class from its class path finds that class: a Java application
// started so (by its own launcher script, or by hand) is judged by the archive its main class comes from, as one
// started with -jar is judged by its archive.
namespace platform::java {

// Whether the class path element at `path`, a folder or an archive (jar, zip), holds `classFile`
// ("org/app/Main.class"). Of an archive only its central directory is read.
bool holdsClass(const std::string& path, const std::string& classFile);

// The canonical path of the archive a java command line loads its main class from, its class path's elements
// taken in order as the JVM takes them, relative ones from `folder`; empty when the line runs no class from its
// class path or the class comes from no archive.
QString classArchive(const std::vector<std::string>& argv, const QString& folder);

} // namespace platform::java
