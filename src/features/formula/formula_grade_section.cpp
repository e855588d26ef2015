#include "formula_grade_section.h"

#include "core/units/decimal.h"
#include "core/units/units.h"
#include "widgets/number_field.h"
#include "widgets/ui_style.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace welmora {

namespace {

constexpr const char* kNoGrade = "不选材质";

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

QString number(double value, int decimals)
{
    return q(trimTrailingZeros(formatFixed(value, decimals)));
}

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

void setColour(QLabel* label, const QColor& colour)
{
    const QString style = boldTextStyle(label->font().pixelSize(), colour);
    if (label->styleSheet() != style)
        label->setStyleSheet(style);
}

QColor safetyColour(SafetyLevel level)
{
    switch (level) {
    case SafetyLevel::sufficient:
        return palette::kSuccessGreen;
    case SafetyLevel::marginal:
        return palette::kCaution;
    case SafetyLevel::insufficient:
        break;
    }
    return palette::kAlertRed;
}

struct FieldSpec
{
    const char* label;
    const char* suffix;
    const char* hint;
};

constexpr FieldSpec kStrengthFields[FormulaGradeSection::kStrengthFieldCount] = {
    {"单箱毛重", "kg", "装满后一箱的重量"}, {"堆码高度", "米", "整垛的高度"},
    {"储存天数", "天", "30 天内 K=1.6"},    {"K", "", ""},
    {"实测边压", "N/m", "可不填"},          {"实测厚度", "mm", "可不填"},
};

} // namespace

FormulaGradePicker::FormulaGradePicker(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("gradePicker"));
    setToolTip(QStringLiteral("从材质库选材质，单价按材质的纸板价填入"));
    addItem(QString::fromUtf8(kNoGrade));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit gradePicked(index <= 0 ? QString() : itemText(index)); });
}

void FormulaGradePicker::showPopup()
{
    emit aboutToOpen();
    QComboBox::showPopup();
}

void FormulaGradePicker::refresh(const FormulaGrade& grade)
{
    QStringList names;
    for (const BoardGrade& g : grade.library())
        names << q(g.name);
    const QString picked = grade.picked() ? q(grade.picked()->name) : QString();
    // A picked grade that the library no longer has stays shown: the calculation still uses it.
    if (!picked.isEmpty() && !names.contains(picked))
        names << picked;
    if (names != m_names) {
        m_names = names;
        const QSignalBlocker block(this);
        clear();
        addItem(QString::fromUtf8(kNoGrade));
        addItems(names);
    }
    const int index = picked.isEmpty() ? 0 : static_cast<int>(m_names.indexOf(picked)) + 1;
    if (currentIndex() != index) {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
    }
}

void FormulaGradePicker::setScale(double s)
{
    m_scale = s;
    setTextFont(this, sizes::kBodyText, s);
    setMinimumHeight(px(36 * s));
    // The arrow's area without a frame of its own: styled or not, it would draw a square edge over the
    // field's rounded right-hand corner.
    setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: %2px; padding: 0 %3px;"
                                 " background: %4; color: %5; }"
                                 " QComboBox::drop-down { border: none; width: %6px; }")
                      .arg(css(palette::kFieldBorder))
                      .arg(px(6 * s))
                      .arg(px(8 * s))
                      .arg(css(palette::kWhite), css(palette::kOnSurface))
                      .arg(px(20 * s)));
}

void FormulaGradePicker::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    // The arrow of the frameless drop-down area: a small triangle centred in it, in the text's colour.
    const double side = height() / 5.0;
    const QPointF centre(width() - px(10 * m_scale) - 1, height() / 2.0);
    QPainterPath arrow;
    arrow.moveTo(centre.x() - side / 2, centre.y() - side / 4);
    arrow.lineTo(centre.x() + side / 2, centre.y() - side / 4);
    arrow.lineTo(centre.x(), centre.y() + side / 4);
    arrow.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(arrow, isEnabled() ? palette::kOnSurface : palette::kDisabledText);
}

FormulaGradeSection::FormulaGradeSection(QWidget* parent)
    : QWidget(parent), m_weight(new QLabel(this)), m_toggle(new QToolButton(this)), m_body(new QWidget(this)),
      m_bct(new QLabel(m_body)), m_requirement(new QLabel(m_body)), m_safety(new QLabel(m_body)),
      m_cheapest(new QLabel(m_body)), m_message(new QLabel(m_body))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_weight);
    m_weight->setObjectName(QStringLiteral("gradeWeight"));
    m_weight->setWordWrap(true);
    m_weight->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_weight->hide();

    m_toggle->setObjectName(QStringLiteral("strengthToggle"));
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    column->addWidget(m_body);

    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kStrengthFieldCount; ++i) {
        const FieldSpec& field = kStrengthFields[i];
        auto* f = new NumberField(QString::fromUtf8(field.label), QString::fromUtf8(field.suffix), m_body);
        f->setNumeric(true);
        f->setHint(QString::fromUtf8(field.hint));
        m_fields[static_cast<std::size_t>(i)] = f;
        body->addWidget(f);
        connect(f, &NumberField::textEdited, this, [this] { emit strengthEdited(texts()); });
    }
    for (QLabel* line : {m_bct, m_requirement, m_safety, m_cheapest, m_message}) {
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body->addWidget(line);
    }
    m_safety->setObjectName(QStringLiteral("safetyFactor"));
    m_cheapest->setObjectName(QStringLiteral("cheapestGrade"));
    m_body->hide();

    connect(m_toggle, &QToolButton::toggled, this, &FormulaGradeSection::setStrengthOpen);
    updateToggleText();
    // Styled by the input column's setScale.
}

