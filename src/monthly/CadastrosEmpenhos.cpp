#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Utils.h"
#include "generation/ResendMarks.h"
#include "monthly/CadastrosRules.h"
#include "monthly/CadastrosSection.h"
#include "monthly/CadastrosSections.h"

#include <QHash>
#include <QSet>

namespace audesp::monthly {

namespace {

// ---- Commitment histories: every budget commitment of positive value dated in the period ----

// The court codes of the units, by code; a unit without court code is as missing as an unknown
// one.
QHash<QString, int> courtCodes(FbAttachment& db, const Sql& statement) {
    QHash<QString, int> codes;
    FbTransaction tr = db.beginRead();
    FbStatement select(tr, statement);
    FbResultSet rs = select.open();
    while (rs.next())
        if (!rs.isNull(1))
            codes.insert(rs.asString(0).trimmed(), rs.asInt(1));
    return codes;
}

class HistoricoEmpenhoSection : public CadastrosSection {
public:
    QString name() const override { return QStringLiteral("HistoricoEmpenho"); }
    Sql entityColumn() const override { return "DESDIS.EMPRESA"; }

    // RETORNA_UO and RETORNA_UE read the configuration once per document.
    void begin(SectionRun& run) override {
        m_uo = courtCodes(run.env.db, "SELECT PODER || ORGAO, CODAUDESP FROM TABORGAO");
        m_ue = courtCodes(run.env.db, "SELECT CODLO, CODAUDESP FROM TABUNIDADE");
        m_told.clear();
    }

    // The contract found by the join tells whether the commitment's contract is registered.
    // Commitments without an appropriation record of their own are left out; namingRows() tells
    // them.
    Sql monthStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + "WHERE " + ofMonth(run) + budgetary() + entity +
               Sql(" ORDER BY DESPES.NEMPG, DESPES.PKEMP");
    }

    Sql resendStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + "WHERE " + ofResend(run) + budgetary() + entity +
               Sql(" ORDER BY DESPES.NEMPG, DESPES.PKEMP");
    }

    QString registro(ClientDataSet& row) const override {
        return QStringLiteral("EMPENHO N.º ") + text(row, "NEMPG") + QLatin1Char('/') + text(row, "TPEM");
    }

