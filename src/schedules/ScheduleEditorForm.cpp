#include "schedules/ScheduleEditorForm.h"

#include "core/GlobalProperties.h"
#include "core/Translations.h"
#include "core/ScheduleStore.h"
#include "schedules/ClockTimePicker.h"
#include "schedules/ScheduleChange.h"
#include "schedules/StepperTimePicker.h"
#include "widgets/FocusRing.h"
#include "widgets/LayoutScale.h"
#include "widgets/NamedComboBox.h"
#include "widgets/lists/CaptionFit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

QLabel* label(QLabel* control, const QString& text, Qt::Alignment alignment) {
    control->setText(text);
    control->setAlignment(alignment | Qt::AlignVCenter);
    control->setTextInteractionFlags(Qt::NoTextInteraction);
    control->setWordWrap(false);
    return control;
}

} // namespace

template <typename T> T* ScheduleEditorForm::placed(T* control, const char* name, QRect rect) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(LayoutScale::scaled(rect, m_scale));
    return control;
}

ScheduleEditorForm::ScheduleEditorForm(QWidget* parent) : QWidget(parent), m_scale(LayoutScale::current()) {
    setObjectName(QStringLiteral("ScheduleEditorForm"));
    resize(LayoutScale::scaled(QSize(kWidth, kHeight), m_scale));
    setAutoFillBackground(false);
    createControls();
    openPickers();
}

void ScheduleEditorForm::createControls() {
    m_PickerStartTime = placed(new StepperTimePicker(this), "PickerStartTime", QRect(50, 106, 70, 27));
    m_PickerStartTimeClock = placed(new ClockTimePicker(this), "PickerStartTimeClock", QRect(20, 133, 128, 128));
    m_PickerEndTime = placed(new StepperTimePicker(this), "PickerEndTime", QRect(270, 106, 70, 27));
    m_PickerEndTimeClock = placed(new ClockTimePicker(this), "PickerEndTimeClock", QRect(240, 133, 128, 128));

    m_PopupMenuDay = placed(new NamedComboBox(this), "PopupMenuDay", QRect(132, 49, 235, 20));
    m_PopupMenuDay->addItems({Translations::t_Every(), Translations::t_Sunday(), Translations::t_Monday(),
                              Translations::t_Tuesday(), Translations::t_Wednessday(), Translations::t_Thursday(),
                              Translations::t_Friday(), Translations::t_Saterday()});
    m_PopupMenuDay->setCurrentIndex(0);
    m_PopupMenuApp = placed(new NamedComboBox(this), "PopupMenuApp", QRect(132, 20, 236, 20));
    m_PopupMenuApp->addItem(QStringLiteral("All Protected Apps"));
    m_PopupMenuApp->setCurrentIndex(0);

    m_Label1 = label(placed(new QLabel(this), "Label1", QRect(20, 80, 128, 20)), Translations::t_AllowAccessFrom(),
                     Qt::AlignHCenter);
    m_Label2 = label(placed(new QLabel(this), "Label2", QRect(240, 80, 128, 20)), Translations::t_AllowAccessTo2(),
                     Qt::AlignHCenter);
    m_Label3 = label(placed(new QLabel(this), "Label3", QRect(0, 46, 120, 20)), QStringLiteral("Day"), Qt::AlignRight);
    m_Label4 =
        label(placed(new QLabel(this), "Label4", QRect(0, 18, 120, 20)), QStringLiteral("Application"), Qt::AlignRight);

    m_PushButton1 = placed(new QPushButton(Translations::t_Set(), this), "PushButton1", QRect(140, 271, 127, 20));
    m_PushButton1->setDefault(true);
    m_PushButton1->setAutoDefault(true);
    // The default button is drawn outlined already, and its focus frame hardly shows beside it.
    FocusRing::attach(m_PushButton1);

    fitCaptions(this);
    // A time of a longer format ("12:00 AM") needs more than the design's width: the field grows, centred
    // over its clock.
    for (const auto& [field, clock] : {std::pair<QWidget*, QWidget*>{m_PickerStartTime, m_PickerStartTimeClock},
                                       std::pair<QWidget*, QWidget*>{m_PickerEndTime, m_PickerEndTimeClock}}) {
        const int width = std::min(clock->width(), std::max(field->width(), field->sizeHint().width()));
        field->setGeometry(clock->geometry().center().x() - width / 2, field->y(), width, field->height());
    }

    // Tab runs as the editor reads: application, day, then the start and end times, then Set.
    QWidget::setTabOrder(m_PopupMenuApp, m_PopupMenuDay);
    QWidget::setTabOrder(m_PopupMenuDay, m_PickerStartTime);
    QWidget::setTabOrder(m_PickerStartTime, m_PickerStartTimeClock);
    QWidget::setTabOrder(m_PickerStartTimeClock, m_PickerEndTime);
    QWidget::setTabOrder(m_PickerEndTime, m_PickerEndTimeClock);
    QWidget::setTabOrder(m_PickerEndTimeClock, m_PushButton1);

    // Screen readers name each field after the label above or beside it; the clocks share their field's.
    m_Label4->setBuddy(m_PopupMenuApp);
    m_Label3->setBuddy(m_PopupMenuDay);
    m_Label1->setBuddy(m_PickerStartTime);
    m_Label2->setBuddy(m_PickerEndTime);
    m_PickerStartTimeClock->setAccessibleName(m_Label1->text());
    m_PickerEndTimeClock->setAccessibleName(m_Label2->text());
    // The pop-ups are named by what they choose, their rows are their values.
    m_PopupMenuApp->setAccessibleName(m_Label4->text());
    m_PopupMenuDay->setAccessibleName(m_Label3->text());

    connect(m_PickerStartTime, &StepperTimePicker::Action, this, [this] { PickerStartTime_Action(m_PickerStartTime); });
    connect(m_PickerStartTimeClock, &ClockTimePicker::Action, this,
            [this] { PickerStartTimeClock_Action(m_PickerStartTimeClock); });
    connect(m_PickerEndTime, &StepperTimePicker::Action, this, [this] { PickerEndTime_Action(m_PickerEndTime); });
    connect(m_PickerEndTimeClock, &ClockTimePicker::Action, this,
            [this] { PickerEndTimeClock_Action(m_PickerEndTimeClock); });
    connect(m_PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(m_PushButton1); });
}

