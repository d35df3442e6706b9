#include "mainwindow/LogStore.h"

#include "core/Clock.h"
#include "core/GlobalProperties.h"
#include "core/LogObject.h"
#include "core/Pictures.h"
#include "core/StoreFile.h"
#include "core/Translations.h"
#include "mainwindow/StoreMessage.h"
#include "mainwindow/Window1.h"
#include "platform/Paths.h"
#include "widgets/lists/Appearance.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListCellTV.h"

#include <QLocale>

#include <optional>

namespace {

const QString kSeparator = QStringLiteral("!!!");

QString logFilePath() {
    return platform::Paths::appDataFolder() + QStringLiteral("/SentrelDatabase.plist");
}

LogObject& logDictionary() {
    if (!GlobalProperties::LogDictionary) {
        GlobalProperties::LogDictionary = std::make_shared<LogObject>();
    }
    return *GlobalProperties::LogDictionary;
}

QPixmap eventPicture(bool refused) {
    return refused ? dociconsmall() : doccheckiconsmall();
}

bool isRefused(const QString& eventText) {
    return eventText.contains(Translations::t_failed());
}

} // namespace

namespace GlobalMethodes {

bool load_logdatabase() {
    LogObject& log = logDictionary();
    log.clear();
    const QString path = logFilePath();
    QByteArray bytes;
    const StoreFile::ReadResult result = StoreFile::read(path, StoreFile::kLargeStoreCap, bytes);
    if (result != StoreFile::ReadResult::Missing) {
        std::optional<LogObject> loaded;
        if (result == StoreFile::ReadResult::Read) {
            loaded = LogObject::fromJson(bytes);
        }
        if (loaded) {
            log = std::move(*loaded);
        } else {
            // The user's record survives under a name of its own, and the user learns where.
            StoreMessage::keepDamagedAside(path,
                                           QStringLiteral("The access log could not be read, so it starts empty."));
        }
    }
    fill_Log(log);
    return true;
}

bool fill_Log(const LogObject& log) {
    ListBoxTV* list = Window1::instance()->cocoaListbox();
    // Chosen once while the list is built; header rows keep their colour if the appearance changes later.
    // Colour values: transparency in the top byte (0 opaque), then red, green and blue.
    const quint32 headerColour = isDarkAppearance() ? 0x006C6B6Au : 0x00DDDBDEu;
    for (int i = 0; i < log.count(); ++i) {
        list->AddRow(log.nameAt(i));
        if (ListCellTV* header = list->CellStyle(list->LastIndex(), 0)) {
            header->BackgroundColor = headerColour;
        }

        const QJsonValue value = log.valueAt(i);
        const QString text = LogObject::textOf(value);
        if (value.isObject() || value.isArray()) {
            list->AddRow(text);
            list->setRowPicture(list->LastIndex(), eventPicture(isRefused(text)));
            continue;
        }
        const QStringList pieces = text.split(kSeparator);
        // The last piece follows the last separator: empty for every day the program wrote.
        for (qsizetype p = 0; p + 1 < pieces.size(); ++p) {
            list->AddRow(pieces.at(p));
            list->setRowPicture(list->LastIndex(), eventPicture(isRefused(pieces.at(p))));
        }
    }
    list->Reload();
    return true;
}

bool save_logdatabase() {
    return StoreFile::writeAtomically(logFilePath(), logDictionary().toJson());
}

QDateTime append_Log(const QString& appName, const QString& outcome, bool allowed, bool photo) {
    const QDateTime stamp = Clock::currentDateTime();
    const QLocale locale = QLocale::system();

    QString event = locale.toString(stamp.time(), QLocale::ShortFormat) + QStringLiteral(" - Application ") +
                    QLatin1Char('"') + appName + QLatin1Char('"') + QLatin1Char(' ') + outcome;
    if (!allowed && photo) {
        event += QLatin1Char(' ') + Translations::t_Photoevidencetaken();
    }

    ListBoxTV* list = Window1::instance()->cocoaListbox();
    list->AddRow(event);
    list->setRowPicture(list->LastIndex(), eventPicture(!allowed));

    LogObject& log = logDictionary();
    const QString day = locale.toString(stamp.date(), QLocale::LongFormat);
    const QString before = log.hasName(day) ? LogObject::textOf(log.value(day)) : QString();
    log.setValue(day, before + event + kSeparator);

    save_logdatabase();
    return stamp;
}

} // namespace GlobalMethodes
