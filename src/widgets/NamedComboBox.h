#pragma once

#include <QComboBox>

// A pop-up menu that screen readers know by its purpose, its accessible name ("Day"), and whose chosen row
// they read as its value; a plain one is named by its chosen row on this desktop.
class NamedComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit NamedComboBox(QWidget* parent = nullptr);
};
