/*
 * Turns values stored in the registers into the numbers, codes and identifications the accounting
 * registers document sends, and builds its file and schema names. The functions work on their
 * arguments alone, so they can be called in any order; two of them, for postal codes and states,
 * also rewrite the argument passed in. A contract's process number takes its year from the general
 * number/year rule, and the bidding code read from free text is what the test for expenses without
 * bidding expects. CourtKeys alone carries state from call to call, so it must start empty for
 * each document.
 */
#include "monthly/CadastrosRules.h"

#include "core/text/Utils.h"

namespace audesp::monthly {

namespace {

QString twoDigits(int month) {
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace

QString TIPO_MOVIMENTO_CADASTRO() {
    return QStringLiteral("INCLUSAO");
}

QString FORMATA_NUMERO_ANO(const QString& e, const QString& exercicio) {
    const QString text = e.trimmed();
    const QString none = QStringLiteral("0/0000");
    if (APENAS_DIGITOS(text).isEmpty())
        return none;
    QString number;
    // Stops at the first character that is no digit and keeps leading zeros: "0012-3/2014" gives
    // "0012".
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        number += c;
    }
    // The year is what the last two characters hold of digits: "12/5" is of 2005, not "20/5".
    const QString year = APENAS_DIGITOS(text.right(2));
    // The pivot is 30: "10/30" becomes "10/2030" and "10/31" becomes "10/1931".
    if (!year.isEmpty())
        return number + (year.toInt() <= 30 ? QStringLiteral("/20") : QStringLiteral("/19")) +
               ZEROS_ESQUERDA(2, year);
    // Reached when the last two characters hold no digit: "7/AB" takes `exercicio` as its year,
    // while "A1/BC" has no leading number either and gives "0/0000".
    return number.trimmed().isEmpty() ? none : number + QLatin1Char('/') + exercicio;
}

QString FORMATA_CODIGO_APLICACAO(const QString& vingrupo, const QString& vincodigo) {
    if (vingrupo == u"001")
        return QStringLiteral("11000");
    // The group is tested first, so a code that is no number passes through unread in other
    // groups. The code is appended as stored, zeros included: "264" with "05" gives "264205", but
    // with "0" it falls through to "2640".
    if ((vingrupo == u"264" || vingrupo == u"265") && integerOf(vincodigo) != 0)
        return vingrupo + QLatin1Char('2') + vincodigo;
    return vingrupo + vincodigo;
}

std::optional<QString> FORMATA_CPF_CNPJ(const QString& t) {
    // Punctuation is dropped before counting, so a number already formatted comes out the same.
    const QString d = APENAS_DIGITOS(t);
    if (d.size() == 11)
        return d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) +
               QLatin1Char('-') + d.mid(9, 2);
    if (d.size() == 14)
        return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) +
               QLatin1Char('/') + d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
    return std::nullopt;
}

bool FORMATA_CEP(QString& t) {
    const QString d = APENAS_DIGITOS(t);
    if (d.size() != 8)
        return false;
    t = d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('-') + d.mid(5, 3);
    return true;
}

