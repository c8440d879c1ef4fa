/*
 * Selects the agreements of one month or re-send by SQL and turns each row into an item of the
 * document, logging the gaps of its register entry on the way. A monthly run takes an agreement by
 * its first use in the period, a re-send by its mark. The first-use condition is written once and
 * shared by the month's statement, the check on the codes that commitments and revenue entries
 * name, and the report of agreements without an entity, so the three agree on what belongs to the
 * month. begin() must come before fill(), which relies on the numbering setting read there.
 */
#include "core/data/ClientDataSet.h"
#include "core/text/Utils.h"
#include "generation/Queries.h"
#include "monthly/CadastrosRules.h"
#include "monthly/CadastrosSection.h"
#include "monthly/CadastrosSections.h"

namespace audesp::monthly {

namespace {

// ---- Agreements: sent in the first month a commitment or a revenue entry uses them ----

// A field of the agreement register the court needs; missing when its text holds no digit.
struct RequiredField {
    // Name of a column in the result of select(), so an alias such as CODIF_FAVORECIDO has to
    // match the alias given there.
    const char* column;
    // Follows the agreement's code in the error line, hence the blank it starts with.
    const char* suffix;
    const char* solution;
};

constexpr RequiredField kRequiredFields[] = {
    {"NUMCONV", " SEM NÚMERO DO CONVÊNIO.", "INFORME O NÚMERO DO CONVENIO"},
    {"DATA", " SEM DATA DO CONVÊNIO.", "INFORME A DATA DO CONVENIO"},
    {"DTVENC", " SEM DATA DE VENCIMENTO.", "INFORME A DATA DE VENCIMENTO"},
    {"VINGRUPO", " SEM GRUPO DE APLICAÇÃO.", "INFORME O GRUPO DE APLICAÇÃO"},
    {"VINCODIGO", " SEM CODIGO DE APLICAÇÃO.", "INFORME O CODIGO DE APLICAÇÃO"},
    {"FONGRUPO", " SEM FONTE DE RECURSO.", "INFORME A FONTE DE RECURSO"},
    {"CODIF_FAVORECIDO", " SEM INFORMAÇÃO DO FAVORECIDO.", "INFORME O ORGÃO FAVORECIDO"},
    {"CODIF_CONCEDIDO", " SEM INFORMAÇÃO DO ORGÃO CONCESSOR.", "INFORME O ORGÃO CONCESSOR"},
    {"LEGISLACAOTIPO", " SEM INFORMAÇÃO DO TIPO DE LEGISLAÇÃO.", "INFORME O TIPO DE LEGISLAÇÃO"},
    // Sent as the year 0 otherwise, which no agreement has.
    {"ANOCONVENIO", " SEM ANO DO CONVÊNIO.", "INFORME O ANO DO CONVENIO"},
};

class ConvenioInicialSection : public CadastrosSection {
public:
    QString name() const override { return QStringLiteral("ConvenioInicial"); }
    Sql entityColumn() const override { return "CADCONV.EMPRESA"; }
    SectionCancel cancel() const override { return SectionCancel::Flag; }

    // Nothing changes the client row during a run: its settings are read once.
    void begin(SectionRun& run) override { m_numeroComoGravado = convenioComoGravado(run); }

    // The pieces fit by position: select() ends at the joins, firstUsedInPeriod() opens the WHERE,
    // and the entity condition has to bring its own AND.
    Sql monthStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + firstUsedInPeriod(run) + entity + Sql(" ORDER BY CADCONV.CONVENIO");
    }

    // First use plays no part here: an agreement first used long ago goes out again when its
    // REENVIO holds the run's month number. The columns are those of the month's statement, so
    // fill() serves both.
    Sql resendStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + marked(run) + entity + Sql(" ORDER BY CADCONV.CONVENIO");
    }

    QString registro(ClientDataSet& row) const override {
        return QStringLiteral("CONVÊNIO ") + text(row, "CONVENIO");
    }

