#pragma once

#include "welmora/app_entry_api.h"

#include <QObject>
#include <QSet>

class QWindow;

namespace welmora {

// Hands every top-level window the library shows to the host's window-created callback (the host
// themes the title bar on Windows), and again when the system colours change.
class HostWindowHook : public QObject
{
    Q_OBJECT
public:
    explicit HostWindowHook(const WelmoraHostCallbacks* host, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void notify(QWindow* window);

    const WelmoraHostCallbacks* m_host;
    QSet<QWindow*> m_seen;
};

} // namespace welmora
