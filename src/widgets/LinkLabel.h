#pragma once

#include <QLabel>

// A label that acts as a link: screen readers meet it as a link named by its text, whose press action
// does what Space does on it. What a press does is its owner's (the owner handles the label's keys and
// clicks).
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
};
