#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace platform {

// The reader shows nothing itself, so a fingerprint request brings up this small window of ours: why the
// finger is asked for, a Cancel button and, when the caller gave it a title, the fallback button.
class FingerprintPrompt : public QWidget {
    Q_OBJECT

public:
    FingerprintPrompt(const QString& reason, const QString& fallbackTitle);

    // A short note under the reason, such as "Try again." after a scan the reader could not read.
    void setHint(const QString& hint);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* fallbackButton() const { return m_fallback; }

signals:
    void cancelled();
    void fallbackChosen();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_hint = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_fallback = nullptr;
    bool m_answered = false;
};

} // namespace platform
