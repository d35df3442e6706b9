#pragma once

#include "platform/ApplicationProbe.h"

namespace platform {

// The Linux probe: desktop entries and executables, scripts learned by launching them (see
// ApplicationProbe). `followMs` bounds how long a launched script is followed.
class LaunchProbe : public ApplicationProbe {
public:
    static constexpr int kFollowMs = 10000;

    explicit LaunchProbe(int followMs = kFollowMs) : m_followMs(followMs) {}

    ProbedApplication probe(const QString& itemPath) override;

private:
    int m_followMs;
};

} // namespace platform
