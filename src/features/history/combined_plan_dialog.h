#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;

namespace welmora {

// "拼版": the combined plan of two ticked records beside their separate fits, one line each, over the
// history page until closed.
class CombinedPlanDialog : public QDialog
{
    Q_OBJECT

public:
    CombinedPlanDialog(const QStringList& lines, double s, QWidget* parent = nullptr);

    QStringList lines() const;

private:
    QList<QLabel*> m_lines;
};

} // namespace welmora
