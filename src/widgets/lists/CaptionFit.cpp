#include "widgets/lists/CaptionFit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

const char* const kFitted = "sentrelCaptionFitted";

QString textOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    return static_cast<const QAbstractButton*>(control)->text();
}

void setTextOf(QWidget* control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else {
        static_cast<QAbstractButton*>(control)->setText(text);
    }
}

// The width the text may take: for a label its contents, for a button its width less what the style adds
// around the text (box, icon, padding) as the size hint shows it.
int roomFor(QWidget* control, const QString& text) {
    const QFontMetrics metrics = control->fontMetrics();
    if (const auto* label = qobject_cast<QLabel*>(control)) {
        return label->contentsRect().width() - 2 * qMax(label->indent(), 0);
    }
    const int around = control->sizeHint().width() - metrics.horizontalAdvance(text);
    return control->width() - qMax(around, 0);
}

class CaptionFilter : public QObject {
public:
    explicit CaptionFilter(QWidget* control) : QObject(control), m_control(control), m_full(textOf(control)) { fit(); }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Show:
            takeNewCaption();
            fit();
            break;
        case QEvent::Paint:
            if (takeNewCaption()) {
                fit();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // setText() sends no event: a text that is not the one shown here is a new caption. A control set while
    // hidden is resized and shown before it paints, and must not get its old caption back then.
    bool takeNewCaption() {
        if (m_fitting || textOf(m_control) == m_shown) {
            return false;
        }
        m_full = textOf(m_control);
        return true;
    }

    void fit() {
        if (m_fitting) {
            return;
        }
        m_fitting = true;
        setTextOf(m_control, m_full);
        QString shown = m_full;
        const QFontMetrics metrics = m_control->fontMetrics();
        if (metrics.horizontalAdvance(m_full) > roomFor(m_control, m_full)) {
            shown = metrics.elidedText(m_full, Qt::ElideRight, qMax(roomFor(m_control, m_full), 0));
            setTextOf(m_control, shown);
        }
        const bool elided = shown != m_full;
        if (elided || m_control->toolTip() == m_tip) {
            m_tip = elided ? m_full : QString();
            m_control->setToolTip(m_tip);
        }
        if (elided || m_control->accessibleName() == m_name) {
            m_name = elided ? m_full : QString();
            m_control->setAccessibleName(m_name);
        }
        m_shown = shown;
        m_fitting = false;
    }

    QWidget* m_control;
    QString m_full;
    QString m_shown;
    QString m_tip; // the tool tip and name set here, so that ones set by others are left alone
    QString m_name;
    bool m_fitting = false;
};

bool fits(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return !label->wordWrap() && label->pixmap().isNull() && label->textFormat() != Qt::RichText &&
               !Qt::mightBeRichText(label->text());
    }
    // Tool buttons are left out: they may show only their icon.
    return qobject_cast<const QPushButton*>(control) != nullptr || qobject_cast<const QCheckBox*>(control) != nullptr ||
           qobject_cast<const QRadioButton*>(control) != nullptr;
}

} // namespace

QString elidedAtWord(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QString ellipsis(QChar(0x2026));
    for (qsizetype end = text.size() - 1; end > 0; --end) {
        if (!text.at(end).isSpace() || text.at(end - 1).isSpace()) {
            continue;
        }
        const QString shown = text.left(end) + ellipsis;
        if (metrics.horizontalAdvance(shown) <= width) {
            return shown;
        }
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

void fitCaption(QWidget* control) {
    if (control == nullptr || !fits(control) || control->property(kFitted).toBool()) {
        return;
    }
    control->setProperty(kFitted, true);
    control->installEventFilter(new CaptionFilter(control));
}

void fitCaptions(QWidget* root) {
    for (QWidget* control : root->findChildren<QWidget*>()) {
        fitCaption(control);
    }
}
