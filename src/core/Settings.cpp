#include "core/Settings.h"

Settings::Settings(QObject* parent) : QObject(parent) {}

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

void Settings::setOption(Option option, bool on) {
    bool& value = m_options[size_t(option)];
    if (value != on) {
        value = on;
        emit optionChanged(option, on);
    }
}

void Settings::setPasswordVerifier(const QString& verifier) {
    if (m_verifier != verifier) {
        m_verifier = verifier;
        emit passwordVerifierChanged(m_verifier);
    }
}

void Settings::reset() {
    for (int i = 0; i < kOptionCount; ++i) {
        setOption(Option(i), false);
    }
    setPasswordVerifier(QString());
}