    // The agreements the period's commitments and revenue entries name: those first used in the
    // period by the entity are in the document; the register's others were used before or are
    // another entity's (or told by leftOut()); a code the register lacks is named.
    std::vector<generation::RowSource> namingRows(const SectionRun& run) const override {
        // A re-send picks agreements by their mark and not by what names them, so there are no
        // naming rows to account for.
        if (run.reenvio())
            return {};
        const Sql registered = "EXISTS (SELECT 1 FROM CADCONV WHERE CADCONV.CONVENIO = C.CONVENIO)";
        // The condition of monthStatement() with the entity added, tied to the code in C. Were the
        // two to differ, an agreement could be counted as sent without being in the document, or
        // the reverse.
        const Sql taken = "EXISTS (SELECT 1 FROM CADCONV " + firstUsedInPeriod(run) +
                          " AND CADCONV.CONVENIO = C.CONVENIO" +
                          entityCondition(run.env.context, "CADCONV.EMPRESA") + ")";
        // Both sources share these rules, so each rows text must be a derived table called C with
        // the columns CONVENIO, PRIMEIRO, DATAE and QUANTOS. The label also makes the heading of
        // the count: "empenho" gives "empenhos".
        const auto source = [&](const Sql& rows, const QString& label) {
            return generation::RowSource{
                QStringLiteral("Convênio"),
                rows,
                "1 = 1",
                generation::countedWhen(taken),
                {registered + " AND NOT " + taken},
                {{"NOT " + registered, QStringLiteral("convênio que o cadastro de convênios não tem")}},
                {{QString(), Sql("C.CONVENIO")},
                 {label, Sql("C.PRIMEIRO")},
                 {QStringLiteral("data"), Sql("C.DATAE"), generation::RowColumn::As::Date},
                 {label + QLatin1Char('s'), Sql("C.QUANTOS")}},
            };
        };
        const QDate start = run.periodStart();
        const QDate end = run.periodEnd();
        // Grouping leaves one row for each agreement and source: three commitments of one
        // agreement in the period become a single row with QUANTOS 3. An agreement named by a
        // commitment and by a revenue entry gives a row in both sources.
        return {
            source(
                Sql("(SELECT DESPES.CONVENIO, MIN(COALESCE(DESPES.NEMPG_XML, CAST(DESPES.NEMPG AS "
                    "VARCHAR(20)))) AS PRIMEIRO, MIN(DESPES.DATAE) AS DATAE, COUNT(*) AS QUANTOS FROM DESPES "
                    "WHERE DESPES.DATAE >= ? AND DESPES.DATAE <= ? AND DESPES.CONVENIO IS NOT NULL GROUP BY "
                    "DESPES.CONVENIO) C",
                    start, end),
                QStringLiteral("empenho")),
            source(Sql("(SELECT RECEIT.CONVENIO, MIN(RECEIT.CODIGO) AS PRIMEIRO, MIN(RECEIT.DTLAN) AS DATAE, "
                       "COUNT(*) AS QUANTOS FROM RECEIT WHERE RECEIT.DTLAN >= ? AND RECEIT.DTLAN <= ? AND "
                       "RECEIT.CONVENIO IS NOT NULL GROUP BY RECEIT.CONVENIO) C",
                       start, end),
                   QStringLiteral("receita")),
        };
    }

    // An agreement of no entity goes into no entity's document, month's or re-send.
    void leftOut(SectionRun& run, const Sql&) override {
        // The rows are chosen by the same condition as the document's, but without the entity
        // condition, which would hide the very agreements to be told. The ORDER BY is handed over
        // apart from the statement, which therefore ends inside its WHERE.
        tellWithoutEntity(
            run,
            Sql("SELECT CADCONV.CONVENIO, CADCONV.CONVENIO AS REGISTRO, CADCONV.EMPRESA FROM CADCONV ") +
                (run.reenvio() ? marked(run) : firstUsedInPeriod(run)),
            entityColumn(), Sql(" ORDER BY CADCONV.CONVENIO"), cadastroDeConvenios(),
            [](ClientDataSet& row) { return QStringLiteral("CONVÊNIO ") + text(row, "CONVENIO"); });
    }

