/*
 * Checks codes against the court's fixed lists and looks in the database for registers in use that
 * still lack a court code. The two checks on a revenue link write their refusal to the run log and
 * return false, while the others hand back a text or a flag and leave reporting to the caller. The
 * group and its desdobro are checked separately, so a caller wanting both rules must call both.
 * The bank check may also change the text it is given.
 */
#include "generation/CourtCodes.h"

#include "core/text/Utils.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"

#include <algorithm>
#include <array>

namespace audesp::generation {

namespace {

// A linear search, so the lists need not be sorted.
template <std::size_t N> bool contains(const std::array<int, N>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

constexpr std::array<int, 50> kGroups{1,   100, 110, 111, 120, 121, 130, 131, 200, 210, 211, 220, 221,
                                      230, 231, 240, 241, 250, 251, 252, 253, 260, 261, 262, 263, 264,
                                      265, 300, 310, 311, 320, 330, 340, 400, 410, 411, 420, 430, 440,
                                      450, 460, 470, 500, 510, 511, 600, 610, 611, 612, 620};

// Groups that may carry any desdobro.
constexpr std::array<int, 14> kGroupsWithDesdobro{100, 130, 200, 210, 220, 230, 240,
                                                  260, 264, 265, 300, 400, 500, 600};

// One string split on " - " when checked. Each row but the last must end with that separator, or
// the codes on either side of the row break would fuse into one piece that matches no bank.
constexpr QStringView kBanks =
    u"001 - 003 - 004 - 008 - 021 - 024 - 025 - 027 - 029 - 031 - 033 - 035 - 036 - 037 - 038 - 039 - "
    u"040 - 041 - 044 - 045 - 047 - 048 - 062 - 063 - 064 - 065 - 066 - 069 - 070 - 072 - 073 - 074 - "
    u"075 - 096 - 104 - 107 - 116 - 148 - 151 - 175 - 204 - 208 - 210 - 212 - 213 - 214 - 215 - 217 - "
    u"218 - 222 - 224 - 225 - 229 - 230 - 233 - 237 - 241 - 243 - 246 - 247 - 248 - 249 - 250 - 252 - "
    u"254 - 263 - 265 - 266 - 300 - 318 - 320 - 341 - 347 - 351 - 353 - 356 - 366 - 370 - 376 - 389 - "
    u"392 - 394 - 399 - 409 - 412 - 422 - 453 - 456 - 464 - 477 - 479 - 487 - 488 - 492 - 494 - 495 - "
    u"505 - 600 - 604 - 610 - 611 - 612 - 613 - 623 - 626 - 630 - 633 - 634 - 637 - 638 - 641 - 643 - "
    u"650 - 652 - 653 - 654 - 655 - 707 - 719 - 721 - 724 - 734 - 735 - 738 - 739 - 740 - 741 - 743 - "
    u"744 - 745 - 746 - 747 - 748 - 749 - 751 - 752 - 753 - 755 - 756 - 757";

// The registers in use without their court code, and the refusal of each kind of unit.
struct Uncoded {
    Sql::Literal select;
    const char16_t* message; // the window's own for the entities
};
// Tried in this order. A unit counts as in use when the budget or expense tables name it; for the
// two kinds of unit, DESDIS rows count only with EXTRA='N', a condition the entity query does not
// have. A null message stands for the text the caller supplies.
constexpr Uncoded kUncoded[] = {
    {"select * from tabempresa where (tabempresa.empresa in (select empresa from desorc) or  "
     "tabempresa.empresa in (select empresa from desdis) or  tabempresa.empresa in (select empresa from "
     "descon)) and  tabempresa.codaudesp is null",
     nullptr},
    {"SELECT PODER||ORGAO UO,NOME,CODAUDESP,PODER,ORGAO FROM TABORGAO WHERE (PODER||ORGAO IN (SELECT "
     "PODER||ORGAO FROM DESORC) OR        PODER||ORGAO IN (SELECT PODER||ORGAO FROM DESDIS WHERE "
     "EXTRA='N')) AND TABORGAO.CODAUDESP IS NULL ORDER BY PODER,ORGAO",
     u"Existem Unidades Orçamentárias sem especificação do codigo audesp fornecido pelo TCE. Entre na opção "
     u"\"Configurações Iniciais\" e informe o codigo Audesp de cada uma das Unidades Orçamentárias "
     u"existentes!"},
    {"SELECT * FROM TABUNIDADE WHERE (CODLO IN (SELECT CODLO FROM DESORC) OR CODLO IN (SELECT CODLO FROM "
     "DESDIS WHERE EXTRA='N')) AND TABUNIDADE.CODAUDESP IS NULL ORDER BY PODER,ORGAO,UNIDADE",
     u"Existem Unidades Executoras sem especificação do codigo audesp fornecido pelo TCE. Entre na opção "
     u"\"Configurações Iniciais\" e informe o codigo Audesp de cada uma das Unidades Executoras existentes!"},
};

} // namespace

// Stops at the first query that finds a row, so only one refusal is reported per call even when
// several registers lack codes. No value means every check passed.
std::optional<QString> courtCodeRefusal(FbAttachment& db, const QString& entityMessage) {
    for (const Uncoded& check : kUncoded)
        if (query::hasRow(db, check.select))
            return check.message ? QString::fromUtf16(check.message) : entityMessage;
    return std::nullopt;
}

// A valid group leaves the log untouched; `onde` goes in front of the message to say where the
// code was found.
bool VERIFICA_CODIGO_APLICACAO(RunLog& log, const QString& x, const QString& onde) {
    if (contains(kGroups, integerOf(x)))
        return true;
    log.setCurrentImage(LogImage::Incorrect);
    log.addError(onde + QStringLiteral("GRUPO DO VINCULO ") + x + QStringLiteral("INVÁLIDO PARA O AUDESP"));
    return false;
}

bool VERIFICA_DESDOBRO_CODIGO_APLICACAO(RunLog& log, const QString& x, const QString& y,
                                        const QString& onde) {
    int group = integerOf(x);
    QString desdobro = y;
    // Group 1 is judged as 110, which may not carry a desdobro, but its "001" counts as "000". So
    // 1 with "001" passes, and 1 with "002" is refused.
    if (group == 1) {
        group = 110;
        if (desdobro == u"001")
            desdobro = QStringLiteral("000");
    }
    // Does not test that the group exists: an unknown group with desdobro "000" passes here. The
    // zeros are compared as text, so only "000" and "00" are accepted, not "0" or an empty
    // desdobro.
    if (contains(kGroupsWithDesdobro, group) || desdobro == u"000" || desdobro == u"00")
        return true;
    log.setCurrentImage(LogImage::Incorrect);
    log.addError(onde + QStringLiteral("VINCULO ") + x + QLatin1Char(' ') + desdobro +
                 QStringLiteral(" NÃO PODE POSSUIR DESDOBRO DIFERENTE DE 000. Só é permitido desdobro p/ os "
                                "códigos(100,130,131,200,210,220,230,240,300,400,500,600)."));
    return false;
}

// An empty code is replaced in the caller's own variable by "001" and then accepted. Other text is
// compared exactly, so "1" or "001 " with a trailing blank is refused.
bool VALIDA_BANCO(QString& e) {
    if (e.isEmpty())
        e = QStringLiteral("001");
    // Whole codes only: a piece such as "0" or "-" of the list is no bank.
    for (const QStringView code : kBanks.split(u" - "))
        if (code == e)
            return true;
    return false;
}

// Returns an empty text when the bank is accepted. Blank input is refused before VALIDA_BANCO
// runs, so its "001" default never applies through this path.
QString BANCO_RECUSADO(QString& e) {
    if (e.trimmed().isEmpty())
        return QStringLiteral(" BANCO NÃO INFORMADO");
    const QString typed = e;
    return VALIDA_BANCO(e) ? QString() : QStringLiteral(" BANCO INVÁLIDO->") + typed;
}

} // namespace audesp::generation
