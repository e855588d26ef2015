#include "formula_input_column.h"

#include "core/box/calculation.h"
#include "core/box/limit_check.h"
#include "core/units/decimal.h"
#include "core/units/units.h"
#include "deckle_fit_panel.h"
#include "formula_grade_section.h"
#include "input_limits.h"
#include "widgets/number_field.h"
#include "widgets/ui_style.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace welmora {

namespace {

void setText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void showIf(QWidget* widget, bool visible)
{
    if (widget->isVisibleTo(widget->parentWidget()) != visible)
        widget->setVisible(visible);
}

struct FieldSpec
{
    const char* label;
    const char* suffix;
    bool numeric;
};

constexpr FieldSpec kFields[kFormulaInputCount] = {
    {"长（X）", "", true},        {"宽（Y）", "", true},    {"高（Z）", "", true}, {"数量（N）", "个", true},
    {"单价（P）", "元/㎡", true}, {"材质（q）", "", false}, {"备注", "", false},
};

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

FormulaInputColumn::FormulaInputColumn(QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_styleLine(new QLabel(this)),
      m_customer(new NumberField(QStringLiteral("客户"), QString(), this)),
      m_calculate(new QPushButton(QStringLiteral("计算"), this)),
      m_parameters(new QPushButton(QStringLiteral("参数设置"), this)),
      m_cartonSave(new QCheckBox(QStringLiteral("保存到历史记录"), this)),
      m_boardSave(new QCheckBox(QStringLiteral("保存历史"), this)), m_message(new QLabel(this)),
      m_formula(new QLabel(this)), m_crease(new QLabel(this)), m_deckleFit(new DeckleFitPanel(this)),
      m_gradePicker(new FormulaGradePicker(this)), m_gradeSection(new FormulaGradeSection(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_title);
    column->addWidget(m_styleLine);
    m_styleLine->setTextFormat(Qt::RichText);
    m_styleLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The customer first: a record is filed under it, and a salesperson knows it before the sizes.
    column->addWidget(m_customer);
    m_customer->setNumeric(false);
    m_customer->setHint(QStringLiteral("可不填"));
    connect(m_customer, &NumberField::textEdited, this, &FormulaInputColumn::customerEdited);

    for (int i = 0; i < kFormulaInputCount; ++i) {
        auto* field =
            new NumberField(QString::fromUtf8(kFields[i].label), QString::fromUtf8(kFields[i].suffix), this);
        field->setNumeric(kFields[i].numeric);
        m_fields[static_cast<std::size_t>(i)] = field;
        const auto which = static_cast<FormulaInput>(i);
        if (which == FormulaInput::unitPrice) {
            // The 材质 picker stands beside the price per m² that it fills.
            auto* priceRow = new QHBoxLayout;
            priceRow->addWidget(field, 1);
            priceRow->addWidget(m_gradePicker);
            column->addLayout(priceRow);
        } else {
            column->addWidget(field);
        }
        connect(field, &NumberField::textEdited, this, [this, which] {
            if (which == FormulaInput::length || which == FormulaInput::width)
                enforceMax(which, kMaxLengthInput);
            else if (which == FormulaInput::height)
                enforceMax(which, kMaxHeightInput);
            emit inputEdited(which, this->field(which)->text());
        });
        setTabOrder(i > 0 ? m_fields[static_cast<std::size_t>(i - 1)]->lineEdit() : m_customer->lineEdit(),
                    field->lineEdit());
    }
    setTabOrder(field(FormulaInput::unitPrice)->lineEdit(), m_gradePicker);
    setTabOrder(m_gradePicker, field(FormulaInput::material)->lineEdit());
    field(FormulaInput::note)->setHint(QStringLiteral("可不填"));
    field(FormulaInput::note)->setLabelSize(sizes::kSmallText);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_calculate, 1);
    buttons->addWidget(m_parameters, 1);
    column->addLayout(buttons);
    column->addWidget(m_cartonSave);
    column->addWidget(m_message);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(colourStyle(palette::kAlertRed));

    auto* resultRow = new QHBoxLayout;
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    for (auto& line : m_results) {
        line = new QLabel(this);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(line);
    }
    resultRow->addLayout(lines, 1);
    resultRow->addWidget(m_boardSave, 0, Qt::AlignTop);
    column->addLayout(resultRow);
    column->addWidget(m_deckleFit);
    column->addWidget(m_gradeSection);
    column->addWidget(m_formula);
    m_formula->setWordWrap(true);
    column->addWidget(m_crease);
    column->addStretch(1);

    // Tab follows the page: the seven fields, "计算", "参数设置", then the save box of the tab shown
    // (hidden ones are skipped). Enter in any field presses "计算".
    QWidget* previous = field(FormulaInput::note)->lineEdit();
    for (QWidget* next : {static_cast<QWidget*>(m_calculate), static_cast<QWidget*>(m_parameters),
                          static_cast<QWidget*>(m_cartonSave), static_cast<QWidget*>(m_boardSave)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // Then the strength block: its toggle and, when open, its fields.
    setTabOrder(previous, m_gradeSection->strengthToggle());
    previous = m_gradeSection->strengthToggle();
    for (int i = 0; i < FormulaGradeSection::kStrengthFieldCount; ++i) {
        QWidget* next = m_gradeSection->field(static_cast<FormulaGradeSection::StrengthField>(i))->lineEdit();
        setTabOrder(previous, next);
        previous = next;
    }
    for (NumberField* f : m_fields)
        connect(f->lineEdit(), &QLineEdit::returnPressed, m_calculate, &QPushButton::click);
    connect(m_customer->lineEdit(), &QLineEdit::returnPressed, m_calculate, &QPushButton::click);

    connect(m_calculate, &QPushButton::clicked, this, &FormulaInputColumn::calculateClicked);
    connect(m_parameters, &QPushButton::clicked, this, &FormulaInputColumn::parametersClicked);
    connect(m_boardSave, &QCheckBox::clicked, this, &FormulaInputColumn::saveToggled);
    connect(m_cartonSave, &QCheckBox::clicked, this, &FormulaInputColumn::saveToggled);
    connect(m_gradePicker, &FormulaGradePicker::aboutToOpen, this, &FormulaInputColumn::gradeListOpening);
    connect(m_gradePicker, &FormulaGradePicker::gradePicked, this, &FormulaInputColumn::gradePicked);
    connect(m_gradeSection, &FormulaGradeSection::strengthEdited, this, &FormulaInputColumn::strengthEdited);
    ensureInputLimits();
    // Styled by the page's first setScale, at the width it is shown at.
}

QWidget* FormulaInputColumn::lastInTabOrder() const
{
    return m_gradeSection->field(FormulaGradeSection::kCaliper)->lineEdit();
}

void FormulaInputColumn::ensureInputLimits()
{
    if (m_limitsInstalled)
        return;
    m_limitsInstalled = true;
    field(FormulaInput::length)->setProperty("maxValue", kMaxLengthInput);
    field(FormulaInput::width)->setProperty("maxValue", kMaxLengthInput);
    field(FormulaInput::height)->setProperty("maxValue", kMaxHeightInput);
}

void FormulaInputColumn::enforceMax(FormulaInput which, double max)
{
    if (m_enforcing)
        return;
    QLineEdit* edit = field(which)->lineEdit();
    const QString shortened = enforceMaxText(edit->text(), max);
    if (shortened == edit->text())
        return;
    m_enforcing = true;
    edit->setText(shortened);
    edit->setCursorPosition(static_cast<int>(shortened.size()));
    m_enforcing = false;
}

void FormulaInputColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateStyleLine();
}

void FormulaInputColumn::updateStyleLine()
{
    // One line: the style word is cut with an ellipsis when the column is too narrow for it.
    const QString prefix = QStringLiteral("当前箱型：");
    QFont bold = m_styleLine->font();
    bold.setBold(true);
    const int room =
        std::max(0, m_styleLine->width() - QFontMetrics(m_styleLine->font()).horizontalAdvance(prefix));
    const QString word = QFontMetrics(bold).elidedText(m_styleWord, Qt::ElideRight, room);
    setText(m_styleLine, prefix + QStringLiteral("<span style=\"color:%1; font-weight:bold;\">%2</span>")
                                      .arg(css(palette::kAlertRed), word.toHtmlEscaped()));
}

void FormulaInputColumn::addCustomerField(QWidget* field)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->indexOf(m_customer) + 1, field);
}

