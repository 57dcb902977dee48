#pragma once

#include "Core.Utils.Logging.h"

#include <QStringList>

// A timing logger that keeps its lines and can show them to the user as a
// text file.
class TLoggingMemory : public TLogger
{
public:
    explicit TLoggingMemory(TClock clock = {});

    const QStringList &Lines() const { return FLines; }
    // Writes all lines to "kestrane.logging.txt" in the user's private
    // temporary folder (readable only by the user) and opens it with the
    // desktop's viewer. Nothing is written while there are no lines.
    void VerboseOut() override;
    // The file VerboseOut writes.
    static QString LogFileName();

protected:
    void WriteLine(const QString &line) override { FLines.append(line); }

private:
    QStringList FLines;
};
