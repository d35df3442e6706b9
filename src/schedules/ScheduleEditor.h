#pragma once

#include <QDialog>

class ScheduleEditorForm;

// The schedule editor: a fixed-size modal window hosting ScheduleEditorForm, over the main window. Set is its
// only way out: there is no close button, and Escape or the window manager's close do nothing. Closed by
// Set, it is discarded; the next use builds it afresh. One instance, reached through
// ScheduleEditor::instance(). While it is open it stays within the user's reach: the main window brings it
// back when it was minimised, and it comes back when another program destroys its window.
class ScheduleEditor : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 386;
    static constexpr int kHeight = 300;

    // The editor, built on first use.
    static ScheduleEditor* instance();
    // The editor if it exists, else null.
    static ScheduleEditor* existingInstance();

    ScheduleEditorForm* EditorForm() const { return m_EditorForm; }

    // Escape and the window manager's close land here, and are refused.
    void reject() override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScheduleEditor(QWidget* parent);
    // Shows the editor again when it is minimised or unmapped while the main window is being used.
    void bringBack();

    ScheduleEditorForm* m_EditorForm = nullptr;
};