QLineEdit* FormulaInputColumn::customerLineEdit() const
{
    return m_customer->lineEdit();
}

void FormulaInputColumn::setScale(double s)
{
    m_scale = s;
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->setSpacing(px(10 * s));
    for (NumberField* f : m_fields)
        f->setScale(s);
    m_customer->setScale(s);
    QFont titleFont = font();
    titleFont.setPixelSize(textPx(sizes::kPageTitleText, s));
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    QFont body = font();
    body.setPixelSize(textPx(sizes::kBodyText, s));
    for (QWidget* w : {static_cast<QWidget*>(m_styleLine), static_cast<QWidget*>(m_message),
                       static_cast<QWidget*>(m_formula), static_cast<QWidget*>(m_crease),
                       static_cast<QWidget*>(m_boardSave), static_cast<QWidget*>(m_cartonSave)})
        w->setFont(body);
    for (QLabel* line : m_results)
        line->setFont(body);
    m_deckleFit->setScale(s);
    updateStyleLine();
    const QString buttonStyle =
        QStringLiteral(
            "QPushButton { min-height: %1px; border-radius: %2px; font-size: %3px; font-weight: bold;"
            " background: %4; color: %5; border: none; }"
            "QPushButton:pressed { background: %6; }")
            .arg(px(40 * s))
            .arg(px(sizes::kButtonRadius * s))
            .arg(textPx(sizes::kTitleText, s))
            .arg(css(palette::kAlertRed), css(palette::kWhite), css(palette::kAlertRedPressed));
    m_calculate->setStyleSheet(buttonStyle);
    m_parameters->setStyleSheet(buttonStyle);
    m_gradePicker->setScale(s);
    m_gradeSection->setScale(s);
}

