#pragma once

// DragTypes: the drag-and-drop types of the table list, as MIME types.
//   textType, fileType                       - text/plain, text/uri-list
//   reorderType                              - our private type for rows moved within one list
//   convertOSType(type)                      - a four-character type code becomes our private MIME
//                                              type "application/x-sentrel-ostype.<code>"; any other
//                                              text comes back unchanged
//   reorderData(rows) / rowsFromReorderData  - the reorder value: one 32-bit native-order integer
//                                              per row; data whose size is no whole number of
//                                              integers is refused (std::nullopt)

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace DragTypes {

inline const QString textType = QStringLiteral("text/plain");
inline const QString fileType = QStringLiteral("text/uri-list");
inline const QString reorderType = QStringLiteral("application/x-sentrel-dragreorder");

QString convertOSType(const QString& type);
QByteArray reorderData(const QList<int>& rows);
std::optional<QList<int>> rowsFromReorderData(const QByteArray& data);

} // namespace DragTypes
