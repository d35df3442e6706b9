#include "widgets/lists/DragTypes.h"

#include <cstring>

namespace DragTypes {

QString convertOSType(const QString& type) {
    if (type.size() != 4) {
        return type;
    }
    // Linux keeps no registry of four-character type codes; each becomes a private MIME type of
    // ours, with every character outside [A-Za-z0-9] written as "_" and its hex code.
    QString subtype;
    for (QChar c : type) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            subtype += c;
        } else {
            subtype += QLatin1Char('_') + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0'));
        }
    }
    return QStringLiteral("application/x-sentrel-ostype.") + subtype;
}

QByteArray reorderData(const QList<int>& rows) {
    QByteArray data;
    data.reserve(rows.size() * 4);
    for (int row : rows) {
        const qint32 value = row;
        data.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    return data;
}

std::optional<QList<int>> rowsFromReorderData(const QByteArray& data) {
    if (data.size() % 4 != 0) {
        return std::nullopt;
    }
    QList<int> rows;
    for (qsizetype offset = 0; offset + 4 <= data.size(); offset += 4) {
        qint32 value = 0;
        std::memcpy(&value, data.constData() + offset, sizeof(value));
        rows << value;
    }
    return rows;
}

} // namespace DragTypes