StrengthTexts FormulaGradeSection::texts() const
{
    const auto read = [this](StrengthField which) { return field(which)->text().toStdString(); };
    return {read(kGrossKg), read(kStackHeight), read(kStorageDays), read(kK), read(kEct), read(kCaliper)};
}

void FormulaGradeSection::setStrengthOpen(bool open)
{
    if (m_toggle->isChecked() != open) {
        const QSignalBlocker block(m_toggle);
        m_toggle->setChecked(open);
    }
    if (m_open == open)
        return;
    m_open = open;
    m_body->setVisible(open);
    updateToggleText();
}

void FormulaGradeSection::updateToggleText()
{
    m_toggle->setArrowType(m_open ? Qt::DownArrow : Qt::RightArrow);
    m_toggle->setText(QStringLiteral("抗压校核（堆码）"));
}

void FormulaGradeSection::setScale(double s)
{
    m_scale = s;
    static_cast<QVBoxLayout*>(layout())->setSpacing(px(8 * s));
    static_cast<QVBoxLayout*>(m_body->layout())->setSpacing(px(8 * s));
    for (NumberField* f : m_fields)
        f->setScale(s);
    for (QLabel* line : {m_weight, m_bct, m_requirement, m_cheapest, m_message})
        setTextFont(line, sizes::kBodyText, s);
    setTextFont(m_safety, sizes::kBodyText, s, true);
    setTextFont(m_toggle, sizes::kBodyText, s, true);
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: %1px 0; %2 }")
                                .arg(px(4 * s))
                                .arg(colourStyle(palette::kAlertRed)));
    m_message->setStyleSheet(colourStyle(palette::kAlertRed));
    m_safety->setStyleSheet(QString());
}

void FormulaGradeSection::refresh(const FormulaGrade& grade, const CalcOutcome& live)
{
    // The fields keep what the user typed; they are set only when the workspace holds other texts.
    const StrengthTexts& held = grade.strengthTexts();
    const std::array<const std::string*, kStrengthFieldCount> values = {
        &held.grossKg, &held.stackHeightM, &held.storageDays, &held.k, &held.ectNPerM, &held.caliperMm};
    for (int i = 0; i < kStrengthFieldCount; ++i) {
        const QString value = q(*values[static_cast<std::size_t>(i)]);
        if (m_fields[static_cast<std::size_t>(i)]->text() != value)
            m_fields[static_cast<std::size_t>(i)]->setText(value);
    }

    const GradeQuote quote = grade.quote(live);
    const bool weighed = quote.boxWeightKg && quote.orderWeightKg;
    showIf(m_weight, weighed);
    if (weighed)
        setText(m_weight, QStringLiteral("单箱重量：%1 kg　订单重量：%2 kg")
                              .arg(number(*quote.boxWeightKg, 3), number(*quote.orderWeightKg, 2)));

    const QString kHint =
        QStringLiteral("按天数 %1")
            .arg(number(
                stackK({std::nullopt, std::nullopt, grade.strength().stack.storageDays, std::nullopt}), 2));
    if (kHint != m_kHint) {
        m_kHint = kHint;
        field(kK)->setHint(kHint);
    }
    const auto& figures = quote.figures;
    field(kEct)->setHint(figures && figures->ectNPerCm
                             ? QStringLiteral("估算 %1").arg(number(ectNPerM(*figures->ectNPerCm), 0))
                             : QStringLiteral("可不填"));
    field(kCaliper)->setHint(figures ? QStringLiteral("楞高之和 %1").arg(number(figures->caliperMm, 2))
                                     : QStringLiteral("可不填"));

    setText(m_bct, QStringLiteral("抗压强度 BCT：") +
                       (quote.bctN ? number(*quote.bctN, 0) + QStringLiteral(" N")
                                   : QStringLiteral("—（需材质的环压或实测边压与厚度）")));
    setText(m_requirement,
            QStringLiteral("堆码要求 P：") +
                (quote.requiredN
                     ? QStringLiteral("%1 N（K=%2）").arg(number(*quote.requiredN, 0), number(quote.k, 2))
                     : QStringLiteral("—（需单箱毛重和堆码高度）")));
    if (quote.safetyFactor) {
        setText(m_safety, QStringLiteral("安全系数：%1").arg(number(*quote.safetyFactor, 2)));
        setColour(m_safety, safetyColour(safetyLevel(*quote.safetyFactor, quote.k)));
    } else {
        setText(m_safety, QStringLiteral("安全系数：—"));
        setColour(m_safety, palette::kOnSurface);
    }
    QString cheapestText = QStringLiteral("满足要求的最便宜材质：");
    if (!quote.requiredN) {
        cheapestText += QStringLiteral("—");
    } else if (const auto choice = grade.cheapest(quote, live)) {
        cheapestText += QStringLiteral("%1（%2 元/㎡，安全系数 %3）")
                            .arg(q(grade.library()[choice->index].name), number(choice->boardPricePerM2, 2),
                                 number(choice->safetyFactor, 2));
    } else {
        cheapestText += grade.libraryJudgeable() ? QStringLiteral("材质库中没有达到 K 的材质")
                                                 : QStringLiteral("无法判断（材质库的纸张缺少环压数据）");
    }
    setText(m_cheapest, cheapestText);
    const std::optional<std::string>& message =
        grade.strength().message ? grade.strength().message : quote.stackMessage;
    showIf(m_message, message.has_value());
    setText(m_message, message ? q(*message) : QString());
}

} // namespace welmora
