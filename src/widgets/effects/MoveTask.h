#pragma once

#include "widgets/effects/AnimationKit.h"
#include "widgets/effects/AnimationTask.h"

#include <initializer_list>
#include <memory>
#include <optional>

class QRect;
class QWidget;

namespace AnimationKit {

class Curve;

// Moves and resizes a window or control from where it stands at the first frame to a destination,
// along an easing curve. Each edge is animated only when its key is set, and only animated edges are
// ever written. Positions are rounded down and sizes up on the way; the final frame puts the item
// exactly on the destination.
class MoveTask : public Task {
    Q_OBJECT

public:
    enum Key : quint64 { KeyLeft = 1, KeyTop = 2, KeyWidth = 4, KeyHeight = 8 };

    // A task for a window or a control; it animates nothing until a destination edge is set.
    explicit MoveTask(QWidget* item);

    std::shared_ptr<AnimationKit::Curve> Curve() const { return m_curve; }
    void setCurve(std::shared_ptr<AnimationKit::Curve> curve) { m_curve = std::move(curve); }
    double DurationInSeconds = 1.0;

    bool AnimateLeft() const { return m_keys & KeyLeft; }
    bool AnimateTop() const { return m_keys & KeyTop; }
    bool AnimateWidth() const { return m_keys & KeyWidth; }
    bool AnimateHeight() const { return m_keys & KeyHeight; }
    void setAnimateLeft(bool on) { setKey(KeyLeft, on); }
    void setAnimateTop(bool on) { setKey(KeyTop, on); }
    void setAnimateWidth(bool on) { setKey(KeyWidth, on); }
    void setAnimateHeight(bool on) { setKey(KeyHeight, on); }

    // The destination's edges, truncated toward zero. Writing one sets its key, even to the same value.
    qint64 Left() const { return qint64(m_endBounds.Left); }
    qint64 Top() const { return qint64(m_endBounds.Top); }
    qint64 Width() const { return qint64(m_endBounds.Width); }
    qint64 Height() const { return qint64(m_endBounds.Height); }
    void setLeft(qint64 value);
    void setTop(qint64 value);
    void setWidth(qint64 value);
    void setHeight(qint64 value);

    // Replaces the destination and animates exactly the edges that differ from where the item stands
    // now. False, with every key cleared, when the item has gone.
    virtual bool SetDestination(const Rect& destination);
    bool SetDestination(const QRect& destination);

    // Only the low eight bits of each key count.
    void EnableValues(std::initializer_list<quint64> keys);
    void DisableValues(std::initializer_list<quint64> keys);
    quint64 AnimationKeys() const { return m_keys; }

    // Where the item stood at the first frame; none before it.
    std::optional<Rect> OriginalRect() const { return m_startBounds; }

    bool Completed() override;

    // Puts the item on the destination at once, as the final frame would.
    void JumpToDestination();

protected:
    void Event_Started() override;
    void Event_Perform(bool final) override;

private:
    void setKey(quint64 key, bool on);
    void ApplyRect(const Rect& rect);

    quint64 m_keys = 0;
    std::shared_ptr<AnimationKit::Curve> m_curve;
    Rect m_endBounds;
    std::optional<Rect> m_startBounds;
};

} // namespace AnimationKit
