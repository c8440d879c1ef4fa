#include "core/data/ClientDataSet.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Utils.h"
#include "generation/BankAccountKey.h"
#include "generation/CourtCodes.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"
#include "monthly/CadastrosRules.h"
#include "monthly/CadastrosSection.h"
#include "monthly/CadastrosSections.h"
#include "trialbalance/Chart.h"

#include <QSet>

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace audesp::monthly {

namespace {

// ---- Application codes: sent in the first month the entity's journal uses them ----

class CodigoAplicacaoSection : public CadastrosSection {
public:
    QString name() const override { return QStringLiteral("CodigoAplicacao"); }
    Sql entityColumn() const override { return "CONDIA_TCE.UG"; }

    Sql monthStatement(const SectionRun& run, const Sql& entity) const override {
        return Sql("SELECT * FROM VINCODIGO WHERE (VINCODIGO <> '000' AND VINCODIGO <> '00') AND "
                   "NOT (VINGRUPO = '001' AND VINCODIGO = '001') AND EXISTS (SELECT 1 FROM CONDIA_TCE "
                   "WHERE CONDIA_TCE.VINGRUPO = VINCODIGO.VINGRUPO AND CONDIA_TCE.VINCODIGO = "
                   "VINCODIGO.VINCODIGO AND CONDIA_TCE.DATAE >= ? AND CONDIA_TCE.DATAE <= ? ",
                   run.periodStart(), run.periodEnd()) +
               entity +
               Sql(") AND NOT EXISTS (SELECT 1 FROM CONDIA_TCE WHERE CONDIA_TCE.VINGRUPO = "
                   "VINCODIGO.VINGRUPO AND CONDIA_TCE.VINCODIGO = VINCODIGO.VINCODIGO AND "
                   "CONDIA_TCE.DATAE < ? ",
                   run.periodStart()) +
               entity + Sql(") ORDER BY VINGRUPO, VINCODIGO");
    }

    Sql resendStatement(const SectionRun& run, const Sql&) const override {
        return Sql("SELECT * FROM VINCODIGO WHERE REENVIO = ? ORDER BY VINGRUPO, VINCODIGO",
                   run.monthNumber());
    }

    QString registro(ClientDataSet& row) const override {
        return QStringLiteral("CÓDIGO DE APLICAÇÃO ") + text(row, "VINGRUPO") + QLatin1Char('-') +
               text(row, "VINCODIGO");
    }

    // The codes the journal names in the period: those the statement took are in the document
    // (or told by its checks); a code of the entity's that the register has is out as one sent in
    // an earlier month; one the register lacks, or a row of no entity, is named.
    std::vector<generation::RowSource> namingRows(const SectionRun& run) const override {
        if (run.reenvio())
            return {};
        const Sql entity = "(1 = 1 " + entityCondition(run.env.context, "C.UG") + ")";
        const Sql known = "C.UG IS NOT NULL AND EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.EMPRESA = C.UG)";
        const Sql registered =
            "EXISTS (SELECT 1 FROM VINCODIGO V WHERE V.VINGRUPO = C.VINGRUPO AND V.VINCODIGO = C.VINCODIGO)";
        Sql taken;
        for (const auto& [grupo, codigo] : m_taken)
            taken += (taken.isEmpty() ? Sql() : Sql(" OR ")) +
                     Sql("(C.VINGRUPO = ? AND C.VINCODIGO = ?)", grupo, codigo);
        if (taken.isEmpty())
            taken = "1 = 0";
        // Only a code the register lacks, or that an entry of no entity names, can be named: the
        // others' entries are not read again.
        Sql only = "1 = 1";
        if (const auto& period = run.periodCodes()) {
            only = suspectCodes(run, *period);
            if (only.isEmpty())
                return {};
        }
        std::vector<generation::RowColumn> columns{{QString(), Sql("C.VINGRUPO")},
                                                   {QString(), Sql("C.VINCODIGO")}};
        for (generation::RowColumn& column : journalValueColumns(true))
            columns.push_back(std::move(column));
        std::vector<generation::LeftOutReason> reasons = entityReasons();
        reasons.push_back(
            {"NOT " + registered,
             QStringLiteral("código de aplicação que a tabela de códigos de aplicação não tem")});
        return {generation::RowSource{
            QStringLiteral("Código de aplicação"),
            journalValues(run, {"VINGRUPO", "VINCODIGO"}, true, only),
            "1 = 1",
            generation::countedWhen(entity + " AND (" + taken + ")"),
            {known + " AND NOT " + entity,
             "C.VINCODIGO IN ('000', '00') OR (C.VINGRUPO = '001' AND C.VINCODIGO = '001')",
             known + " AND " + entity + " AND " + registered + " AND NOT (" + taken + ")"},
            std::move(reasons),
            std::move(columns),
        }};
    }

    void fill(SectionRun& run, ClientDataSet& row) override {
        const QString grupo = text(row, "VINGRUPO");
        const QString codigo = text(row, "VINCODIGO");
        m_taken.emplace_back(grupo, codigo);
        generation::RunLog& log = run.env.log;
        const bool grupoValido = generation::VERIFICA_CODIGO_APLICACAO(
            log, grupo,
            QStringLiteral("ERRO: MÓDULO CONTAS - CÓDIGO DE APLICAÇÃO INVÁLIDO UTILIZADO EM UMA DAS OPÇÕES "
                           "RECEITA/DESPESA/CONTA CORRENTE"));
        const bool desdobroValido = generation::VERIFICA_DESDOBRO_CODIGO_APLICACAO(
            log, grupo, codigo,
            QStringLiteral("ERRO: MÓDULO CONTAS - O CÓDIGO DE APLICAÇÃO ") + grupo +
                QStringLiteral(" NÃO PODE SER DESDOBRADO EM ") + codigo +
                QStringLiteral(" POIS NÃO É PERMITIDO PELAS REGRAS AUDESP!"));
        if (!grupoValido || !desdobroValido) {
            run.mark();
            return;
        }
        auto item = run.lista().CodigoAplicacao().AddInOrder();
        const int fixo = integerOf(grupo);
        if (grupo == u"001") {
            item.setCodigoAplicacaoFixo(110);
            item.setCodigoAplicacaoVariavel(0);
        } else if (fixo == 264 || fixo == 265) {
            const int variavel = integerOf(codigo);
            item.setCodigoAplicacaoFixoFUNDEB(fixo);
            item.setCodigoAplicacaoVariavelFUNDEB(
                variavel == 0 ? 0 : integerOf(QStringLiteral("2%1").arg(variavel, 3, 10, QLatin1Char('0'))));
        } else {
            item.setCodigoAplicacaoFixo(fixo);
            item.setCodigoAplicacaoVariavel(integerOf(codigo));
        }
        const QString nome = REMOVE_ACENTOS(text(row, "VINCODIGONOME").left(100));
        item.setNomeCodigoAplicacao(nome);
        item.setOperacaoCadastro(run.operacao(row));
        if (nome.size() < 5) {
            const QString which = grupo + QLatin1Char('-') + codigo + QLatin1Char(':') + nome;
            run.error(QStringLiteral("NOME DO VINCULO MUITO PEQUENO TEM QUE TER NO MÍNIMO 5 CARACTERES(") +
                      which + QLatin1Char(')'));
            run.error(QStringLiteral(" SOLUÇÃO: ENTRE NO \"CADASTROS AUXILIARES\" \"CODIGO DE APLICAÇÃO\" E "
                                     "ALTERE O NOME DO VINCULO (") +
                      which + QStringLiteral(") INFORMANDO UM NOME MAIOR, CONTENDO MAIS DE 5 LETRAS!"));
            run.mark();
        }
    }

private:
    // The period's codes an entry of no entity names, or that the register lacks (but those the
    // document never sends), as a condition over the entries J; empty when there is none.
    static Sql suspectCodes(const SectionRun& run, const SectionRun::PeriodCodes& period) {
        QSet<std::pair<QString, QString>> registered;
        {
            FbTransaction tr = run.env.db.beginRead();
            FbStatement st(tr, "SELECT VINGRUPO, VINCODIGO FROM VINCODIGO");
            FbResultSet rs = st.open();
            while (rs.next())
                registered.insert(
                    {trialbalance::comparedCode(rs.asString(0)), trialbalance::comparedCode(rs.asString(1))});
        }
        Sql out;
        for (const SectionRun::PeriodCodes::Code& code : period.applicationCodes) {
            const QString grupo = trialbalance::comparedCode(code.grupo);
            const QString codigo = trialbalance::comparedCode(code.codigo);
            const bool neverSent =
                codigo == u"000" || codigo == u"00" || (grupo == u"001" && codigo == u"001");
            // A NULL part matches no register, whatever blank one the register holds.
            if (!code.withoutEntity && !code.withNull && (neverSent || registered.contains({grupo, codigo})))
                continue;
            out += (out.isEmpty() ? Sql() : Sql(" OR ")) +
                   Sql("(COALESCE(J.VINGRUPO, '') = ? AND COALESCE(J.VINCODIGO, '') = ?)", code.grupo,
                       code.codigo);
        }
        return out;
    }

    std::vector<std::pair<QString, QString>> m_taken; // (VINGRUPO, VINCODIGO) the statement took
};

// ---- Bank domiciles: sent in the first month the journal moves the account ----

// The kind of account by the first four characters of its accounting code; a code that does not
// start with a number throws ConversionError.
int tipoContaCorrente(const QString& balco) {
    switch (integerOf(balco.left(4))) {
    case 3111:
        return 4;
    case 3114:
        return 3;
    case 3121:
        return 2;
    default:
        return 1;
    }
}

class DomicilioBancarioSection : public CadastrosSection {
public:
    QString name() const override { return QStringLiteral("DomicilioBancario"); }
    Sql entityColumn() const override { return "DESCON.EMPRESA"; }

    void begin(SectionRun& run) override {
        m_contaTce = generation::query::firstText(run.env.db, "SELECT CONTATCE FROM CADCLI")
                         .value_or(QString())
                         .trimmed() == u"S";
        m_contas.clear();
        m_byNumber.clear();
    }

    // The month document and the re-send read an account one way: the same columns (the
    // court-side numbers with their fallbacks under CONTATCE), the same entity condition.
    Sql monthStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + firstNamedIn(run, "CONTA", "DESCON.CONTA") +
               Sql(" AND DESCON.BALCO NOT LIKE '3111%' ") + entity + order();
    }

    Sql resendStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + Sql("DESCON.REENVIO = ? ", run.monthNumber()) + entity + order();
    }

    QString registro(ClientDataSet& row) const override {
        return QStringLiteral("CONTA CORRENTE ") + text(row, m_contaTce ? "CONTA_XML" : "CONTA");
    }

    // The accounts the journal (of any entity) names in the period: those the statement takes are
    // in the document; one the register has that an earlier month named, another entity's or a
    // reserve account (3111) is out by the section's rules; one it lacks is named.
    std::vector<generation::RowSource> namingRows(const SectionRun& run) const override {
        if (run.reenvio())
            return {};
        const Sql entity = entityCondition(run.env.context, "D.EMPRESA");
        const auto descon = [](const Sql& condition) -> Sql {
            return "EXISTS (SELECT 1 FROM DESCON D WHERE D.CONTA = C.CONTA" + condition + ")";
        };
        const Sql firstNamed = firstNamedIn(run, "CONTA", "C.CONTA");
        // Only an account the register lacks, or holds without its accounting account, can be
        // named: the others' entries are not read again.
        Sql only = "1 = 1";
        if (const auto& named = run.firstNamed()) {
            const std::vector<FbValue> suspect =
                notFound(run, named->periodConta,
                         "SELECT D.CONTA FROM DESCON D WHERE D.BALCO IS NOT NULL AND ", "D.CONTA");
            if (suspect.empty())
                return {};
            only = inValues("J.CONTA", suspect);
        }
        std::vector<generation::RowColumn> columns{{QString(), Sql("C.CONTA")}};
        for (generation::RowColumn& column : journalValueColumns(false))
            columns.push_back(std::move(column));
        return {generation::RowSource{
            QStringLiteral("Conta bancária"),
            journalValues(run, {"CONTA"}, false, only),
            "1 = 1",
            generation::countedWhen(descon(" AND D.BALCO NOT LIKE '3111%'" + entity) + " AND " + firstNamed),
            {descon("") + " AND (NOT " + firstNamed + " OR NOT " + descon(entity) + " OR " +
             descon(" AND D.BALCO LIKE '3111%'" + entity) + ")"},
            {{"NOT " + descon(""), QStringLiteral("conta que o cadastro de contas correntes não tem")},
             {descon(" AND D.BALCO IS NULL"),
              QStringLiteral("conta sem a conta contábil no cadastro de contas correntes")}},
            std::move(columns),
        }};
    }

    void fill(SectionRun& run, ClientDataSet& row) override {
        const QString conta = text(row, m_contaTce ? "CONTA_XML" : "CONTA");
        const QString recur = text(row, "RECUR");
        auto item = run.lista().DomicilioBancario().AddInOrder();
        QString banco = text(row, "BANCO");
        if (const QString refused = generation::BANCO_RECUSADO(banco); refused.isEmpty())
            item.setCodigoBanco(banco);
        else
            run.error(QStringLiteral("ERRO: MÓDULO CONTAS - CONTA CORRENTE - ") + conta + QLatin1Char(' ') +
                      recur + refused);
        QString contaCorrente;
        QString digito;
        // The account's bank and branch as the court receives them: an account number is the
        // bank's and the branch's, and two banks may give the same one.
        const QString codigoBanco = banco;
        // The branch and its digit as every document and check reads them (a digit typed after a
        // hyphen is the branch's digit); a branch that cannot be read so is refused by name.
        const generation::CourtBranch branch =
            m_contaTce
                ? generation::courtBranch(text(row, "AGENCIA_XML"), text(row, "DVAGENCIA_XML"),
                                          QStringLiteral("AGENCIA_XML"), QStringLiteral("DVAGENCIA_XML"))
                : generation::courtBranch(text(row, "AGENCIA"), text(row, "DVAGENCIA"),
                                          QStringLiteral("AGENCIA"), QStringLiteral("AGENCIA.DVAGENCIA"),
                                          true);
        if (!branch.problem.isEmpty()) {
            run.error(QStringLiteral("ERRO: MÓDULO CONTAS - CONTA CORRENTE - ") + conta + QLatin1Char(' ') +
                      recur + QStringLiteral(": ") + branch.problem);
            run.mark();
        }
        const QString codigoAgencia = ZEROS_ESQUERDA(5, branch.agencia.left(5));
        // Without the court's columns the court has always been sent a digit: "0" when none is known.
        const QString dvAgencia =
            m_contaTce || !branch.dvAgencia.isEmpty() ? branch.dvAgencia : QStringLiteral("0");
        item.setCodigoAgencia(codigoAgencia);
        if (!dvAgencia.isEmpty())
            item.setDVCodigoAgencia(dvAgencia);
        item.setNomeAgencia(REMOVE_ACENTOS(text(row, "NOMEAGENCIA")));
        if (m_contaTce) {
            contaCorrente = conta.trimmed().isEmpty() ? QString() : conta;
            digito = text(row, "DV_CONTA_XML").trimmed();
            item.setContaCorrente(conta);
            if (!digito.isEmpty())
                item.setDVContaCorrente(digito);
        } else {
            contaCorrente = APENAS_DIGITOS(conta.left(conta.size() - 1));
            digito = ULTIMO_CARACTER(conta);
            item.setContaCorrente(contaCorrente);
            item.setDVContaCorrente(digito);
        }
        item.setTipoContaCorrente(tipoContaCorrente(text(row, "BALCO")));
        item.setNomeContaCorrente(REMOVE_ACENTOS(recur));
        const QString fonte = text(row, "FONGRUPO").trimmed();
        item.setCodigoFonteRecursos(
            fonte.isEmpty() ? QStringLiteral("01")
                            : QStringLiteral("%1").arg(integerOf(fonte), 2, 10, QLatin1Char('0')));
        const QString grupo = text(row, "VINGRUPO");
        item.setCodigoAplicacao(FORMATA_CODIGO_APLICACAO(grupo, text(row, "VINCODIGO")));
        item.setOperacaoCadastro(run.operacao(row));

        // Court-side numbers or not, the court refuses an empty or a repeated account.
        if (contaCorrente.isEmpty()) {
            run.error(
                QStringLiteral("ERRO:CONTA BANCARIA FICARÁ VAZIA POR TER APENAS UM NÚMERO E NÃO POSSUIR "
                               "DÍGITO OU POR TER SOMENTE LETRAS-> CONTA:") +
                conta);
            run.error(
                QStringLiteral("     Solução:ENTRE NO MÓDULO CONTAS \"CONTA CORRENTE\" E ALTERE A CONTA "
                               "INFORMANDO MAIS DE 1 DIGITO PARA O NÚMERO DA CONTA OU NÚMEROS AO INVÉS "
                               "DE LETRAS!"));
            run.mark();
        }
        track(generation::bankKey(codigoBanco, codigoAgencia, contaCorrente, digito), contaCorrente, digito);
        if (!generation::VERIFICA_CODIGO_APLICACAO(
                run.env.log, grupo,
                QStringLiteral("ERRO: MÓDULO CONTAS - CÓDIGO DE APLICAÇÃO INVÁLIDO P/ CONTA CORRENTE :") +
                    conta))
            run.mark();
    }

    // Every account sent twice in the month, once: two registers the court and the reconciliation
    // take for one account (a branch written with or without its zeros or its digit, an account
    // number with a leading zero, a check digit left out of one of them).
    void end(SectionRun& run) override {
        std::vector<bool> repeated(m_contas.size());
        for (const auto& [number, accounts] : m_byNumber)
            for (std::size_t a = 0; a < accounts.size(); ++a)
                for (std::size_t b = a + 1; b < accounts.size(); ++b)
                    if (generation::sameBankAccount(m_contas[accounts[a]].key, m_contas[accounts[b]].key))
                        repeated[accounts[a]] = repeated[accounts[b]] = true;
        std::set<std::array<QString, 3>> told;
        for (std::size_t n = 0; n < m_contas.size(); ++n) {
            const Tracked& tracked = m_contas[n];
            if (!repeated[n] || !told.insert({tracked.key[0], tracked.key[1], tracked.key[2]}).second)
                continue;
            run.error(QStringLiteral("ERRO:CONTA BANCARIA DUPLICADA - CONTA:") + tracked.conta +
                      QStringLiteral(" DV:") + tracked.digito);
            run.error(
                QStringLiteral("     Solução:ENTRE NO MÓDULO CONTAS \"CONTA CORRENTE\" E ALTERE A CONTA :") +
                tracked.conta);
            run.mark();
        }
    }

    void after(SectionRun& run) override { ofereceExcluirFornecedoresSemNome(run.env); }

private:
    struct Tracked {
        generation::BankKey key;
        QString conta;
        QString digito;
    };

    // Whole values are compared: two accounts that share their first digits are not duplicates,
    // nor two of one number at different banks or branches.
    void track(const generation::BankKey& key, const QString& conta, const QString& digito) {
        m_byNumber[{key[0], key[1], key[2]}].push_back(m_contas.size());
        m_contas.push_back({key, conta, digito});
    }

    // Court-side numbers merge the accounts that give the same values.
    Sql select() const {
        return (m_contaTce
                    ? Sql("SELECT DISTINCT DESCON.RECUR, DESCON.TIPOREENVIO, "
                          "COALESCE(DESCON.AGENCIA_XML, DESCON.AGENCIA) AS AGENCIA_XML, "
                          "DESCON.DVAGENCIA_XML, "
                          "AGENCIA.NOMEAGENCIA, COALESCE(DESCON.CONTA_XML, DESCON.CONTA) AS CONTA_XML, "
                          "DESCON.DV_CONTA_XML, DESCON.BANCO, BANCOS.NOME, "
                          "SUBSTRING(DESCON.BALCO FROM 1 FOR 4) AS BALCO, DESCON.VINGRUPO, DESCON.VINCODIGO, "
                          "DESCON.FONGRUPO ")
                    : Sql("SELECT DESCON.*, AGENCIA.NOMEAGENCIA, AGENCIA.DVAGENCIA, BANCOS.NOME ")) +
               Sql("FROM DESCON LEFT JOIN AGENCIA ON AGENCIA.AGENCIA = DESCON.AGENCIA "
                   "LEFT JOIN BANCOS ON BANCOS.BANCO = DESCON.BANCO WHERE ");
    }

    Sql order() const {
        return m_contaTce ? Sql(" ORDER BY 6, 4") : Sql(" ORDER BY DESCON.CONTA, DESCON.CODIGO");
    }

    bool m_contaTce = false;
    std::vector<Tracked> m_contas; // in the order seen
    // Bank, branch and number -> the accounts that have them.
    std::map<std::array<QString, 3>, std::vector<std::size_t>> m_byNumber;
};

} // namespace

std::unique_ptr<CadastrosSection> codigoAplicacaoSection() {
    return std::make_unique<CodigoAplicacaoSection>();
}

std::unique_ptr<CadastrosSection> domicilioBancarioSection() {
    return std::make_unique<DomicilioBancarioSection>();
}

} // namespace audesp::monthly
