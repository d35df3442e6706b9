// The windows on desktops other than a light one at the standard font: a dark palette, a larger
// application font and the German texts.
#include "mainwindow/MainWindow.h"

#include "access/FirstRunWindow.h"
#include "access/SettingsGateSheet.h"
#include "access/ChangePasswordSheet.h"
#include "core/GlobalProperties.h"
#include "core/Translations.h"
#include "schedules/ScheduleEditorForm.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "widgets/LayoutScale.h"
#include "widgets/lists/Listbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    palette.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    palette.setColor(QPalette::Button, QColor(0x3C, 0x3C, 0x3C));
    palette.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Link, QColor(0x5A, 0xB0, 0xFF));
    return palette;
}

// Each test builds its windows under the desktop it sets, and leaves the application as it found it.
class OtherDesktops : public ::testing::Test {
protected:
    void TearDown() override {
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
        QLocale::setDefault(m_locale);
    }

    TempHome home;

private:
    QPalette m_palette = QApplication::palette();
    QFont m_font = QApplication::font();
    QLocale m_locale;
};

// The top-level windows and panels that hold captions, built as the program builds them, and gone again
// at the end of the test.
struct Windows {
    MainWindow& main = *startedWindow();
    FirstRunWindow* setup = FirstRunWindow::instance();
    SettingsGateSheet* askSheet = SettingsGateSheet::instance();
    ChangePasswordSheet* changeSheet = ChangePasswordSheet::instance();
    std::unique_ptr<ScheduleEditorForm> editor = std::make_unique<ScheduleEditorForm>();

    ~Windows() {
        delete setup;
        delete askSheet;
        delete changeSheet;
        delete MainWindow::existingInstance();
    }

    QList<QWidget*> roots() { return {&main, setup, askSheet, changeSheet, editor.get()}; }
};

QColor textColour(const QWidget* widget, QPalette::ColorRole role = QPalette::WindowText) {
    return widget->palette().color(role);
}

TEST_F(OtherDesktops, FixedTextColoursAreKeptOnLightAndGiveWayOnDark) {
    {
        Windows light;
        for (const QLabel* label : {light.main.Label1(), light.main.Label2(), light.main.Label10()}) {
            EXPECT_EQ(textColour(label), QColor(Qt::black)) << label->objectName().toStdString();
        }
        EXPECT_EQ(textColour(light.main.LabelChangePW()), QColor(0x04, 0x32, 0xFF));
        EXPECT_EQ(textColour(light.setup->Label5()), QColor(Qt::black));
        EXPECT_EQ(textColour(light.setup->TextField1(), QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(textColour(light.setup->TextField1(), QPalette::Text), QColor(Qt::black));
    }

    const QPalette dark = darkPalette();
    QApplication::setPalette(dark);
    Windows shaded;
    for (const QLabel* label : {shaded.main.Label1(), shaded.main.Label2(), shaded.main.Label10()}) {
        EXPECT_EQ(textColour(label), dark.color(QPalette::WindowText)) << label->objectName().toStdString();
    }
    EXPECT_EQ(textColour(shaded.main.LabelChangePW()), dark.color(QPalette::Link));
    EXPECT_EQ(textColour(shaded.setup->Label5()), dark.color(QPalette::WindowText));
    // The warning stays red: it reads on either.
    EXPECT_EQ(textColour(shaded.setup->Label9()), QColor(Qt::red));
    for (const QLineEdit* field : {shaded.setup->TextField1(), shaded.setup->TextField2()}) {
        EXPECT_EQ(textColour(field, QPalette::Base), dark.color(QPalette::Base));
        EXPECT_EQ(textColour(field, QPalette::Text), dark.color(QPalette::Text));
        EXPECT_EQ(textColour(field, QPalette::PlaceholderText), dark.color(QPalette::PlaceholderText));
    }
}

// Where a caption's text is drawn inside its control, in the control's coordinates.
QRect textRoom(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->contentsRect();
    }
    QStyleOptionButton option;
    option.initFrom(control);
    option.text = static_cast<QAbstractButton*>(control)->text();
    const bool box = qobject_cast<QCheckBox*>(control) != nullptr;
    return control->style()->subElementRect(box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option,
                                            control);
}

QString captionOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->wordWrap() || !label->pixmap().isNull() ? QString() : label->text();
    }
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QPushButton*>(control)) {
        return static_cast<const QAbstractButton*>(control)->text();
    }
    return QString();
}

// The captions of root a user can see: shown and within the window, not the off-window templates.
QList<QWidget*> visibleCaptions(QWidget* root) {
    QList<QWidget*> found;
    for (QWidget* control : root->findChildren<QWidget*>()) {
        const QRect inRoot(control->mapTo(root, QPoint(0, 0)), control->size());
        if (!captionOf(control).isEmpty() && control->isVisibleTo(root) && root->rect().contains(inRoot)) {
            found.append(control);
        }
    }
    return found;
}

