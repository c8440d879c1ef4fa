#pragma once

#include "core/report/ReportDefinition.h"
#include "core/report/ViewerReports.h"
#include "core/text/Decimal.h"

#include <string_view>

// What the report tests print: the client of the page header and the viewer's rows.
namespace audesp::report::test {

inline Money money(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

// A current-account row of the viewer; each nature follows the sign of its balance.
inline QrbRow movement(const char* tag, const char* campos, const char* conta, const char* corrente,
                       const char* start, const char* debit, const char* credit, const char* end) {
    QrbRow r;
    r.TAG = QString::fromUtf8(tag);
    r.CAMPOS = QString::fromUtf8(campos);
    r.CONTA = QString::fromUtf8(conta);
    r.CORRENTE = QString::fromUtf8(corrente);
    r.ENTIDADE = 1;
    r.SALDOINICIAL = money(start);
    r.NATINICIAL = r.SALDOINICIAL->isNegative() ? QStringLiteral("D") : QStringLiteral("C");
    r.DEBIT = money(debit);
    r.CREDI = money(credit);
    r.SALDOATUAL = money(end);
    r.NATFINAL = r.SALDOATUAL->isNegative() ? QStringLiteral("D") : QStringLiteral("C");
    return r;
}

// The client and the time of printing every report test uses; `fileName` is the footer's.
inline ReportContext sampleContext(const QString& fileName) {
    ReportContext context;
    context.client = {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"), QStringLiteral("12.345.678/0001-90"),
                      QStringLiteral("RUA DAS FLORES, 100")};
    context.printedAt = QDateTime(QDate(2014, 11, 3), QTime(9, 5, 7));
    context.fileName = fileName;
    return context;
}

} // namespace audesp::report::test
