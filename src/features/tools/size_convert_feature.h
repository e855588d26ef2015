#pragma once

#include "core/units/size_convert.h"

#include <QWidget>

namespace welmora {

class NumberField;

// "尺寸换算": metres, centimetres and inches side by side. Typing in one field rewrites the other two
// (through convertSizeInput); the field being typed in keeps the user's text. Nothing is stored:
// leaving the tool and coming back starts empty.
class SizeConvertFeature : public QWidget
{
    Q_OBJECT
public:
    explicit SizeConvertFeature(double s, QWidget* parent = nullptr);

    NumberField* field(LenUnit unit) const;

    // The user changed the text of the field of `unit`.
    void onInputChanged(LenUnit unit);

    // Six decimals, trailing zeros and point removed ("0" for zero, "-0" for a tiny negative value).
    static QString format(double value);

private:
    // Writes a field without counting as a user change.
    static void setText(NumberField* field, const QString& text);

    NumberField* m_m;
    NumberField* m_cm;
    NumberField* m_inch;
    bool m_updating = false;
};

} // namespace welmora
