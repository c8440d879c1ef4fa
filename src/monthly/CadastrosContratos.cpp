#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/text/Utils.h"
#include "monthly/CadastrosRules.h"
#include "monthly/CadastrosSection.h"
#include "monthly/CadastrosSections.h"

namespace audesp::monthly {

namespace {

// ---- Contracts: sent again in every month the journal or a commitment uses them ----

class ContratoInicialSection : public CadastrosSection {
public:
    QString name() const override { return QStringLiteral("ContratoInicial"); }
    Sql entityColumn() const override { return "A.EMPRESA"; }
    SectionCancel cancel() const override { return SectionCancel::None; }

    // Only contracts of a registered contractor; leftOut() tells the others.
    Sql monthStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + Sql("INNER JOIN DESFOR B ON B.CODIF = A.CODIF ") + namedInPeriod(run) + entity +
               Sql(" ORDER BY A.CODIGO");
    }

    // A contract that moved, or is marked, but whose contractor is no registered supplier: its
    // commitments name it while the document would hold no contract of that number, and the
    // contract cannot go out without its contractor. A contract of no entity goes into no
    // entity's document, month's or re-send.
    void leftOut(SectionRun& run, const Sql& entity) override {
        tellWithoutContractor(run, entity);
        tellWithoutEntity(
            run, Sql("SELECT A.CODIGO, A.CODIGO AS REGISTRO, A.EMPRESA FROM CONTRATOS A ") + chosen(run),
            entityColumn(), Sql(" ORDER BY A.CODIGO"), cadastroDeContratos(),
            [](ClientDataSet& row) { return QStringLiteral("CONTRATO N.º ") + text(row, "CODIGO"); });
    }

    Sql resendStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + Sql("INNER JOIN DESFOR B ON B.CODIF = A.CODIF ") + marked(run) + entity +
               Sql(" ORDER BY A.CODIGO");
    }

    QString registro(ClientDataSet& row) const override {
        return QStringLiteral("CONTRATO N.º ") + text(row, "CODIGO");
    }

    // The contracts the journal (of any entity) names in the period: the entity's contracts of a
    // registered contractor are in the document; the register's other contracts are another
    // entity's, or told by leftOut(); a code the register lacks is named.
    std::vector<generation::RowSource> namingRows(const SectionRun& run) const override {
        if (run.reenvio())
            return {};
        const Sql registered = "EXISTS (SELECT 1 FROM CONTRATOS A WHERE A.CODIGO = C.CONTRATO)";
        const Sql taken = "EXISTS (SELECT 1 FROM CONTRATOS A INNER JOIN DESFOR B ON B.CODIF = A.CODIF WHERE "
                          "A.CODIGO = C.CONTRATO" +
                          entityCondition(run.env.context, "A.EMPRESA") + ")";
        // Only a contract the register lacks can be named: the others' entries are not read again.
        Sql only = "1 = 1";
        if (const auto& period = run.periodCodes()) {
            const std::vector<FbValue> missing =
                notFound(run, period->contracts, "SELECT A.CODIGO FROM CONTRATOS A WHERE ", "A.CODIGO");
            if (missing.empty())
                return {};
            only = inValues("J.CONTRATO", missing);
        }
        std::vector<generation::RowColumn> columns{{QString(), Sql("C.CONTRATO")}};
        for (generation::RowColumn& column : journalValueColumns(false))
            columns.push_back(std::move(column));
        return {generation::RowSource{
            QStringLiteral("Contrato"),
            journalValues(run, {"CONTRATO"}, false, only),
            "1 = 1",
            generation::countedWhen(taken),
            {registered + " AND NOT " + taken},
            {{"NOT " + registered, QStringLiteral("contrato que o cadastro de contratos não tem")}},
            std::move(columns),
        }};
    }

