#pragma once

#include <QPointer>
#include <QWidget>

class MaterialBackdrop;
class HiDpiPicture;

// A canvas with a translucent material behind whatever is drawn over it. The material is a painted
// backdrop view that fills the canvas from the moment the canvas opens; values assigned before then
// are kept and applied when it opens.
class TranslucentCanvas : public QWidget {
    Q_OBJECT

public:
    explicit TranslucentCanvas(QWidget* parent = nullptr);

    // Whether such views can be shown: always, since the backdrop is painted by the program itself.
    static bool available();

    void setMaterial(qint64 material);
    void setState(qint64 state);
    // The backdrop's blending mode; 0 until the canvas has opened.
    qint64 blending() const;
    void setBlending(qint64 blending);
    // Applied to the backdrop at once, drawn at the screen's resolution; ignored before the canvas opens
    // and for an invalid picture.
    void setMaskImage(const HiDpiPicture& mask);

    // The hosted backdrop; null until the canvas opens.
    MaterialBackdrop* backdrop() const;

    // Opens the canvas: creates the backdrop with the stored values. Runs once; a canvas that is shown
    // before its owner opened it opens then.
    void Event_Open();
    // Makes the canvas cover its whole window and follow the window's size.
    void fillWindow();

    // The canvas's own painting: transparent and erasing, or opaque and non-erasing.
    bool Transparent() const;
    bool EraseBackground() const;

signals:
    void Open(TranslucentCanvas* view);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 mMaterial = 0;
    qint64 mBlending = 0;
    qint64 mState = 0;
    bool m_opened = false;
    bool m_fillsWindow = false;
    QPointer<MaterialBackdrop> m_view;
};
