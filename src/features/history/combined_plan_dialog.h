#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

namespace welmora {

// "拼版": the combined plan of two ticked records beside their separate fits, one line each, over the
// history page until closed.
class CombinedPlanDialog : public QDialog
{
    Q_OBJECT

public:
    CombinedPlanDialog(const QStringList& lines, double s, QWidget* parent = nullptr);

    QStringList lines() const;
    QPushButton* orderSheetButton() const { return m_orderSheet; }

signals:
    // "按拼版生成订购单": the order sheet of the two records on the plan's width.
    void orderSheetRequested();

private:
    QList<QLabel*> m_lines;
    QPushButton* m_orderSheet = nullptr;
};

} // namespace welmora
