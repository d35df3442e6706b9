#pragma once

#include "platform/LoginItems.h"

#include <QHash>
#include <QList>
#include <QString>

namespace platform {

// Remembers what it was asked to register and switch, and starts or ends nothing.
class FakeLoginItems : public LoginItems {
public:
    struct Call {
        enum class Kind { Register, SetEnabled };
        Kind kind = Kind::Register;
        QString name;
        bool flag = false; // `update` of a registration, `enabled` of a switch
        bool operator==(const Call&) const = default;
    };

    bool RegisterHelperApp(const QString& name, bool update) override {
        m_calls.append({Call::Kind::Register, name, update});
        if (m_result && !m_enabled.contains(name)) {
            m_enabled.insert(name, false);
        }
        return m_result;
    }

    bool LoginItemSetEnabled(const QString& identifier, bool enabled) override {
        m_calls.append({Call::Kind::SetEnabled, identifier, enabled});
        if (!m_result || !m_enabled.contains(identifier)) {
            return false;
        }
        m_enabled[identifier] = enabled;
        return true;
    }

    bool isRegistered(const QString& name) const { return m_enabled.contains(name); }
    bool isEnabled(const QString& identifier) const { return m_enabled.value(identifier, false); }
    const QList<Call>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

    // What both operations answer (true unless set); false also leaves the items as they are.
    void setResult(bool result) { m_result = result; }

private:
    QList<Call> m_calls;
    QHash<QString, bool> m_enabled;
    bool m_result = true;
};

} // namespace platform