// Where the caption's text is drawn, placed as its control aligns it, in the parent's coordinates.
QRect inkOf(QWidget* control) {
    const QString shown = captionOf(control);
    const QSize size(control->fontMetrics().horizontalAdvance(shown), control->fontMetrics().height());
    const auto* label = qobject_cast<QLabel*>(control);
    const Qt::Alignment alignment = label                                 ? label->alignment()
                                    : qobject_cast<QPushButton*>(control) ? Qt::AlignCenter
                                                                          : Qt::AlignLeft | Qt::AlignVCenter;
    return QStyle::alignedRect(control->layoutDirection(), alignment, size, textRoom(control))
        .translated(control->pos());
}

// Where a field, pop-up or time field shows its value, in its own coordinates, and the value it shows.
std::pair<QRect, QString> valueRoom(QWidget* control) {
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        return {box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box),
                box->currentText()};
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.buttonSymbols = spin->buttonSymbols();
        option.frame = spin->hasFrame();
        option.subControls =
            QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        return {spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin),
                spin->text()};
    }
    auto* field = static_cast<QLineEdit*>(control);
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QString shown = field->text().isEmpty() ? field->placeholderText() : field->text();
    return {field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field), shown};
}

// The fields, pop-ups and time fields of `root` a user can see, not those inside another control.
QList<QWidget*> visibleValues(QWidget* root) {
    QList<QWidget*> found;
    for (QWidget* control : root->findChildren<QWidget*>()) {
        const bool value = qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
                           (qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(control->parentWidget()) &&
                            !qobject_cast<QAbstractSpinBox*>(control->parentWidget()));
        const QRect inRoot(control->mapTo(root, QPoint(0, 0)), control->size());
        if (value && control->isVisibleTo(root) && root->rect().contains(inRoot)) {
            found.append(control);
        }
    }
    return found;
}

struct FontCase {
    const char* name;
    qreal pointSize; // 0: the desktop's own
    const char* language;
};

class CaptionsFit : public OtherDesktops, public ::testing::WithParamInterface<FontCase> {};

