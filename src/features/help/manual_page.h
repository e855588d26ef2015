#pragma once

#include "help_page.h"

namespace welmora {

// "使用手册": what each screen does, as three cards of numbered notes.
class ManualPage : public HelpPage
{
    Q_OBJECT
public:
    explicit ManualPage(QWidget* parent = nullptr);

    struct Section
    {
        QString title;
        QStringList notes; // an empty note keeps its place as a blank line
    };
    static const QList<Section>& sections();
};

// The manual as a page to push (the home shell's and the login's "使用手册").
QWidget* createManualPage();

} // namespace welmora