void FormulaInputColumn::refresh(const FormulaWorkspace& ws, const CalcOutcome& live)
{
    ensureInputLimits();
    const int tab = ws.currentTab();
    const LengthUnit unit = ws.displayUnit();
    if (tab != m_lastTab) {
        m_lastTab = tab;
        setText(m_title, tab == kCartonTab ? QStringLiteral("纸箱计算") : QStringLiteral("纸板计算"));
    }
    showIf(m_cartonSave, tab == kCartonTab);
    showIf(m_boardSave, tab != kCartonTab);
    if (m_styleWord != q(ws.styleWord())) {
        m_styleWord = q(ws.styleWord());
        updateStyleLine();
    }
    if (unit != m_lastUnit) {
        m_lastUnit = unit;
        const QString suffix = q(unitLabelUpper(unit));
        for (FormulaInput which : {FormulaInput::length, FormulaInput::width, FormulaInput::height})
            field(which)->setSuffix(suffix);
    }
    for (int i = 0; i < kFormulaInputCount; ++i)
        m_fields[static_cast<std::size_t>(i)]->setText(q(ws.input(static_cast<FormulaInput>(i))));
    if (m_customer->text() != q(ws.userName()))
        m_customer->setText(q(ws.userName()));
    for (QCheckBox* box : {m_boardSave, m_cartonSave}) {
        if (box->isChecked() != ws.saveToRecord())
            box->setChecked(ws.saveToRecord());
    }

    showIf(m_message, live.message.has_value());
    setText(m_message, live.message ? q(*live.message) : QString());
    const BoxMetrics& m = live.metrics;
    // Under a message the inputs are not what the results would be computed from ("6O" reads as 0), so
    // every result line shows "—": nothing wrong can be read, copied or previewed from them. A value
    // that is not finite or absurdly large shows as "—" too rather than as "Infinity" or hundreds of digits.
    const bool resultsShown = !live.message;
    const auto shown = [resultsShown](double value, int decimals) {
        return resultsShown ? q(formatResultNumber(value, decimals)) : QStringLiteral("—");
    };
    const bool sizesShown =
        resultsShown && formatResultNumber(m.expandSize, 1) != "—" && formatResultNumber(m.cutSize, 1) != "—";
    // Priced by the charged width (门幅计价), the area, total and formula are the charged ones.
    const DeckleQuote quote = ws.deckleQuote(live);
    setText(m_results[0],
            (quote.charged() ? QStringLiteral("计价面积：%1 平方米") : QStringLiteral("面积：%1 平方米"))
                .arg(shown(quote.area, 2)));
    setText(m_results[1], QStringLiteral("总价：%1 元")
                              .arg(resultsShown ? q(formatResultMoney(quote.total)) : QStringLiteral("—")));
    setText(m_results[2],
            QStringLiteral("尺寸：") + (sizesShown ? q(resultSizeText(unit, m)) : QStringLiteral("—")));
    // A plain sheet holds nothing: it has no volume.
    const bool sheet = ws.style() == PaperBoxType::type6;
    setText(m_results[3],
            QStringLiteral("体积：%1 立方米").arg(sheet ? QStringLiteral("—") : shown(m.volume, 4)));
    setText(m_formula, QStringLiteral("公式：") + q(quote.formulaText).trimmed());
    m_deckleFit->refresh(quote, !live.message && tab <= kCartonTab, unit, live.unitPrice);
    m_gradePicker->refresh(ws.grade());
    m_gradeSection->refresh(ws.grade(), live);
    setText(m_crease,
            QStringLiteral("连做状态：") + (ws.continuousCrease() ? QStringLiteral("连做(连续压线)")
                                                                  : QStringLiteral("不连做(断开压线)")));
}

} // namespace welmora
