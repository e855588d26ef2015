#pragma once

#include <QLabel>

namespace welmora {

// A floating message bar at the bottom of a page. Showing one removes any bar still shown on that page.
class SnackBar : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kDefaultMillis = 2000;

    static SnackBar* show(QWidget* page, const QString& text, int millis = kDefaultMillis);
    // The bar shown on the page now, if any.
    static SnackBar* current(QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* page, const QString& text);
    void place();
};

} // namespace welmora
