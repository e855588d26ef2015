#include "child_routes.h"

#include <QHash>

namespace welmora {

namespace {

QHash<QString, ChildWindowFactory>& routes()
{
    static QHash<QString, ChildWindowFactory> table;
    return table;
}

} // namespace

void registerChildRoute(const QString& route, ChildWindowFactory factory)
{
    routes().insert(route, std::move(factory));
}

QWidget* createChildWindow(const EntryArguments& entry)
{
    const auto it = routes().constFind(QString::fromStdString(entry.route));
    return it == routes().cend() ? nullptr : (*it)(entry);
}

} // namespace welmora
