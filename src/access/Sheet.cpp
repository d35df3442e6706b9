#include "access/Sheet.h"

#include "platform/WindowKeeper.h"
#include "widgets/LayoutScale.h"
#include "widgets/PasswordFieldAccessibility.h"
#include "widgets/ScreenFit.h"
#include "widgets/lists/CaptionFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWindow>
#include <QPushButton>

namespace {

// The fewest characters a master password may have.
constexpr qsizetype kMinimumLength = 5;

// Characters of a text as the user counts them (code points, not UTF-16 units).
qsizetype characterCount(const QString& text) {
    return text.toUcs4().size();
}

// Qt hides the hint of a centred field while it has the focus, so a focused empty field showed only the
// cursor. This layer over the field draws the hint then, where and as the field draws it otherwise.
class FocusedHint : public QWidget {
public:
    explicit FocusedHint(QLineEdit* field) : QWidget(field), m_field(field) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(field->rect());
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_field && event->type() == QEvent::Resize) {
            setGeometry(m_field->rect());
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        if (!m_field->hasFocus() || !m_field->text().isEmpty() || m_field->placeholderText().isEmpty()) {
            return;
        }
        QStyleOptionFrame frame;
        frame.initFrom(m_field);
        frame.rect = m_field->rect();
        frame.lineWidth = m_field->hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, m_field) : 0;
        frame.state |= QStyle::State_Sunken;
        const QRect contents = style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &frame, m_field)
                                   .marginsRemoved(m_field->textMargins());
        const QFontMetrics metrics = m_field->fontMetrics();
        constexpr int kHorizontalMargin = 2; // as QLineEdit keeps beside its text
        const QRect line(contents.x() + kHorizontalMargin,
                         contents.y() + (contents.height() - metrics.height() + 1) / 2,
                         contents.width() - 2 * kHorizontalMargin, metrics.height());
        QPainter g(this);
        g.setClipRect(contents);
        g.setPen(m_field->palette().placeholderText().color());
        g.drawText(line, QStyle::visualAlignment(m_field->layoutDirection(), m_field->alignment()),
                   metrics.elidedText(m_field->placeholderText(), Qt::ElideRight, line.width()));
    }

private:
    QLineEdit* m_field;
};

} // namespace

Sheet::Sheet(QWidget* parent, QSize content, Qt::WindowModality modality)
    : QDialog(parent), m_scale(LayoutScale::current()) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(modality);
    setFixedSize(LayoutScale::scaled(content, m_scale));
    setSizeGripEnabled(false);
    // Another X client may destroy the native window; the dialog holds the program (or the main window) until
    // it is answered, so it comes back with a new one.
    platform::WindowKeeper::keep(this, [this] { destroy(); });
    // The window the dialog blocks takes no keys: a window manager that gives it the focus (xfwm4 does once
    // a message over the dialog goes) means the dialog, where the user goes on typing.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        QWidget* blocked = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        if (focused != nullptr && blocked != nullptr && focused == blocked->windowHandle() && isVisible() &&
            windowModality() != Qt::NonModal && QApplication::activeModalWidget() == this) {
            activateWindow();
        }
    });
}

void Sheet::onKeyDown(QLineEdit* field, std::function<bool(QLineEdit*, const QString&)> handler) {
    m_keyField = field;
    m_keyHandler = std::move(handler);
    field->installEventFilter(this);
}

void Sheet::tell(const QString& first, const QString& second, QLineEdit* correct) {
    QMessageBox box(QMessageBox::NoIcon, QString(), first + QStringLiteral("\n\n") + second, QMessageBox::Ok, this);
    box.exec();
    if (!isVisible()) {
        return;
    }
    raise();
    activateWindow();
    if (correct != nullptr) {
        correct->setFocus(Qt::OtherFocusReason);
    }
}

void Sheet::showEvent(QShowEvent* event) {
    // Built by now: on a screen too small for the design (a large scale) its fields and buttons scroll.
    ScreenFit::fitFixed(this);
    QDialog::showEvent(event);
}

QRect Sheet::scaled(const QRect& designRect) const {
    return LayoutScale::scaled(designRect, m_scale);
}

bool Sheet::isConfirmKey(const QString& key) {
    return key == QLatin1String("\r") || key == QLatin1String("\x03");
}

bool Sheet::isLongEnough(const QString& password) {
    return characterCount(password) >= kMinimumLength;
}

bool Sheet::longEnough(QLineEdit* first, QLineEdit* second) {
    QLineEdit* tooShort = !isLongEnough(first->text()) ? first : !isLongEnough(second->text()) ? second : nullptr;
    if (tooShort != nullptr) {
        tell(QStringLiteral("Password too short."), QStringLiteral("Choose a better and more secure password."),
             tooShort);
        return false;
    }
    return true;
}

QLineEdit* Sheet::addPasswordField(const char* name, const QString& hint, QRect rect) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(scaled(rect));
    field->setPlaceholderText(hint);
    // A screen reader says what the field wants; the hint is gone once typing starts.
    field->setAccessibleName(hint);
    field->setEchoMode(QLineEdit::Password);
    field->setAlignment(Qt::AlignCenter);
    field->setFrame(true);
    new FocusedHint(field);
    PasswordFieldAccessibility::guard(field);
    return field;
}

QPushButton* Sheet::addButton(const char* name, const QString& caption, QRect rect, bool isDefault) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(scaled(rect));
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    fitCaption(button);
    return button;
}

void Sheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Sheet::closeEvent(QCloseEvent* event) {
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool Sheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_keyField && event->type() == QEvent::KeyPress && m_keyHandler) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool confirm = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QString typed = key->key() == Qt::Key_Return  ? QStringLiteral("\r")
                              : key->key() == Qt::Key_Enter ? QStringLiteral("\x03")
                                                            : key->text();
        if (!key->isAutoRepeat() || !confirm) {
            m_keyHandler(m_keyField, typed);
        }
        if (confirm) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
