#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

// A password dialog of the program: fixed size, no close button, closed only by its own buttons and
// discarded when closed. Escape does nothing, and the window manager's close request is refused, so the
// dialog ends only the ways its handlers choose. Its size and places are the design's, grown as a whole for
// a larger font (LayoutScale).
class Sheet : public QDialog {
    Q_OBJECT

public:
    Sheet(QWidget* parent, QSize content, Qt::WindowModality modality);

    // Runs `handler` with the typed key's character ("\r" for Return, "\x03" for keypad Enter, else the
    // key's text) on every key typed into `field`. Return and Enter stop there, so one press never also
    // reaches a default button.
    void onKeyDown(QLineEdit* field, std::function<bool(QLineEdit*, const QString&)> handler);

    // Shows a modal message of two sentences, separated by an empty line, over this dialog. Once it is
    // dismissed the dialog is active again with the focus in `correct` (when given), where the user goes on
    // typing: a window manager may hand the focus to the window the dialog blocks.
    void tell(const QString& first, const QString& second, QLineEdit* correct = nullptr);

protected:
    // The design's scale for the user's font, fixed when the dialog is built.
    double layoutScale() const { return m_scale; }
    // A rectangle of the design at that scale.
    QRect scaled(const QRect& designRect) const;

    // Whether `key`, as onKeyDown hands it over, is Return or keypad Enter.
    static bool isConfirmKey(const QString& key);
    // Whether both entries of a new password are long enough; if not, says so, puts the focus in the first
    // field that is too short and returns false.
    bool longEnough(QLineEdit* first, QLineEdit* second);
    // Whether `password` has the fewest characters a master password may have.
    static bool isLongEnough(const QString& password);
    // A centred one-line password field with a hint, placed at `rect`.
    QLineEdit* addPasswordField(const char* name, const QString& hint, QRect rect);
    // A push button that Return presses only when it is the dialog's default button.
    QPushButton* addButton(const char* name, const QString& caption, QRect rect, bool isDefault = false);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double m_scale = 1.0;
    QLineEdit* m_keyField = nullptr;
    std::function<bool(QLineEdit*, const QString&)> m_keyHandler;
};
