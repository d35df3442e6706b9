#include "platform/linux/FingerprintPrompt.h"

#include "platform/WindowKeeper.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

FingerprintPrompt::FingerprintPrompt(const QString& reason, const QString& fallbackTitle) {
    setObjectName(QStringLiteral("FingerprintPrompt"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Fingerprint"));
    // The held launch waits for this window's answer: another client destroying it must not leave the
    // launch without one.
    WindowKeeper::keep(this, [this] { destroy(); });

    QString message = QStringLiteral("Touch the fingerprint reader to%1").arg(reason);
    if (!message.endsWith(QLatin1Char('.')) && !message.endsWith(QLatin1Char('!'))) {
        message += QLatin1Char('.');
    }
    auto* text = new QLabel(message, this);
    text->setTextFormat(Qt::PlainText); // the reason names an application as its desktop entry does
    text->setWordWrap(true);
    m_hint = new QLabel(this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_fallback = new QPushButton(fallbackTitle, this);
    m_fallback->setObjectName(QStringLiteral("fallbackButton"));
    m_fallback->setVisible(!fallbackTitle.isEmpty());

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_fallback);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_hint);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_answered = true;
        emit cancelled();
    });
    connect(m_fallback, &QPushButton::clicked, this, [this] {
        m_answered = true;
        emit fallbackChosen();
    });
}

void FingerprintPrompt::setHint(const QString& hint) {
    m_hint->setText(hint);
}

// Closing the window through the window manager cancels, like the Cancel button.
void FingerprintPrompt::closeEvent(QCloseEvent* event) {
    if (!m_answered && event->spontaneous()) {
        m_answered = true;
        emit cancelled();
    }
    QWidget::closeEvent(event);
}

} // namespace platform