TEST_P(CaptionsFit, EachCaptionIsWholeOrElidedWithItsTextAsTip) {
    // A larger font grows the windows as a whole; in English no caption needs to give way then.
    const FontCase c = GetParam();
    if (c.pointSize > 0) {
        QFont font = QApplication::font();
        font.setPointSizeF(c.pointSize);
        QApplication::setFont(font);
    }
    QLocale::setDefault(QLocale(QLatin1String(c.language)));

    Windows windows;
    // The designed size at the window's scale, whether or not this display's screen would hold it.
    const QSize design =
        LayoutScale::scaled(QSize(MainWindow::kDesignWidth, MainWindow::kDesignHeight), windows.main.layoutScale());
    windows.main.setContentSize(design.width(), design.height());
    int elided = 0;
    for (QWidget* root : windows.roots()) {
        for (QWidget* control : visibleCaptions(root)) {
            const QString shown = captionOf(control);
            const std::string where =
                (root->objectName() + "/" + control->objectName() + " \"" + shown + "\"").toStdString();
            EXPECT_LE(control->fontMetrics().horizontalAdvance(shown), textRoom(control).width()) << where;
            // The caption's text runs under no other control beside it (nor under another caption's text: on
            // this design some controls' boxes touch, their texts do not).
            for (QWidget* other : control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const bool input = qobject_cast<QAbstractButton*>(other) || qobject_cast<QLabel*>(other) ||
                                   qobject_cast<QLineEdit*>(other) || qobject_cast<QComboBox*>(other);
                if (other != control && input && other->isVisibleTo(root)) {
                    const QRect area = captionOf(other).isEmpty() ? other->geometry() : inkOf(other);
                    EXPECT_FALSE(inkOf(control).intersects(area))
                        << where << " under " << other->objectName().toStdString();
                }
            }
            if (shown.endsWith(QChar(0x2026))) {
                ++elided;
                EXPECT_TRUE(control->toolTip().startsWith(shown.chopped(1))) << where;
                EXPECT_GT(control->toolTip().size(), shown.size() - 1) << where;
                EXPECT_EQ(control->accessibleName(), control->toolTip()) << where;
            }
        }
    }
    // Fields, pop-ups and time fields show their whole value (or hint), a line high.
    for (QWidget* root : windows.roots()) {
        for (QWidget* control : visibleValues(root)) {
            const auto [room, value] = valueRoom(control);
            const std::string where =
                (root->objectName() + "/" + control->objectName() + " \"" + value + "\"").toStdString();
            EXPECT_LE(control->fontMetrics().horizontalAdvance(value), room.width()) << where;
            EXPECT_LE(control->fontMetrics().height(), room.height() + 1) << where;
        }
    }
    // Wrapped texts keep every line inside their label.
    for (const QLabel* label : {windows.setup->Label5(), windows.setup->Label9()}) {
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->objectName().toStdString();
    }
    // The photo option is the longest caption of its column: where it is elided, it is whole in its tip.
    const QCheckBox* photo = windows.main.PrefTakePhoto();
    if (photo->text() != Translations::t_TakePhoto()) {
        EXPECT_EQ(photo->toolTip(), Translations::t_TakePhoto());
    }
    // In German as in English every caption is whole at the standard size; German at a larger font may
    // still need the tip.
    if (QLatin1String(c.language) != QLatin1String("de") || c.pointSize == 0) {
        EXPECT_EQ(elided, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, CaptionsFit,
                         ::testing::Values(FontCase{"Standard", 0, "en"}, FontCase{"Points12", 12, "en"},
                                           FontCase{"Points15", 15, "en"}, FontCase{"German", 0, "de"},
                                           FontCase{"GermanPoints12", 12, "de"}),
                         [](const ::testing::TestParamInfo<FontCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// Texts the design gives a fixed size (the link, the hot-key line, the gate's sentence, the welcome) grow with
// the user's font as the windows do, and so do the painted rows' texts.
TEST_F(OtherDesktops, FixedTextSizesFollowTheUsersFont) {
    struct Sizes {
        qreal link, hotKey, sentence, welcome;
        int rowInk; // the height of a painted schedule row's ink
    };
    auto measure = [] {
        Windows windows;
        auto entry = std::make_shared<ScheduleEntry>();
        entry->lockedapp = QStringLiteral("All Protected Apps");
        entry->HourStart = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
        entry->HourEnd = QDateTime(QDate(2026, 3, 10), QTime(18, 0));
        GlobalProperties::ScheduleList = {entry};
        Listbox* list = windows.main.ListboxDatum();
        QImage row(1200, 200, QImage::Format_RGB32);
        row.fill(Qt::white);
        {
            QPainter g(&row);
            windows.main.ListboxDatum_CellTextPaint(list, g, 0, 0, 0, 0);
        }
        GlobalProperties::ScheduleList.clear();
        int top = row.height();
        int bottom = -1;
        for (int y = 0; y < row.height(); ++y) {
            for (int x = 40; x < 600; ++x) {
                if (qGray(row.pixel(x, y)) < 160) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        auto size = [](const QWidget* label) {
            return QFontInfo(label->font()).pixelSize() > 0 ? qreal(QFontInfo(label->font()).pixelSize()) : 0.0;
        };
        return Sizes{size(windows.main.LabelChangePW()), size(windows.main.Label10()), size(windows.askSheet->Label1()),
                     size(windows.setup->Label5()), bottom - top};
    };
    const Sizes standard = measure();
    QFont font = QApplication::font();
    font.setPointSizeF(15);
    QApplication::setFont(font);
    const Sizes large = measure();
    const qreal grown = LayoutScale::current();
    ASSERT_GT(grown, 1.3);
    for (const auto& [name, before, after] :
         {std::tuple{"link", standard.link, large.link}, std::tuple{"hot-key line", standard.hotKey, large.hotKey},
          std::tuple{"gate sentence", standard.sentence, large.sentence},
          std::tuple{"welcome", standard.welcome, large.welcome},
          std::tuple{"schedule row", qreal(standard.rowInk), qreal(large.rowInk)}}) {
        EXPECT_GE(after, before * grown * 0.85) << name << ": " << before << " -> " << after;
    }
}

TEST_F(OtherDesktops, CaptionFollowsItsNewTextAndSize) {
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPushButton* button = window.EnableButton();
    button->setText(Translations::t_disablequenor());
    button->repaint();
    EXPECT_EQ(button->text(), Translations::t_disablequenor());
    EXPECT_TRUE(button->toolTip().isEmpty());

    const QString longer = Translations::t_disablequenor().repeated(6);
    button->setText(longer);
    button->repaint();
    EXPECT_TRUE(button->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(button->toolTip(), longer);

    button->resize(button->fontMetrics().horizontalAdvance(longer) + 200, button->height());
    EXPECT_EQ(button->text(), longer);
    EXPECT_TRUE(button->toolTip().isEmpty());
}

// The schedules page at the window's smallest width: a row's texts stay inside the row, "End at" too.
TEST_F(OtherDesktops, ScheduleRowKeepsItsTimesAtTheSmallestWidth) {
    MainWindow window;
    window.PagePanel()->setCurrentIndex(1);
    window.setContentSize(680, MainWindow::kDesignHeight);
    window.show();
    auto entry = std::make_shared<ScheduleEntry>();
    entry->lockedapp = QStringLiteral("All Protected Apps");
    entry->HourStart = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
    entry->HourEnd = QDateTime(QDate(2026, 3, 10), QTime(18, 0));
    GlobalProperties::ScheduleList = {entry};
    Listbox* list = window.ListboxDatum();
    const int rowWidth = list->viewport()->width();
    ASSERT_LT(rowWidth, 300);

    QImage row(600, 50, QImage::Format_RGB32);
    row.fill(Qt::white);
    {
        QPainter g(&row);
        window.ListboxDatum_CellTextPaint(list, g, 0, 0, 0, 0);
    }
    auto inked = [&row](int left, int right, int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (qGray(row.pixel(x, y)) < 160) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_FALSE(inked(rowWidth, row.width(), 0, row.height()));
    // The end time is written just before the edit icon, on the second line.
    EXPECT_TRUE(inked(rowWidth - 100, rowWidth - 30, 30, 42));
    GlobalProperties::ScheduleList.clear();
    window.hide();
}

} // namespace
