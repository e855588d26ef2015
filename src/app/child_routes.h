#pragma once

#include "core/desktop/entry_arguments.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace welmora {

// The child windows a route can start. Each screen family registers its window here; a route nobody
// registered (or none at all) starts an empty page of zero size.
using ChildWindowFactory = std::function<QWidget*(const EntryArguments&)>;

void registerChildRoute(const QString& route, ChildWindowFactory factory);
// The window for the arguments, or nullptr for an unknown route.
QWidget* createChildWindow(const EntryArguments& entry);

} // namespace welmora