    void fill(SectionRun& run, ClientDataSet& row) override {
        const QString convenio = text(row, "CONVENIO");
        // The gaps are logged first and do not stop the item: an agreement without a date or a
        // number is still added below, with the fallback values.
        check(run, row, convenio);

        auto item = run.lista().ConvenioInicial().AddInOrder();
        auto numero = item.Numero();
        numero.setNumero(numeroConvenio(text(row, "NUMCONV"), m_numeroComoGravado));
        numero.setAno(numeroOuZero(text(row, "ANOCONVENIO")));
        const int tipo = numeroOuZero(text(row, "TIPO"));
        // A type outside 1 to 6 goes out as 9: a stored 7 becomes 9, while 3 stays 3.
        item.setTipoConvenio(tipo < 1 || tipo > 6 ? QStringLiteral("9") : text(row, "TIPO").trimmed());
        item.setOrgaoConcedente(REMOVE_ACENTOS(text(row, "NOME_CONCEDIDO").left(100)));
        const QString fonte = text(row, "FONGRUPO");
        // The source is sent with at least two digits, so 5 becomes 05 and 12 stays 12. A blank
        // one goes out as 01, although check() has logged it as missing.
        item.setFonteRecursos(fonte.trimmed().isEmpty()
                                  ? QStringLiteral("01")
                                  : QStringLiteral("%1").arg(integerOf(fonte), 2, 10, QLatin1Char('0')));
        item.setCodigoAplicacao(FORMATA_CODIGO_APLICACAO(text(row, "VINGRUPO"), text(row, "VINCODIGO")));
        // This is the agreement's own CODIF, from CADCONV.*, as the supplier's is renamed in
        // select(). It is there to identify the favoured party even when the register has no such
        // supplier.
        const QString codif = text(row, "CODIF");
        setIdentificacao(item.IdentificacaoFavorecido(),
                         identificacaoParte({.documento = text(row, "INSMF_FAVORECIDO"),
                                             .codtip = text(row, "CODTIP"),
                                             .docXml = text(row, "XML_FAVORECIDO"),
                                             .especial = APENAS_DIGITOS(codif),
                                             .generica = codif},
                                            run.xmlMode()));
        auto legislacao = item.Legislacao();
        legislacao.setTipo(numeroOuZero(text(row, "LEGISLACAOTIPO")));
        legislacao.setNumero(FORMATA_NUMERO_ANO(text(row, "LEGISLACAONUM"), run.exercicio()));
        item.setNumeroProcessoNoOrgao(FORMATA_NUMERO_ANO(text(row, "PROCESSO"), run.exercicio()));
        // A missing date goes out as the zero date; check() has already logged the gap.
        item.setDataAssinatura(dateOrZero(row, "DATA"));
        item.setDataTermino(dateOrZero(row, "DTVENC"));
        // Cut and stripped exactly as in check(), so the length tested there is that of the text
        // sent.
        item.setObjeto(REMOVE_ACENTOS(text(row, "ESPECIF").left(100)));
        item.setValorConvenioInicial(row.fieldByName(QStringLiteral("VALOR")).asDecimal());
        item.setOperacaoCadastro(run.operacao(row));
    }

private:
    // Agreements a commitment or a revenue entry uses in the period and none before it.
    static Sql firstUsedInPeriod(const SectionRun& run) {
        const QDate start = run.periodStart();
        const QDate end = run.periodEnd();
        // Earlier use in either table rules the agreement out: with March as the period, a
        // commitment on 5 March does not bring it in if a revenue entry of February names it. The
        // earlier limit has no lower bound, so use in past years counts too. The six dates follow
        // the order of the question marks. The text ends in a blank, inside the WHERE, for callers
        // to append an AND.
        return Sql("WHERE (EXISTS (SELECT 1 FROM DESPES WHERE DESPES.CONVENIO = CADCONV.CONVENIO AND "
                   "DESPES.DATAE >= ? AND DESPES.DATAE <= ?) OR EXISTS (SELECT 1 FROM RECEIT WHERE "
                   "RECEIT.CONVENIO = CADCONV.CONVENIO AND RECEIT.DTLAN >= ? AND RECEIT.DTLAN <= ?)) "
                   "AND NOT EXISTS (SELECT 1 FROM DESPES WHERE DESPES.CONVENIO = CADCONV.CONVENIO AND "
                   "DESPES.DATAE < ?) AND NOT EXISTS (SELECT 1 FROM RECEIT WHERE RECEIT.CONVENIO = "
                   "CADCONV.CONVENIO AND RECEIT.DTLAN < ?) ",
                   start, end, start, end, start, start);
    }

