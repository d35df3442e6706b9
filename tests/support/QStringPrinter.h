#pragma once

#include <QString>

#include <ostream>

// Failures show a QString as its text (without this, GoogleTest prints it as a list of QChar bytes). Every test
// file of a program that compares QStrings includes it, so that all of them print alike.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
