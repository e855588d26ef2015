#pragma once

#include "core/base/local_time.h"
#include "core/base/user_message.h"
#include "core/sales/quotation.h"
#include "drawing/sheet_document.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace welmora {

class AppDatabase;

// The quotation window's state. Data flow: start() builds the quotation of the ticked records with the
// stored company profile, gives it its number and keeps it in the quotation history with its PDF (a copy
// in the program's data folder); the customer and negotiated prices change it (changed()); every export,
// print or copy stores it again as it then is, so the history keeps what was sent.
class QuotationModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::int64_t()>;

    QuotationModel(AppDatabase& database, std::vector<RecordValues> records, LengthUnit fallbackUnit,
                   QString dataFolder, Clock clock, UtcOffset offset = systemUtcOffset(),
                   QObject* parent = nullptr);

    // Builds, numbers and stores the quotation; the message when it cannot (nothing stored then).
    std::optional<UserMessage> start();

    const Quotation& quotation() const { return m_quotation; }
    const QImage& logo() const { return m_logo; }
    SheetDocument document() const;

    void setCustomer(const QString& customer);
    // A negotiated unit price for row `row` ("" puts back the computed one); the message when the text
    // is not a price.
    std::optional<UserMessage> setUnitPrice(int row, const QString& text);

    // The quotation kept in the history with its PDF in the data folder; the message when it failed.
    std::optional<UserMessage> store();
    // The data folder's copy: quotations/<number>.pdf.
    QString storedPdfPath() const;

    // Writes the PDF or the picture to `path` and stores the quotation; the outcome for the user.
    UserMessage exportPdf(const QString& path);
    UserMessage exportPng(const QString& path);
    QString plainText() const;

signals:
    void changed();

private:
    AppDatabase& m_database;
    std::vector<RecordValues> m_records;
    LengthUnit m_fallbackUnit = LengthUnit::cm;
    QString m_dataFolder;
    Clock m_clock;
    UtcOffset m_offset;
    std::int64_t m_createdAt = 0;
    Quotation m_quotation;
    QImage m_logo;
};

// The data folder's folder of quotation PDFs and the company logo's folder.
QString quotationFolder(const QString& dataFolder);
QString companyFolder(const QString& dataFolder);

} // namespace welmora