    void fill(SectionRun& run, ClientDataSet& row) override {
        const QString c = text(row, "NUMEROCONTRATO");
        const QString ano = text(row, "ANOCONTRATO");
        const QString y = ano.trimmed();
        const QString erro = QStringLiteral("ERRO:CADASTRO DE CONTRATOS - COD:") + c + QLatin1Char('/') + y;
        auto item = run.lista().ContratoInicial().AddInOrder();
        auto numero = item.Numero();
        numero.setNumero(numeroContrato(c, text(row, "CONTRATO_XML"), run.xmlMode()));
        // A blank year is told by the year check below, not a conversion that loses the document.
        const int year = numeroOuZero(y);
        numero.setAno(year);
        item.setTipoContratacao(integerOf(text(row, "TIPOCONTRATACAO").trimmed()));
        const QString documento = text(row, "NUMERODOCUMENTO");
        setIdentificacao(item.IdentificacaoContratado(),
                         identificacaoParte({.documento = documento,
                                             .codtip = text(row, "CODTIP"),
                                             .docXml = text(row, "DOC_XML"),
                                             .especial = APENAS_DIGITOS(documento),
                                             .generica = {}},
                                            run.xmlMode()));
        item.setNumeroProcessoNoOrgao(
            numeroProcessoContrato(c, text(row, "CODIGO"), ano, run.xmlMode(), run.exercicio()));
        item.setObjeto(REMOVE_ACENTOS(text(row, "OBJETO")));
        item.setDataAssinatura(dateOrZero(row, "DATAASSINATURA"));
        const QDate vigencia = row.fieldByName(QStringLiteral("VIGENCIA")).asDate();
        item.setDataTermino(dateOrZero(row, "VIGENCIA"));
        item.setValorContratoInicial(row.fieldByName(QStringLiteral("VALCON")).asDecimal());
        const int licitacao = codigoLicitacao(text(row, "MODALI"));
        const QString proclic = text(row, "PROCLIC");
        if (semLicitacao(licitacao)) {
            item.setDespesaSemLicitacao(QString::number(licitacao));
        } else if (!proclic.trimmed().isEmpty()) {
            auto com = item.DespesaComLicitacao();
            com.setCodigoComLicitacao(QString::number(licitacao));
            com.setNumeroLicitacao(FORMATA_NUMERO_ANO(proclic, run.exercicio()));
        }
        item.setOperacaoCadastro(run.operacao(row));

        if (year < 1970)
            run.incorrect(erro + QStringLiteral(" COM O ANO DO CONTRATO INVÁLIDO"));
        if (vigencia.isValid() && vigencia.year() > 2050)
            run.incorrect(erro + QStringLiteral(" COM A DATA DE VIGÊNCIA FINAL \"") +
                          vigencia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\" INVÁLIDA"));
        if (!semLicitacao(licitacao) && proclic.trimmed().isEmpty())
            run.incorrect(erro + QStringLiteral(" SEM INFORMAÇÃO DO NÚMERO DE LICITAÇÃO"));
        // Sent as the zero date, which the court refuses: said, as the agreements say theirs.
        if (row.fieldByName(QStringLiteral("DATAASSINATURA")).isNull())
            run.incorrect(erro + QStringLiteral(" SEM DATA DE ASSINATURA"));
        if (!vigencia.isValid())
            run.incorrect(erro + QStringLiteral(" SEM DATA DE VIGÊNCIA FINAL"));
    }

private:
    static void tellWithoutContractor(SectionRun& run, const Sql& entity) {
        ClientDataSet rows;
        openQuery(rows, run.env.db,
                  Sql("SELECT A.CODIGO, A.CODIF FROM CONTRATOS A ") + chosen(run) +
                      Sql("AND NOT EXISTS (SELECT 1 FROM DESFOR B WHERE B.CODIF = A.CODIF) ") + entity +
                      Sql(" ORDER BY A.CODIGO"));
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString codif = text(rows, "CODIF").trimmed();
            run.incorrect(QStringLiteral("ERRO: MÓDULO CONTAS- CONTRATO N.º ") + text(rows, "CODIGO") +
                          QStringLiteral(" NÃO ENVIADO: ") +
                          (codif.isEmpty() ? QStringLiteral("CONTRATADO NÃO INFORMADO!!!")
                                           : QStringLiteral("CONTRATADO ") + codif +
                                                 QStringLiteral(" NÃO ENCONTRADO NA TABELA DE CADASTRO DE "
                                                                "FORNECEDORES!!!")));
        }
    }

    static Sql marked(const SectionRun& run) { return Sql("WHERE A.REENVIO = ? ", run.monthNumber()); }

    static Sql chosen(const SectionRun& run) { return run.reenvio() ? marked(run) : namedInPeriod(run); }

    // The contracts the journal or a commitment names in the period. They are gathered once (the
    // journal has no index on its contract): a correlated look-up per contract would read the
    // whole journal for every contract.
    static Sql namedInPeriod(const SectionRun& run) {
        const QDate start = run.periodStart();
        const QDate end = run.periodEnd();
        return Sql("INNER JOIN (SELECT CONDIA_TCE.CONTRATO FROM CONDIA_TCE WHERE CONDIA_TCE.DATAE >= ? AND "
                   "CONDIA_TCE.DATAE <= ? UNION SELECT DESPES.CONTRATO FROM DESPES WHERE DESPES.DATAE >= ? "
                   "AND DESPES.DATAE <= ?) NOMEADOS ON NOMEADOS.CONTRATO = A.CODIGO WHERE 1 = 1 ",
                   start, end, start, end);
    }

    static Sql select() {
        return Sql(
            "SELECT DISTINCT SUBSTRING(A.CODIGO FROM 1 FOR 4) AS NUMEROCONTRATO, A.CONTRATO_XML, A.CODIGO, "
            "B.CODTIP, B.DOC_XML, A.ANO AS ANOCONTRATO, A.TIPOCO AS TIPOCONTRATACAO, B.CODTIP AS "
            "TIPODOCUMENTO, COALESCE(B.INSMF, CAST(A.CODIF AS VARCHAR(18))) AS NUMERODOCUMENTO, "
            "A.OBJETO, A.DTASSI AS DATAASSINATURA, A.VIGENF AS VIGENCIA, COALESCE(A.VALCON, 0) AS "
            "VALCON, A.FUNDLEGAL, A.MODALI, A.PROCLIC, A.TIPOREENVIO FROM CONTRATOS A ");
    }
};

} // namespace

std::unique_ptr<CadastrosSection> contratoInicialSection() {
    return std::make_unique<ContratoInicialSection>();
}

} // namespace audesp::monthly
