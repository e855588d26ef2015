#pragma once

#include "core/base/json.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

namespace welmora {

// Top-level child windows that each run their own instance of the program, the list of those that
// exist, an event when that list changes, and named one-way channels whose single receiver is the main
// window's instance.
class MultiWindowFacility : public QObject
{
    Q_OBJECT
public:
    using Receiver = std::function<void(const std::string& method, const Json& args)>;

    using QObject::QObject;

    // Makes this instance the receiver of the channel. Throws std::runtime_error when it cannot.
    virtual void registerReceiver(const QString& channel, Receiver receiver) = 0;
    // Creates a hidden child window started with the argument text and returns its id (never
    // beginning with "#"). Throws std::runtime_error when the window cannot be created.
    virtual QString createWindow(const QString& argText) = 0;
    // The ids of the child windows that exist now, or none when that cannot be told.
    virtual std::optional<QStringList> windowIds() = 0;

signals:
    void windowsChanged();
    // A child window's process ended abnormally (it crashed, or exited with an error, for example when it
    // could not fetch its arguments); the reason is a short text for the user. Not emitted for the ends
    // that closeAllWindows() causes.
    void windowFailed(const QString& id, const QString& reason);
};

} // namespace welmora