void ScheduleEditorForm::openPickers() {
    PickerStartTime_Open(m_PickerStartTime);
    PickerStartTimeClock_Open(m_PickerStartTimeClock);
    PickerEndTime_Open(m_PickerEndTime);
    PickerEndTimeClock_Open(m_PickerEndTimeClock);
}

// The fields sit on the control background, which follows the appearance; the clock faces stay white.

void ScheduleEditorForm::PickerStartTime_Open(StepperTimePicker* picker) {
    StartTimeSelector = picker;
}

void ScheduleEditorForm::PickerStartTimeClock_Open(ClockTimePicker* picker) {
    StartTimeClock = picker;
    picker->setBackgroundColor(Qt::white);
    picker->setDrawsBackground(true);
}

void ScheduleEditorForm::PickerEndTime_Open(StepperTimePicker* picker) {
    EndTimeSelector = picker;
}

void ScheduleEditorForm::PickerEndTimeClock_Open(ClockTimePicker* picker) {
    EndTimeClock = picker;
    picker->setBackgroundColor(Qt::white);
    picker->setDrawsBackground(true);
}

// Each picker hands a change to its twin only; writing the twin raises nothing, so they never echo.

void ScheduleEditorForm::PickerStartTime_Action(StepperTimePicker* picker) {
    StartTimeClock->setDateValue(picker->dateValue());
}

void ScheduleEditorForm::PickerStartTimeClock_Action(ClockTimePicker* picker) {
    StartTimeSelector->setDateValue(picker->dateValue());
}

void ScheduleEditorForm::PickerEndTime_Action(StepperTimePicker* picker) {
    EndTimeClock->setDateValue(picker->dateValue());
}

void ScheduleEditorForm::PickerEndTimeClock_Action(ClockTimePicker* picker) {
    EndTimeSelector->setDateValue(picker->dateValue());
}

void ScheduleEditorForm::setStart(const QDateTime& start) {
    StartTimeClock->setDateValue(start);
    StartTimeSelector->setDateValue(start);
}

void ScheduleEditorForm::setEnd(const QDateTime& end) {
    EndTimeClock->setDateValue(end);
    EndTimeSelector->setDateValue(end);
}

void ScheduleEditorForm::setApp(const QString& name) {
    m_PopupMenuApp->setCurrentIndex(0);
    for (int row = 0; row < m_PopupMenuApp->count(); ++row) {
        if (appName(row) == name) {
            m_PopupMenuApp->setCurrentIndex(row);
            return;
        }
    }
}

QString ScheduleEditorForm::appName(int row) const {
    const QVariant name = m_PopupMenuApp->itemData(row);
    return name.isValid() ? name.toString() : m_PopupMenuApp->itemText(row);
}

void ScheduleEditorForm::setDay(qint64 day) {
    // A day no row stands for (only a damaged file holds one) shows no row: Set then keeps the entry's day,
    // which matches no day, rather than widening the schedule to every day.
    m_PopupMenuDay->setCurrentIndex(day >= 0 && day < m_PopupMenuDay->count() ? int(day) : -1);
}

void ScheduleEditorForm::PushButton1_Action(QPushButton*) {
    using GlobalProperties::ScheduleList;
    const qint64 row = GlobalProperties::rowValue;
    if (row >= 0 && row < qint64(ScheduleList.size())) {
        ScheduleChange change;
        ScheduleEntry& entry = *ScheduleList[size_t(row)];
        const int dayRow = m_PopupMenuDay->currentIndex();
        // setDay showed no row only for a day outside the rows; unless the user chose one, it stays.
        if (dayRow >= 0) {
            entry.day = dayRow;
        }
        const int appRow = m_PopupMenuApp->currentIndex();
        entry.lockedapp = appName(appRow);
        entry.lockedappbundle = GlobalProperties::PopupMenuAppBundleArray.value(appRow);
        entry.HourStart = StartTimeClock->dateValue();
        entry.HourEnd = EndTimeClock->dateValue();
        entry.Enabled = true;
        core::fillListbox();
        change.save();
    }
    emit setPressed();
}
