#pragma once

#include "core/corrugator/deckle_fit.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace welmora {

// "门幅设置": the plant's widths (mm), the least trim (mm), the most blanks across and the price mode.
// "保存" hands the texts to the save function; its message (the first field at fault) shows under the
// fields and the dialog stays open with everything as typed; without one the dialog closes.
class DeckleSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    using SaveFunction =
        std::function<std::optional<std::string>(const std::string& deckles, const std::string& minTrimMm,
                                                 const std::string& maxOuts, DeckleChargeMode)>;

    DeckleSettingsDialog(const DeckleSettings& settings, SaveFunction save, double s,
                         QWidget* parent = nullptr);

    QLineEdit* decklesField() const { return m_deckles; }
    QLineEdit* minTrimField() const { return m_minTrim; }
    QLineEdit* maxOutsField() const { return m_maxOuts; }
    QRadioButton* netAreaButton() const { return m_netArea; }
    QRadioButton* deckleButton() const { return m_deckle; }
    QLabel* messageLabel() const { return m_message; }
    QPushButton* saveButton() const { return m_save; }

private:
    void onSaveClicked();

    SaveFunction m_saveFunction;
    QLineEdit* m_deckles;
    QLineEdit* m_minTrim;
    QLineEdit* m_maxOuts;
    QRadioButton* m_netArea;
    QRadioButton* m_deckle;
    QLabel* m_message;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

} // namespace welmora
