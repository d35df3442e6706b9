#pragma once

#include "platform/ApplicationProbe.h"

#include <QHash>
#include <QStringList>

namespace platform {

// Answers with the results it was given per item path, and notes every item asked about; an unknown
// item is not an application.
class FakeApplicationProbe : public ApplicationProbe {
public:
    ProbedApplication probe(const QString& itemPath) override {
        probed.append(itemPath);
        return results.value(itemPath, ProbedApplication{{}, {}, QStringLiteral("Not an application.")});
    }

    QHash<QString, ProbedApplication> results;
    QStringList probed;
};

} // namespace platform
