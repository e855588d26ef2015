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
// stored company profile; the customer and negotiated prices change it (changed()); the first export,
// print or copy gives it its number, and every one keeps it in the quotation history as it then is, with
// its PDF (a copy in the program's data folder). A window closed before any of them takes no number and
// stores nothing.
class QuotationModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::int64_t()>;

    QuotationModel(AppDatabase& database, std::vector<RecordValues> records, LengthUnit fallbackUnit,
                   QString dataFolder, Clock clock, UtcOffset offset = systemUtcOffset(),
                   QObject* parent = nullptr);

    // Builds the quotation, without a number and storing nothing; the message when it cannot.
    std::optional<UserMessage> start();
    // Takes the quotation's number when it has none yet (changed()); the message when it failed.
    std::optional<UserMessage> takeNumber();
    // The warning before the quotation goes out without the seller's name, address or phone; none when the
    // company profile has them.
    std::optional<std::string> sellerWarning() const;

    const Quotation& quotation() const { return m_quotation; }
    const QImage& logo() const { return m_logo; }
    SheetDocument document() const;

    void setCustomer(const QString& customer);
    // A negotiated unit price for row `row` ("" puts back the computed one); the message when the text
    // is not a price.
    std::optional<UserMessage> setUnitPrice(int row, const QString& text);

    // The quotation numbered (takeNumber) and kept in the history with its PDF in the data folder; the
    // message when it failed.
    std::optional<UserMessage> store();
    // The data folder's copy: quotations/<number>.pdf.
    QString storedPdfPath() const;

    // Numbers the quotation, writes the PDF or the picture to `path` and stores it; the outcome for the
    // user.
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
    bool m_started = false;
    QImage m_logo;
};

// The data folder's folder of quotation PDFs and the company logo's folder.
QString quotationFolder(const QString& dataFolder);
QString companyFolder(const QString& dataFolder);

} // namespace welmora
