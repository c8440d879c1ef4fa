/*
 * Turns bank branches and account numbers as typed into forms that can be compared and sent to the
 * court. The branch reader splits off a check digit and puts its first objection into the result
 * instead of throwing, so callers must look at the problem text before using the digits. The key
 * functions are independent of it: one normalises four texts, the other compares two results field
 * by field.
 */
#include "generation/BankAccountKey.h"

#include <algorithm>

namespace audesp::generation {

namespace {

// ASCII digits only, and true for empty text, so a blank branch raises no problem through this
// test.
bool onlyDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

CourtBranch courtBranch(const QString& branch, const QString& digit, const QString& field,
                        const QString& digitField, bool ownColumn) {
    CourtBranch out;
    QString typed = branch.trimmed();
    const QString apart = digit.trimmed();
    out.dvAgencia = apart;
    // The last hyphen splits: "12-34-5" leaves "12-34" and digit 5, then refused for its inner
    // hyphen, or read as 1234 when ownColumn is set.
    if (const qsizetype hyphen = typed.lastIndexOf(QLatin1Char('-')); hyphen >= 0) {
        const QString after = typed.mid(hyphen + 1).trimmed();
        typed = typed.left(hyphen).trimmed();
        if (after.isEmpty())
            out.problem = QStringLiteral("a agência \"%1\" (%2) termina num hífen sem o dígito")
                              .arg(branch.trimmed(), field);
        else if (!apart.isEmpty() && apart.compare(after, Qt::CaseInsensitive) != 0)
            out.problem =
                QStringLiteral("a agência \"%1\" (%2) traz o dígito %3, e o dígito da agência (%4) é %5")
                    .arg(branch.trimmed(), field, after, digitField, apart);
        else
            out.dvAgencia = after.toUpper();
    }
    out.agencia = typed;
    if (ownColumn)
        out.agencia.removeIf([](QChar c) { return c < u'0' || c > u'9'; });
    else if (out.problem.isEmpty() && !onlyDigits(typed))
        out.problem =
            QStringLiteral("a agência \"%1\" (%2) tem outros caracteres além dos números e do dígito "
                           "após o hífen")
                .arg(branch.trimmed(), field);
    return out;
}

BankKey bankKey(const QString& banco, const QString& agencia, const QString& conta, const QString& dvConta) {
    const auto number = [](const QString& text) {
        QString t = text.trimmed().toUpper();
        // Stops at one character, so "000" becomes "0" and stays distinct from an empty number.
        while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
            t.remove(0, 1);
        return t;
    };
    // The check digit keeps its zeros: "0" is a digit, while empty means none given.
    return {number(banco), number(agencia), number(conta), dvConta.trimmed().toUpper()};
}

// Not transitive: a key without a digit matches both digit 1 and digit 2, which do not match each
// other, so it cannot serve as a map's equality.
bool sameBankAccount(const BankKey& a, const BankKey& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && (a[3].isEmpty() || b[3].isEmpty() || a[3] == b[3]);
}

} // namespace audesp::generation
