#pragma once

#include <QDateTime>
#include <QWidget>

class ClockTimePicker;
class QComboBox;
class QLabel;
class QPushButton;
class StepperTimePicker;

// The controls and the behaviour of the schedule editor: the application and day pop-ups, the start and
// end time each shown twice (a field of hours and minutes above a clock face, kept in step), and Set,
// which writes them into the schedule being edited.
class ScheduleEditorForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 388;
    static constexpr int kHeight = 300;

    explicit ScheduleEditorForm(QWidget* parent = nullptr);

    // The design's scale for the user's font (LayoutScale): places and size grow with it.
    double layoutScale() const { return m_scale; }

    // The pickers' views, set when each picker opens.
    StepperTimePicker* StartTimeSelector = nullptr;
    ClockTimePicker* StartTimeClock = nullptr;
    StepperTimePicker* EndTimeSelector = nullptr;
    ClockTimePicker* EndTimeClock = nullptr;

    StepperTimePicker* PickerStartTime() const { return m_PickerStartTime; }
    ClockTimePicker* PickerStartTimeClock() const { return m_PickerStartTimeClock; }
    StepperTimePicker* PickerEndTime() const { return m_PickerEndTime; }
    ClockTimePicker* PickerEndTimeClock() const { return m_PickerEndTimeClock; }
    QComboBox* PopupMenuDay() const { return m_PopupMenuDay; }
    QComboBox* PopupMenuApp() const { return m_PopupMenuApp; }
    QLabel* Label1() const { return m_Label1; }
    QLabel* Label2() const { return m_Label2; }
    QLabel* Label3() const { return m_Label3; }
    QLabel* Label4() const { return m_Label4; }
    QPushButton* PushButton1() const { return m_PushButton1; }

    void PickerStartTime_Action(StepperTimePicker* picker);
    void PickerStartTime_Open(StepperTimePicker* picker);
    void PickerStartTimeClock_Action(ClockTimePicker* picker);
    void PickerStartTimeClock_Open(ClockTimePicker* picker);
    void PickerEndTime_Action(StepperTimePicker* picker);
    void PickerEndTime_Open(StepperTimePicker* picker);
    void PickerEndTimeClock_Action(ClockTimePicker* picker);
    void PickerEndTimeClock_Open(ClockTimePicker* picker);
    // Set: writes the choices into the schedule at GlobalProperties::rowValue, switches it on, rebuilds the
    // schedules list, saves and closes the editor.
    void PushButton1_Action(QPushButton* button);

    void setStart(const QDateTime& start);
    void setEnd(const QDateTime& end);
    // Selects the first application row for `name`, else the all-applications row.
    void setApp(const QString& name);
    // The application name of a row of PopupMenuApp: the name it was added with as data (a row whose
    // text says more than the name), else its text.
    QString appName(int row) const;
    // Selects the day row `day` (0 every day, 1 Sunday .. 7 Saturday); any other number selects none.
    void setDay(qint64 day);

signals:
    // Set has written the schedule; the editor closes.
    void setPressed();

private:
    void createControls();
    // Places `control` at the design's `rect`, scaled.
    template <typename T> T* placed(T* control, const char* name, QRect rect);
    void openPickers();

    double m_scale = 1.0;
    StepperTimePicker* m_PickerStartTime = nullptr;
    ClockTimePicker* m_PickerStartTimeClock = nullptr;
    StepperTimePicker* m_PickerEndTime = nullptr;
    ClockTimePicker* m_PickerEndTimeClock = nullptr;
    QComboBox* m_PopupMenuDay = nullptr;
    QComboBox* m_PopupMenuApp = nullptr;
    QLabel* m_Label1 = nullptr;
    QLabel* m_Label2 = nullptr;
    QLabel* m_Label3 = nullptr;
    QLabel* m_Label4 = nullptr;
    QPushButton* m_PushButton1 = nullptr;
};