    static Sql marked(const SectionRun& run) { return Sql("WHERE CADCONV.REENVIO = ? ", run.monthNumber()); }

    static Sql select() {
        // The joins are LEFT so that an agreement whose supplier is not registered still comes
        // back, with NULL in the aliased columns; an inner join would drop it without a word.
        // DESFOR is joined twice, for the favoured and the granting party, and the aliases keep
        // their columns apart from each other and from CADCONV's own.
        return Sql("SELECT CADCONV.*, A.CODIF AS CODIF_FAVORECIDO, A.CODTIP, A.NOME AS NOME_FAVORECIDO, "
                   "A.INSMF AS INSMF_FAVORECIDO, A.DOC_XML AS XML_FAVORECIDO, B.CODIF AS CODIF_CONCEDIDO, "
                   "B.NOME AS NOME_CONCEDIDO, B.INSMF AS INSMF_CONCEDIDO, CADCONV.ANO AS ANOCONVENIO FROM "
                   "CADCONV LEFT JOIN DESFOR A ON A.CODIF = CADCONV.CODIF LEFT JOIN DESFOR B ON B.CODIF = "
                   "CADCONV.CODIF_CONC ");
    }

    // The register's gaps: lines of the error log that leave the section's state as it is.
    static void check(SectionRun& run, ClientDataSet& row, const QString& convenio) {
        const QString erro = QStringLiteral("ERRO:CADASTRO DE CONVÊNIOS - COD:") + convenio;
        // Each gap takes two lines, the fault and its remedy. The remedy's text must end where the
        // agreement's code can follow.
        const auto pair = [&](const QString& suffix, const QString& solution) {
            run.error(erro + suffix);
            run.error(QStringLiteral("     Solução:ENTRE NO CADASTRO DE CONVÊNIO E ") + solution + convenio);
        };
        // Looking for a digit serves numbers, codes and dates alike: "S/N" counts as missing,
        // while "0" does not.
        for (const RequiredField& field : kRequiredFields)
            if (APENAS_DIGITOS(text(row, field.column)).isEmpty())
                pair(QString::fromUtf8(field.suffix),
                     QString::fromUtf8(field.solution) + QStringLiteral(" P/ O CONVENIO DE COD:"));
        // An empty description and a short one exclude each other, so at most one pair is logged.
        // Five characters, as in "OBRAS", are still too few; six pass.
        const QString descricao = REMOVE_ACENTOS(text(row, "ESPECIF").left(100));
        if (descricao.isEmpty())
            pair(QStringLiteral(" SEM DESCRIÇÃO DO CONVENIO."),
                 QStringLiteral("INFORME A DESCRIÇÃO P/ O CONVENIO DE COD:"));
        else if (descricao.size() <= 5)
            pair(QStringLiteral(" DESCRIÇÃO DO CONVENIO DEVE POSSUIR MAIS DE 5 CARACTERES."),
                 QStringLiteral("ALTERE A DESCRIÇÃO DETALHANDO UM POUCO MAIS SOBRE CONVENIO DE COD:"));
    }

    // Set by begin() and read by fill() for each agreement's number.
    bool m_numeroComoGravado = false;
};

} // namespace

// XML mode answers true without a query. Otherwise the trimmed setting must be exactly "S"; when
// the query yields no value, the empty text stands in and the answer is false.
bool convenioComoGravado(SectionRun& run) {
    return run.xmlMode() || generation::query::firstText(run.env.db, "SELECT ADP_CONV FROM CADCLI")
                                    .value_or(QString())
                                    .trimmed() == u"S";
}

std::unique_ptr<CadastrosSection> convenioInicialSection() {
    return std::make_unique<ConvenioInicialSection>();
}

} // namespace audesp::monthly
