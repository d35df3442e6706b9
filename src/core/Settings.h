#pragma once

#include <QObject>
#include <QString>

#include <array>

// The program's live settings: the five options and the master-password verifier. The stores read and write
// them here, the main window shows them and edits the options, and whatever needs one asks here, with or
// without a window.
class Settings : public QObject {
    Q_OBJECT

public:
    // The options, in the settings file's order after the protection switch.
    enum class Option { StatusMenu, QuitBlockedafterSleep, CloseWindow, TakePhoto, UseTouchID };
    static constexpr int kOptionCount = 5;

    // The program's one set of settings.
    static Settings& shared();

    bool option(Option option) const { return m_options[size_t(option)]; }
    void setOption(Option option, bool on);

    // Empty while no master password is set.
    const QString& passwordVerifier() const { return m_verifier; }
    void setPasswordVerifier(const QString& verifier);

    // Every option off and no verifier, as at a first start.
    void reset();

signals:
    void optionChanged(Settings::Option option, bool on);
    void passwordVerifierChanged(const QString& verifier);

private:
    explicit Settings(QObject* parent = nullptr);

    std::array<bool, kOptionCount> m_options{};
    QString m_verifier;
};