    // The commitments of the period (or marked for re-send), each in the document once, out by
    // the section's rules (another entity's; in the month document also kind "RD" or derived from
    // one, no positive value, an extra-budgetary appropriation), or named with why: an
    // appropriation record missing, or one of several of its sheet (which it is the document cannot
    // tell), a kind, a value, a date or an EXTRA it cannot read. A commitment marked for re-send
    // that the document does not send is named whatever the reason: the user asked for it.
    std::vector<generation::RowSource> namingRows(const SectionRun& run) const override {
        const Sql chosen = run.reenvio() ? ofResend(run) : ofMonth(run);
        const Sql entity = entityCondition(run.env.context, "DESDIS.EMPRESA");
        const auto sheet = [](const Sql& condition) -> Sql {
            return "EXISTS (SELECT 1 FROM DESDIS WHERE DESDIS.FICHA = DESPES.FICHA " + condition + ")";
        };
        const Sql sheetKnown = "AND EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.EMPRESA = DESDIS.EMPRESA)";
        const std::vector<generation::LeftOutReason> kinds{
            {"DESPES.TPEM = 'RD'",
             QStringLiteral("empenho do tipo RD, que o histórico de empenhos não envia")},
            {"DESPES.PKEMPA IS NOT NULL AND EXISTS (SELECT 1 FROM DESPES RD WHERE RD.PKEMP = DESPES.PKEMPA "
             "AND RD.TPEM = 'RD')",
             QStringLiteral(
                 "empenho derivado de um empenho do tipo RD, que o histórico de empenhos não envia")},
            {"DESPES.VADEM <= 0", QStringLiteral("empenho sem valor positivo")},
            {sheet("AND " + oneSheet() + "AND DESDIS.EXTRA = 'S' AND DESDIS.BALCO NOT LIKE '3211%'"),
             QStringLiteral("ficha extraorçamentária fora da conta 3211")}};
        std::vector<Sql> outByRule{
            sheet("AND " + oneSheet() + sheetKnown + " AND NOT (1 = 1 " + entity + ")")};
        std::vector<generation::LeftOutReason> reasons{
            {"DESPES.FICHA IS NULL", QStringLiteral("ficha de dotação não informada")},
            {"NOT " + sheet(""), QStringLiteral("ficha que a tabela de dotações não tem")},
            {"NOT " + sheet("AND " + oneSheet()),
             QStringLiteral("ficha com mais de um registro na tabela de dotações")},
            {"NOT " + sheet(sheetKnown),
             QStringLiteral("entidade da ficha que a tabela de entidades não tem")},
            {"DESPES.TPEM IS NULL", QStringLiteral("empenho sem tipo")},
            {"DESPES.VADEM IS NULL", QStringLiteral("empenho sem valor")},
            {"DESPES.DATAE IS NULL", QStringLiteral("empenho sem data")},
            {"NOT " + sheet("AND (DESDIS.EXTRA = 'S' OR DESDIS.EXTRA = 'N')"),
             QStringLiteral("ficha sem a indicação de dotação orçamentária ou extraorçamentária (EXTRA)")}};
        for (const generation::LeftOutReason& kind : kinds) {
            if (run.reenvio())
                reasons.push_back(kind);
            else
                outByRule.push_back(kind.when);
        }
        return {generation::RowSource{
            QStringLiteral("Empenho"),
            "DESPES",
            run.reenvio() ? Sql("DESPES.REENVIO = ?", run.monthNumber())
                          : Sql("DESPES.DATAE IS NULL OR (DESPES.DATAE >= ? AND DESPES.DATAE <= ?)",
                                run.periodStart(), run.periodEnd()),
            "CASE WHEN " + chosen + " THEN (SELECT COUNT(*) FROM DESDIS WHERE " + oneSheet() + budgetary() +
                entity + ") ELSE 0 END",
            std::move(outByRule),
            std::move(reasons),
            {{QString(), Sql("COALESCE(DESPES.NEMPG_XML, CAST(DESPES.NEMPG AS VARCHAR(20)))")},
             {QStringLiteral("tipo"), Sql("DESPES.TPEM")},
             {QStringLiteral("ficha"), Sql("DESPES.FICHA")},
             {QStringLiteral("data"), Sql("DESPES.DATAE"), generation::RowColumn::As::Date},
             {QStringLiteral("valor"), Sql("DESPES.VADEM"), generation::RowColumn::As::Money}},
        }};
    }

    void fill(SectionRun& run, ClientDataSet& row) override {
        const QString nempg = text(row, "NEMPG");
        const QString tpem = text(row, "TPEM");
        const QString contrato = text(row, "CONTRATO");
        auto item = run.lista().HistoricoEmpenho().AddInOrder();
        auto numero = item.NumeroEmpenho();
        numero.setNumero(nempg);
        numero.setAno(row.fieldByName(QStringLiteral("DT_INSERIR")).asDate().year());
        item.setUnidadeOrcamentaria(unidade(run, text(row, "UO_AUDESP"),
                                            text(row, "PODER") + text(row, "ORGAO"), m_uo,
                                            QStringLiteral("UNIDADE ORÇAMENTÁRIA ")));
        item.setUnidadeExecutora(unidade(run, text(row, "UE_AUDESP"), text(row, "CODLO"), m_ue,
                                         QStringLiteral("UNIDADE EXECUTORA ")));
        if (!contrato.trimmed().isEmpty()) {
            const QString ano = text(row, "ANO");
            auto numeroContrato = item.NumeroContrato();
            numeroContrato.setNumero(contrato.left(contrato.size() - 3).trimmed());
            numeroContrato.setAno(numeroOuZero(ano));
            if (row.fieldByName(QStringLiteral("CONTRATO_CADASTRADO")).isNull())
                run.incorrect(QStringLiteral("ERRO: MÓDULO CONTAS- CONTRATO N.º ") + contrato +
                              QStringLiteral(" INFORMADO NO EMPENHO N.º '") + nempg + QLatin1Char('/') +
                              tpem +
                              QStringLiteral("' NÃO ENCONTRADO NA TABELA DE CADASTRO DE CONTRATOS!!!"));
            else if (ano.trimmed().isEmpty())
                run.incorrect(QStringLiteral("ERRO: MÓDULO CONTAS- ANO DO CONTRATO N.º ") + contrato +
                              QStringLiteral(" NÃO PODE SER VAZIO!!!"));
        }
        const QString historico = REMOVE_ACENTOS(text(row, "PRODU").left(100));
        item.setHistorico(QString(historico).remove(QChar(31)));
        item.setOperacaoCadastro(run.operacao(row));
        if (historico.size() < 10)
            run.incorrect(
                QStringLiteral("ERRO: MÓDULO CONTAS- EMPENHO - ") + nempg + QLatin1Char(' ') + tpem +
                QStringLiteral("->ERRO: HISTÓRICO DO EMPENHO DEVE POSSUIR MAIS DE 10 CARACTERES -> ") +
                historico);
    }

private:
    // The commitments of the month document, on DESPES alone: of positive value dated in the
    // period, neither of kind "RD" nor derived from one (looked up by its key, not by a list of
    // every "RD" one).
    static Sql ofMonth(const SectionRun& run) {
        return generation::commitmentSent() +
               Sql(" AND DESPES.DATAE >= ? AND DESPES.DATAE <= ? ", run.periodStart(), run.periodEnd());
    }

