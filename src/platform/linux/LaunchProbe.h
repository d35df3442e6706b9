#pragma once

#include "LearningLaunch.h"
#include "platform/ApplicationProbe.h"

namespace platform {

// The Linux probe: desktop entries and executables, read through env, shells and "#!" lines; only what a
// shell script does is learned by a LearningLaunch. `followMs` bounds how long that launch is followed.
class LaunchProbe : public ApplicationProbe {
public:
    static constexpr int kFollowMs = 10000;

    explicit LaunchProbe(int followMs = kFollowMs,
                         LearningLaunch::Tracing tracing = LearningLaunch::Tracing::WhenAllowed)
        : m_followMs(followMs), m_tracing(tracing) {}

    ProbedApplication probe(const QString& itemPath) override;

private:
    int m_followMs;
    LearningLaunch::Tracing m_tracing;
};

} // namespace platform