bool VALIDA_UF(QString& e) {
    static const QStringList kStates{
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
        QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
        QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
        QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    // The caller's text is changed even when the answer is false: " xx " comes back as "XX".
    e = e.trimmed().toUpper();
    if (e.isEmpty())
        e = QStringLiteral("SP");
    // Whole codes only: a piece of the list such as "C " or "- " is no state.
    return kStates.contains(e);
}

int numeroOuZero(const QString& text) {
    return text.trimmed().isEmpty() ? 0 : integerOf(text);
}

QString numeroConvenio(const QString& numconv, bool asStored) {
    if (asStored)
        return numconv;
    // Digits on both sides of a separator run together: "123/2014" becomes "1232014".
    const QString digits = APENAS_DIGITOS(numconv);
    return digits.isEmpty() ? numconv : digits;
}

QString numeroContrato(const QString& numero, const QString& contratoXml, bool xmlMode) {
    if (xmlMode && !contratoXml.trimmed().isEmpty())
        return contratoXml;
    return numero.trimmed();
}

QString numeroProcessoContrato(const QString& numero, const QString& codigo, const QString& ano, bool xmlMode,
                               const QString& exercicio) {
    if (xmlMode)
        return numero.trimmed() + QLatin1Char('/') + ano;
    // The last four characters of the formatted code are the year: "0007/14" becomes "0007/2014",
    // then "2014". A code without digits gives "0000".
    return numero.trimmed() + QLatin1Char('/') + FORMATA_NUMERO_ANO(codigo.trimmed(), exercicio).right(4);
}

int codigoLicitacao(const QString& modali) {
    if (modali.trimmed().isEmpty())
        return 9;
    // Order matters, as the first part found wins: a text holding both "DISPENSA" and "OUTRO" gets
    // 5. The parts stop short of accented letters, so "Pregão" still matches "PREG".
    static const struct {
        const char* part;
        int code;
    } kParts[] = {{"DISPENSA ART.", 5}, {"DISPENSA", 5}, {"INEX", 6},   {"OUTRO", 9}, {"CONCUR", 1},
                  {"CONV", 2},          {"TOMAD", 3},    {"CONCOR", 4}, {"PREG", 7},  {"BEC", 8}};
    const QString upper = upperAscii(modali);
    for (const auto& p : kParts)
        if (upper.contains(QLatin1String(p.part)))
            return p.code;
    return 0;
}

bool semLicitacao(int codigo) {
    return codigo == 5 || codigo == 6 || codigo == 9;
}

Identificacao identificacaoParte(const ParteCadastro& parte, bool xmlMode) {
    const QString digits = APENAS_DIGITOS(parte.documento);
    // A long enough document decides alone, whatever `codtip` says, and is sent as bare digits: 13
    // digits still make a CPF, 14 a CNPJ.
    if (!parte.documento.isEmpty() && digits.size() >= 10) {
        if (digits.size() > 13)
            return {IdentificacaoKind::CNPJ, QStringLiteral("01"), digits};
        return {IdentificacaoKind::CPF, QStringLiteral("02"), digits};
    }
    if (!xmlMode)
        return {IdentificacaoKind::Especial, QStringLiteral("03"), parte.especial};
    const QString codtip = parte.codtip.trimmed();
    const bool courtNumber = !parte.docXml.trimmed().isEmpty();
    if (codtip == u"03")
        return {IdentificacaoKind::Especial, codtip, courtNumber ? parte.docXml : parte.especial};
    return {IdentificacaoKind::InscricaoGenerica, codtip, courtNumber ? parte.docXml : parte.generica};
}

QString cadastrosFileName(generation::Package package, const QString& anoLayout, int month, bool reenvio) {
    return generation::packageText(package) + (reenvio ? QStringLiteral("_Reenvio_") : QStringLiteral("_")) +
           anoLayout + QLatin1Char('_') + twoDigits(month) + QLatin1Char('_') + generation::monthText(month) +
           QStringLiteral("_Cadastros-Contabeis_A.XML");
}

QStringList cadastrosOlderFileNames(generation::Package package, const QString& anoLayout, int month,
                                    bool reenvio) {
    // Neither older form has the two-digit month number, so removing them cannot hit the file just
    // written. The re-send part keeps the two documents' names apart.
    const QString pacote = generation::packageText(package);
    const QString mes = generation::monthText(month);
    const QString resend = reenvio ? QStringLiteral("Reenvio_") : QString();
    return {pacote + QStringLiteral("_CadastrosContabeis_A_") + resend + anoLayout + QLatin1Char('_') + mes +
                QStringLiteral(".XML"),
            pacote + QLatin1Char('_') + resend + anoLayout + QLatin1Char('_') + mes +
                QStringLiteral("_Cadastros-Contabeis_A.XML")};
}

QString cadastrosSchemaName(const QString& anoLayout) {
    return QStringLiteral("AUDESP_CADASTROSCONTABEIS_") + anoLayout + QStringLiteral("_A");
}

std::optional<CourtKeys::Repeat> CourtKeys::add(const QString& key, const QString& code,
                                                const QString& content) {
    // An existing entry is left untouched, so later repeats are compared with the first register,
    // not the latest. After code "1" with content "x", code "2" with "y" returns "1" and false,
    // and code "3" with "x" returns "1" and true.
    const auto [at, added] = m_seen.try_emplace(key, code, content);
    if (added)
        return std::nullopt;
    return Repeat{at->second.first, at->second.second == content};
}

} // namespace audesp::monthly