    // Those of the re-send document: marked for the month, of the kinds the month document sends.
    static Sql ofResend(const SectionRun& run) {
        return Sql("DESPES.REENVIO = ? AND ", run.monthNumber()) + generation::commitmentSent() + Sql(" ");
    }

    // Budgetary records, or extra-budgetary ones on an account of 3211.
    static Sql budgetary() { return Sql("AND (DESDIS.EXTRA = 'N' OR DESDIS.BALCO LIKE '3211%') "); }

    // The commitment's appropriation record, when it is the only one of its sheet: of several, which
    // one is the commitment's the register cannot tell, and the commitment would go out once each.
    static Sql oneSheet() {
        return Sql(
            "DESDIS.FICHA = DESPES.FICHA AND NOT EXISTS (SELECT 1 FROM DESDIS OUTRA WHERE OUTRA.FICHA = "
            "DESDIS.FICHA AND OUTRA.CODIGO <> DESDIS.CODIGO) ");
    }

    static Sql select() {
        return Sql("SELECT DESPES.PKEMP, COALESCE(DESPES.NEMPG_XML, CAST(DESPES.NEMPG AS VARCHAR(20))) AS "
                   "NEMPG, "
                   "DESPES.TPEM, DESPES.DATAE AS DT_INSERIR, DESPES.CONTRATO, CONTRATOS.CODIGO AS "
                   "CONTRATO_CADASTRADO, CONTRATOS.ANO, DESPES.PRODU, DESDIS.PODER, DESDIS.ORGAO, "
                   "DESDIS.UNIDADE, DESDIS.CODLO, DESPES.TIPOREENVIO, DESPES.UE_AUDESP, DESPES.UO_AUDESP "
                   "FROM DESPES INNER JOIN DESDIS ON ") +
               oneSheet() + "LEFT JOIN CONTRATOS ON CONTRATOS.CODIGO = DESPES.CONTRATO ";
    }

    // The court code set on the commitment, else the configured unit's (RETORNA_UO, RETORNA_UE). A
    // unit the configuration lacks is told once per document and sent as 0.
    int unidade(SectionRun& run, const QString& onCommitment, const QString& code,
                const QHash<QString, int>& codes, const QString& kind) {
        if (!onCommitment.trimmed().isEmpty())
            return integerOf(onCommitment);
        const QString key = code.trimmed();
        if (const auto found = codes.constFind(key); found != codes.constEnd())
            return *found;
        run.mark();
        if (!m_told.contains(kind + key)) {
            m_told.insert(kind + key);
            run.error(kind + key + QStringLiteral(" NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!"));
        }
        return 0;
    }

    QHash<QString, int> m_uo; // PODER || ORGAO -> court code
    QHash<QString, int> m_ue; // CODLO -> court code
    QSet<QString> m_told;     // the missing units already in the error log
};

} // namespace

std::unique_ptr<CadastrosSection> historicoEmpenhoSection() {
    return std::make_unique<HistoricoEmpenhoSection>();
}

} // namespace audesp::monthly
