/*
 * Checks values read from a document before they become column values, and keeps the registry that
 * finds a record's loader by its row. A text check answers with an empty string when the value
 * passes and with the Portuguese reason when it does not. readAmount returns either the value or
 * the reason, and readUnsignedAmount puts the sign rule on top of it. closingRefusal takes amounts
 * and natures as already checked and tests just the arithmetic between them.
 */
#include "incorporation/RecordLoader.h"

#include "incorporation/CurrentAccountLoaders.h"
#include "incorporation/RegisterLoaders.h"

#include <QRegularExpression>

namespace audesp::incorporation {

QString overWide(const QString& where, int line, qsizetype length, int width, const QString& column) {
    return QStringLiteral("Linha %1, %2: valor de %3 caracteres, maior que os %4 de %5")
        .arg(line)
        .arg(where)
        .arg(length)
        .arg(width)
        .arg(column);
}

AmountRead readAmount(const QString& text, int digits, int places) {
    // The numbers Decimal reads: a sign, digits and at most one point.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch match = number.match(text);
    const QString whole = match.captured(2);
    QString fraction = match.captured(3);
    // A failed match leaves the captures empty. A bare sign or "." does match the pattern but
    // holds no digit, so it is refused here as well.
    if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty()))
        return {std::nullopt, QStringLiteral("\"%1\" não é um valor").arg(text)};
    // Zeros that change nothing take no room in the column.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    qsizetype lead = 0;
    while (lead < whole.size() && whole.at(lead) == QLatin1Char('0'))
        ++lead;
    if (fraction.size() > places)
        return {std::nullopt, QStringLiteral("\"%1\" tem mais de %2 casas decimais").arg(text).arg(places)};
    // With 15 digits and 2 places, 13 whole digits fit. "0012.500" counts as 2 whole digits and 1
    // place, so padding zeros cause no refusal.
    if (whole.size() - lead > digits - places)
        return {
            std::nullopt,
            QStringLiteral("\"%1\" tem mais de %2 dígitos na parte inteira").arg(text).arg(digits - places)};
    std::optional<Decimal> value = Decimal::parse(text);
    // The retry leaves out the padding that the checks above ignored: "-003.5000" is rebuilt as
    // "-3.5", and a whole part of zeros keeps a single "0".
    if (!value) // past Decimal's places, though only zeros
        value = Decimal::parse(match.captured(1) +
                               (lead == whole.size() ? QStringLiteral("0") : whole.mid(lead)) +
                               (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction));
    if (!value)
        return {std::nullopt, QStringLiteral("\"%1\" não é um valor").arg(text)};
    return {value, {}};
}

QString accountRefusal(const QString& conta) {
    if (conta.size() <= kAccountWidth)
        return {};
    return QStringLiteral("a conta %1 tem %2 caracteres, mais que os %3 de uma conta")
        .arg(conta)
        .arg(conta.size())
        .arg(kAccountWidth);
}

AmountRead readUnsignedAmount(const QString& text, int digits, int places) {
    AmountRead amount = readAmount(text, digits, places);
    const QString written = text.trimmed();
    // "-5.00" and "+5.00" are both refused, while "-0.00" passes because its sign turns nothing.
    if (amount.value && !amount.value->isZero() && !written.isEmpty() && !written.front().isDigit())
        return {std::nullopt, QStringLiteral("\"%1\" não é um valor sem sinal").arg(text)};
    return amount;
}

QString natureRefusal(const QString& nature) {
    if (nature == QLatin1String("D") || nature == QLatin1String("C"))
        return {};
    return QStringLiteral("\"%1\" não é uma natureza (D ou C)").arg(nature);
}

QString closingRefusal(const Decimal& saldoInicial, const QString& natInicial, const Decimal& credito,
                       const Decimal& debito, const Decimal& saldoFinal, const QString& natFinal) {
    // Debit balances count as positive and credit balances as negative. Any nature but "C" is
    // taken as debit, so natureRefusal must have passed both letters before.
    const auto signedBy = [](const Decimal& amount, const QString& nature) {
        return nature == QLatin1String("C") ? -amount : amount;
    };
    // Opening 100.00 C, debits 30.00 and credits 50.00 give -100 + 30 - 50 = -120, so the closing
    // balance must be 120.00 C.
    const Decimal follows = signedBy(saldoInicial, natInicial) + debito - credito;
    if (follows == signedBy(saldoFinal, natFinal))
        return {};
    const auto balance = [](const Decimal& amount, const QString& nature) {
        return amount.toString(2) + QLatin1Char(' ') + nature;
    };
    return QStringLiteral("o saldo final %1 não é o saldo inicial %2 mais os débitos %3 menos os "
                          "créditos %4, que dão %5")
        .arg(balance(saldoFinal, natFinal), balance(saldoInicial, natInicial), debito.toString(2),
             credito.toString(2),
             balance(follows.abs(), follows.isNegative() ? QStringLiteral("C") : QStringLiteral("D")));
}

const RecordLoaders& recordLoaders() {
    // Built on the first call and kept for the whole run. find returns the first match, so the
    // order of these calls decides if two loaders share a row.
    static const RecordLoaders loaders = [] {
        RecordLoaders all;
        addCurrentAccountLoaders(all);
        addRegisterLoaders(all);
        addTrialBalanceLoader(all);
        return all;
    }();
    return loaders;
}

} // namespace audesp::incorporation
