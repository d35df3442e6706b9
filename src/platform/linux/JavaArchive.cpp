#include "JavaArchive.h"

#include "Interpreters.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::java {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr size_t kEndSize = 22;
constexpr size_t kMaxComment = 0xffff;
constexpr size_t kEntrySize = 46;
constexpr uint32_t kMaxDirectory = 64u << 20; // far beyond any application's archive

uint16_t read16(const unsigned char* at) {
    return uint16_t(at[0] | (at[1] << 8));
}

uint32_t read32(const unsigned char* at) {
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

bool readAt(int fd, std::vector<unsigned char>& buffer, off_t offset) {
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t count = ::pread(fd, buffer.data() + done, buffer.size() - done, offset + off_t(done));
        if (count <= 0) {
            return false;
        }
        done += size_t(count);
    }
    return true;
}

// The names an archive lists are in its central directory, found through the record that ends the file.
bool archiveLists(const std::string& path, const std::string& name) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || size_t(info.st_size) < kEndSize) {
        return false;
    }
    const size_t tail = std::min(size_t(info.st_size), kEndSize + kMaxComment);
    std::vector<unsigned char> end(tail);
    if (!readAt(fd.get(), end, info.st_size - off_t(tail))) {
        return false;
    }
    size_t at = tail - kEndSize + 1;
    do {
        --at;
    } while (at > 0 && read32(&end[at]) != kEndSignature);
    if (read32(&end[at]) != kEndSignature) {
        return false;
    }
    const uint32_t size = read32(&end[at + 12]);
    const uint32_t offset = read32(&end[at + 16]);
    if (size > kMaxDirectory || off_t(offset) + off_t(size) > info.st_size) {
        return false; // also a 64-bit archive's, which no application's class path needs
    }
    std::vector<unsigned char> directory(size);
    if (!readAt(fd.get(), directory, off_t(offset))) {
        return false;
    }
    for (size_t entry = 0; entry + kEntrySize <= directory.size() && read32(&directory[entry]) == kEntrySignature;) {
        const size_t nameLength = read16(&directory[entry + 28]);
        const size_t next =
            entry + kEntrySize + nameLength + read16(&directory[entry + 30]) + read16(&directory[entry + 32]);
        if (entry + kEntrySize + nameLength > directory.size()) {
            return false;
        }
        if (nameLength == name.size() && std::memcmp(&directory[entry + kEntrySize], name.data(), nameLength) == 0) {
            return true;
        }
        entry = next;
    }
    return false;
}

} // namespace

bool holdsClass(const std::string& path, const std::string& classFile) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        return ::access((path + '/' + classFile).c_str(), F_OK) == 0;
    }
    return archiveLists(path, classFile);
}

QString classArchive(const std::vector<std::string>& argv, const QString& folder) {
    const std::optional<interpreters::JavaClassLaunch> launch = interpreters::javaClassLaunch(argv);
    if (!launch) {
        return {};
    }
    for (const std::string& element : launch->classPath) {
        const QFileInfo file(QDir(folder).absoluteFilePath(QFile::decodeName(QByteArray::fromStdString(element))));
        if (holdsClass(QFile::encodeName(file.absoluteFilePath()).toStdString(), launch->classFile)) {
            return file.isFile() ? file.canonicalFilePath() : QString();
        }
    }
    return {};
}

} // namespace platform::java
