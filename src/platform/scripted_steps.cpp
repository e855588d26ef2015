/*
 * Reads steps from an environment variable and passes them in order to a callback from the event
 * loop, doing nothing when the variable is empty.
 */
#include "scripted_steps.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <utility>

namespace welmora {

void runScriptedSteps(QObject* owner, const char* variable,
                      std::function<void(const QString& name, const QString& value)> step)
{
    const QString script = qEnvironmentVariable(variable);
    if (script.isEmpty())
        return;
    // Having owner as context cancels the steps if it is destroyed first.
    QTimer::singleShot(0, owner, [script, step = std::move(step)] {
        // "a=b=c; d" gives a with "b=c", then d with an empty value.
        for (const QString& item : script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            step(item.section(QLatin1Char('='), 0, 0).trimmed(), item.section(QLatin1Char('='), 1));
    });
}

} // namespace welmora
