/*
 * Derives the texts of a run from its choices: package and month names, file names, elapsed time
 * and the period's last day. Periods 13 and 14 are closings with no calendar month, so code that
 * takes a month has to allow for them. Both file names come from one helper and differ only in the
 * document part.
 */
#include "generation/RunContext.h"

#include "core/text/Utils.h"

namespace audesp::generation {

QString packageText(Package package) {
    switch (package) {
    case Package::Isolado:
        return QStringLiteral("BALANCETE-ISOLADO");
    case Package::Conjunto:
        return QStringLiteral("BALANCETE-CONJUNTO");
    case Package::None:
        break;
    }
    return {};
}

QString monthText(int month) {
    static const char16_t* const kMonths[] = {u"Janeiro",
                                              u"Fevereiro",
                                              u"Março",
                                              u"Abril",
                                              u"Maio",
                                              u"Junho",
                                              u"Julho",
                                              u"Agosto",
                                              u"Setembro",
                                              u"Outubro",
                                              u"Novembro",
                                              u"Dezembro",
                                              u"13º Encerramento Parcial",
                                              u"14º Encerramento Final"};
    // Keeps the index inside the array; 0, no month chosen, gives an empty text.
    if (month < 1 || month > 14)
        return {};
    return QString::fromUtf16(kMonths[month - 1]);
}

namespace {

// The month must be 1 to 14: for another, monthText is empty and the name would hold two
// underscores in a row.
QString monthlyFileName(const QString& package, const QString& anoLayout, int month, QStringView what) {
    return package + QLatin1Char('_') + anoLayout + QLatin1Char('_') +
           QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QLatin1Char('_') + monthText(month) +
           QLatin1Char('_') + what.toString() + QStringLiteral("_A.XML");
}

} // namespace

QString trialBalanceFileName(const QString& package, const QString& anoLayout, int month) {
    return monthlyFileName(package, anoLayout, month, u"CONTA-CONTABIL");
}

QString currentAccountsFileName(const QString& package, const QString& anoLayout, int month) {
    return monthlyFileName(package, anoLayout, month, u"CONTAS-CORRENTES");
}

QString elapsedText(const QTime& start, const QTime& now) {
    const QTime whole(now.hour(), now.minute(), now.second());
    // Both steps wrap at midnight together: from 23:59:50 to 00:00:10 secsTo gives -86380, which
    // addSecs turns into 00:00:20. A run of a day or more shows only what exceeds whole days.
    return QTime(0, 0).addSecs(start.secsTo(whole)).toString(QStringLiteral("hh:mm:ss"));
}

QString RunContext::mm() const {
    return QStringLiteral("%1").arg(month(), 2, 10, QLatin1Char('0'));
}

QString RunContext::lastDay() const {
    // Answered before ULTIMO_DIA_MES, which is thus asked about calendar months only.
    if (month() > 12)
        return QStringLiteral("31.12.") + ano;
    const int day = ULTIMO_DIA_MES(month(), ano.toInt());
    return QStringLiteral("%1.%2.%3").arg(day, 2, 10, QLatin1Char('0')).arg(mm(), ano);
}

} // namespace audesp::generation
