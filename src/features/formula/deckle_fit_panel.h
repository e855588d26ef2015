#pragma once

#include "core/corrugator/deckle_quote.h"
#include "core/units/length_unit.h"

#include <QWidget>
#include <array>
#include <string>

class QGridLayout;
class QLabel;
class QToolButton;

namespace welmora {

// Under the calculator's results: the best corrugator width of the live blank ("门幅 220cm × 3开，修边
// 8.8cm（4.0%）", or why none fits), and on demand the ranked widths — the net area of the blank and the
// pieces over the best width and the next three with their trim, the area charged per blank, the run
// length and what the trim costs the order. The
// "门幅设置" button asks for the plant's settings. refresh() touches only what differs, so a keystroke
// costs a text comparison or two.
class DeckleFitPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTableRows = 4;
    static constexpr int kTableColumns = 5;

    explicit DeckleFitPanel(QWidget* parent = nullptr);

    // `shown`: the calculation's inputs are accepted, so there is a blank to fit.
    void refresh(const DeckleQuote& quote, bool shown, LengthUnit unit, double unitPrice);
    void setScale(double s);

    QLabel* fitLine() const { return m_line; }
    QToolButton* tableButton() const { return m_tableButton; }
    QToolButton* settingsButton() const { return m_settingsButton; }
    bool tableShown() const;
    // "净面积 1.4362 ㎡/片 × 100 片" over the table.
    QLabel* tableCaption() const { return m_caption; }
    // The text of a table cell: row 0 is the titles, rows 1 … 4 the candidates ("" past the last).
    QString tableText(int row, int column) const;

signals:
    void settingsRequested();

private:
    void fillTable();

    QLabel* m_line;
    QToolButton* m_tableButton;
    QToolButton* m_settingsButton;
    QWidget* m_table;
    QLabel* m_caption;
    QGridLayout* m_grid;
    std::array<QLabel*, (kTableRows + 1) * kTableColumns> m_cells{};
    DeckleQuote m_quote;
    LengthUnit m_unit = LengthUnit::cm;
    double m_unitPrice = 0;
    bool m_tableDirty = true;
    double m_scale = 1.0;
};

} // namespace welmora
