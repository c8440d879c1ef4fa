#include "planning/PpaDocuments.h"

#include "bindings/planning/PPA.h"
#include "core/app/SharedDataSets.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/text/Decimal.h"
#include "core/text/Utils.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"
#include "planning/DocumentFrame.h"
#include "planning/PlanRules.h"
#include "planning/PlanningLoaders.h"
#include "planning/PlanningRoutines.h"

#include <QHash>

namespace audesp::planning {

namespace {

QString text(ClientDataSet& row, const char* field) {
    return row.fieldByName(QString::fromLatin1(field)).asString();
}

Decimal decimal(ClientDataSet& row, const char* field) {
    return row.fieldByName(QString::fromLatin1(field)).asDecimal();
}

// A goal or index column as written: its shortest text, "0" when it is empty.
QString goalText(ClientDataSet& row, const char* field) {
    const Field f = row.fieldByName(QString::fromLatin1(field));
    return f.isNull() ? QStringLiteral("0") : ZEROS_ESQUERDA(1, shortestText(f.asDecimal()));
}

// The court codes of a program (UG, UO, UE) or an action line (ORGAO, UO, UE): all three or none.
template <class Entidade> bool fillEntidade(Entidade entidade, ClientDataSet& row, const char* orgao) {
    const Field o = row.fieldByName(QString::fromLatin1(orgao));
    const Field uo = row.fieldByName(QStringLiteral("UO"));
    const Field ue = row.fieldByName(QStringLiteral("UE"));
    const bool complete = !o.isNull() && !uo.isNull() && !ue.isNull();
    entidade.setOrgao(complete ? o.asInteger() : 0);
    entidade.setUO(complete ? uo.asInteger() : 0);
    entidade.setUE(complete ? ue.asInteger() : 0);
    return complete;
}

// One section's row: being filled, then marked when one of its problems says so.
class Section {
public:
    Section(generation::RunLog& log, const QString& description, int total) : m_log(log) {
        m_log.setSectionTotal(total);
        m_log.Insere(description);
        m_log.setCurrentImage(generation::LogImage::Filling);
    }
    // A problem line that marks the section.
    void problem(const QString& line) {
        m_log.addError(line);
        m_marked = true;
    }
    void end() {
        m_log.setCurrentImage(m_marked ? generation::LogImage::Incorrect : generation::LogImage::Generated);
    }

private:
    generation::RunLog& m_log;
    bool m_marked = false;
};

// What tells the two documents apart while they are filled.
struct Version {
    bool updated = false;
    QString mes; // updated: the quadrimester's last month
};

// Fills the content of either document, whose classes differ only by name.
class Ppa {
public:
    Ppa(PlanningEnv& env, SharedDataSets& dm, Version version) : m_env(env), m_dm(dm), m_version(version) {}

    template <class Content> void fill(Content content) {
        laws(content);
        summary(content.SumarioPPA());
        programs(content);
        revenue(content);
    }

private:
    PlanningData data() { return {m_env, m_dm}; }
    const QString& ano() const { return m_env.context.ano; }

    template <class Content> void laws(Content content);
    template <class Sumario> void summary(Sumario sumario);
    template <class Content> void programs(Content content);
    template <class Programa> void program(Programa item, Section& section);
    template <class Programa>
    void indicators(Programa item, Section& section, int codprog, const QString& code);
    template <class Programa> void actions(Programa item, Section& section, const QString& code);
    template <class Content> void revenue(Content content);
    void typeCheck(const QString& code);

    PlanningEnv& m_env;
    SharedDataSets& m_dm;
    Version m_version;
    QHash<QString, QString> m_types; // TABPROGRAMA's TIPO by program, for the initial type check
};

template <class Content> void Ppa::laws(Content content) {
    ClientDataSet rows;
    if (m_version.updated)
        // The plan's law and every amending law in force at the cut-off, by law.
        openQuery(rows, m_env.db,
                  Sql("SELECT CODLEI, LEI, DTLEI FROM PPA_CADASTRO WHERE MODULO = 'ALT' AND DTINIALT <= ? "
                      "UNION SELECT CODLEI, LEI, DTLEI FROM PPA_CADASTRO WHERE MODULO = 'PPA' ORDER BY 1",
                      rules::quadrimester(m_version.mes, ano()).end));
    else
        openQuery(rows, m_env.db,
                  Sql("SELECT FIRST 1 CODLEI, LEI, DTLEI FROM PPA_CADASTRO WHERE TIPO_LANC = 'NV' AND MODULO "
                      "= 'PPA' ORDER BY CODLEI"));
    // The initial document names its law even when there is none.
    const int count = m_version.updated ? rows.recordCount() : 1;
    Section section(m_env.log, QStringLiteral("Legislacao"), count);
    for (int i = 0; i < count; ++i) {
        auto item = content.Legislacao().Add();
        item.setTipo(QStringLiteral("03"));
        const QString lei = rows.eof() ? QString() : text(rows, "LEI").trimmed();
        if (lei.isEmpty()) {
            section.problem(QStringLiteral("ERRO: O Numero da Lei de PPA não foi informada! Entre no módulo "
                                           "PPA/LDO no menu PPA > 02 - Lei do PPA e informe!"));
            item.setNumero(QStringLiteral("0/") + ano());
        } else {
            const QDate dtlei = rows.fieldByName(QStringLiteral("DTLEI")).asDate();
            item.setNumero(lei + QLatin1Char('/') +
                           (dtlei.isValid() ? QString::number(dtlei.year()) : QString()));
        }
        if (!rows.eof())
            rows.next();
        m_env.log.stepSection();
    }
    section.end();
}

template <class Sumario> void Ppa::summary(Sumario sumario) {
    Section section(m_env.log, QStringLiteral("Sumario"), 1);
    resetSumario(m_dm.Sumario);
    const QString modo = m_version.updated ? QStringLiteral("A") : QStringLiteral("I");
    const QString mes = m_version.updated ? m_version.mes : QString();
    const QString year = m_version.updated ? ano() : QString();
    CARREGA_PROGRAMAS(data(), QStringLiteral("PPA"), modo, mes, year);
    CARREGA_DADOS_ACAO(data(), QStringLiteral("PPA"), modo, mes, year);
    CARREGA_RECEITAS_PPA(data());
    ClientDataSet& s = m_dm.Sumario;
    if (s.state() != ClientDataSet::State::Browse)
        s.post();
    sumario.setQuantidadeProgramas(decimal(s, "QTDPROGRAMAS").toString(0).toInt());
    sumario.setPrevisaoTotalReceitas(decimal(s, "TOTALRECEITA").rounded(2));
    sumario.setDespesaTotalProgramas(decimal(s, "TOTALPROGRAMA").rounded(2));
    sumario.setDespesaTotalAcoes(decimal(s, "TOTALACAO").rounded(2));
    m_env.log.stepSection();
    section.end();
}

template <class Content> void Ppa::programs(Content content) {
    ClientDataSet& cds = m_dm.CdsPrograma;
    Section section(m_env.log, QStringLiteral("ProgramaPPA"), cds.recordCount());
    if (!m_version.updated) {
        ClientDataSet find;
        openQuery(find, m_env.db, Sql("SELECT PROGRAMA, TIPO FROM TABPROGRAMA"));
        for (; !find.eof(); find.next())
            m_types.insert(text(find, "PROGRAMA").trimmed(), text(find, "TIPO"));
    } else {
        cds.setIndexFieldNames(QStringLiteral("PROGRAMA"));
    }
    for (cds.first(); !cds.eof(); cds.next()) {
        program(content.ProgramaContinuado().Add(), section);
        m_env.log.stepSection();
        if (m_version.updated)
            m_env.ui().keepResponsive();
    }
    if (m_version.updated)
        cds.setIndexFieldNames({});
    section.end();
}

// The initial document's three type lines: logged, the section left as it is.
void Ppa::typeCheck(const QString& code) {
    const auto found = m_types.constFind(code.trimmed());
    if (found == m_types.constEnd())
        m_env.log.addError(QStringLiteral("Tipo do Programa n.º ") + code +
                           QStringLiteral(" não encontrado!!!"));
    else if (found->trimmed().isEmpty())
        m_env.log.addError(QStringLiteral("Tipo do Programa n.º ") + code + QStringLiteral(" inválido!!!"));
    else if (found->trimmed() == u"A")
        m_env.log.addError(QStringLiteral("O Programa n.º ") + code +
                           QStringLiteral(" não é válido para o PPA, pois é do tipo Anual!!!"));
}

template <class Programa> void Ppa::program(Programa item, Section& section) {
    ClientDataSet& cds = m_dm.CdsPrograma;
    const QString code = text(cds, "PROGRAMA");
    if (!m_version.updated)
        typeCheck(code);
    item.setCodigoPrograma(code);
    if (!fillEntidade(item.EntidadeOrcamentaria(), cds, "UG"))
        section.problem(QStringLiteral("MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O PROGRAMA:") + code +
                        QLatin1Char('-') + text(cds, "NOMEPROGRAMA"));
    item.setCustoTotalPrograma(decimal(cds, "TOTALPROG"));
    indicators(item, section, cds.fieldByName(QStringLiteral("CODPROG")).asInteger(), code);
    actions(item, section, code);
}

template <class Programa>
void Ppa::indicators(Programa item, Section& section, int codprog, const QString& code) {
    if (m_version.updated)
        CARREGA_METAS_PROGRAMA(data(), codprog, QStringLiteral("A"), m_version.mes, ano());
    else
        CARREGA_METAS_PROGRAMA(data(), codprog, QStringLiteral("I"), {}, {});
    ClientDataSet& metas = m_dm.CdsMetasPPA;
    if (metas.isEmpty()) {
        section.problem(
            m_version.updated
                ? QStringLiteral("ERRO: Não foi encontrado nenhum indicador para o Programa n.º ") + code +
                      QStringLiteral("! Entre no módulo PPA/LDO no menu PPA > 03 - Programas e informe!")
                : QStringLiteral("MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA ") + code);
        auto placeholder = item.IndicadorPlurianual().Add();
        placeholder.setCodigoIndicador({});
        placeholder.setIndiceRecente(m_version.updated ? QStringLiteral("0") : QString());
        placeholder.setIndiceFuturo(QStringLiteral("0"));
        placeholder.setQuantidadeAno1(QStringLiteral("0"));
        placeholder.setQuantidadeAno2(QStringLiteral("0"));
        placeholder.setQuantidadeAno3(QStringLiteral("0"));
        placeholder.setQuantidadeAno4(QStringLiteral("0"));
        return;
    }
    for (metas.first(); !metas.eof(); metas.next()) {
        auto indicador = item.IndicadorPlurianual().Add();
        indicador.setCodigoIndicador(ZEROS_ESQUERDA(1, text(metas, "codtce")));
        indicador.setIndiceRecente(goalText(metas, "INDICER"));
        indicador.setIndiceFuturo(goalText(metas, "INDICEF"));
        indicador.setQuantidadeAno1(goalText(metas, "ANO1"));
        indicador.setQuantidadeAno2(goalText(metas, "ANO2"));
        indicador.setQuantidadeAno3(goalText(metas, "ANO3"));
        indicador.setQuantidadeAno4(goalText(metas, "ANO4"));
        if (m_version.updated)
            m_env.ui().keepResponsive();
    }
}

template <class Programa> void Ppa::actions(Programa item, Section& section, const QString& code) {
    ClientDataSet& rows = m_dm.CdsDadosAcao;
    rows.setFilter(
        [code](const Record& r) { return r.fieldByName(QStringLiteral("PROGRAMA")).asString() == code; });
    for (rows.first(); !rows.eof(); rows.next()) {
        auto acao = item.AcaoDoProgramaPPA().Add();
        const QString projativ = text(rows, "PROJATIV");
        if (!fillEntidade(acao.EntidadeOrcamentaria(), rows, "ORGAO"))
            section.problem(QStringLiteral("MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O PROGRAMA:") +
                            code + QStringLiteral(" AÇÃO:") + projativ);
        acao.setCodigoAcao(VALIDA_ACAO(QStringLiteral("PPA - Programa:") + code, projativ));
        const auto year = [&rows](auto mfcf, int n) {
            const QByteArray meta = "META" + QByteArray::number(n);
            const QByteArray valor = "VALOR" + QByteArray::number(n);
            mfcf.setQuantidadeMetaFisica(shortestText(decimal(rows, meta.constData())));
            mfcf.setValorCustoFinanceiro(decimal(rows, valor.constData()));
        };
        year(acao.MFCFAno1(), 1);
        year(acao.MFCFAno2(), 2);
        year(acao.MFCFAno3(), 3);
        year(acao.MFCFAno4(), 4);
    }
    rows.clearFilter();
}

template <class Content> void Ppa::revenue(Content content) {
    ClientDataSet& rows = m_dm.CdsReceita;
    Section section(m_env.log, QStringLiteral("EstimativaReceitaPPA"), rows.recordCount());
    for (rows.first(); !rows.eof(); rows.next()) {
        auto item = content.EstimativaReceitasPPA().Add();
        auto receita = item.Receita();
        receita.setTipo(text(rows, "TIPO"));
        receita.setCodigo(text(rows, "CODIGO"));
        item.setReceitaDeducao(text(rows, "RECEITADEDUCAO"));
        // Deductions are kept negative and written as their amount.
        item.setValorAno1(decimal(rows, "ANO1").abs());
        item.setValorAno2(decimal(rows, "ANO2").abs());
        item.setValorAno3(decimal(rows, "ANO3").abs());
        item.setValorAno4(decimal(rows, "ANO4").abs());
        m_env.log.stepSection();
    }
    section.end();
}

// gen:AnoInicioPPA: the first year of the plan's law as first entered; empty without it.
QString planStart(FbAttachment& db) {
    return generation::query::firstText(
               db, Sql("SELECT FIRST 1 ANOINI FROM PPA_CADASTRO WHERE MODULO = 'PPA' AND TIPO_LANC = 'NV' "
                       "ORDER BY CODLEI"))
        .value_or(QString());
}

} // namespace

QString shortestText(const Decimal& value) {
    return value.toShortestString();
}

PpaDocuments::PpaDocuments(const DocumentFrame& frame, SharedDataSets& dm) : m_frame(frame), m_dm(dm) {}

generation::StepResult PpaDocuments::inicial(PlanningEnv& env) const {
    return m_frame.write<xml::ppainicial::TXMLPPAInicial_t>(
        env, PlanningStep::PpaInicial,
        [&env](generation::DescritorValues& values) {
            // The exercise as the client row keeps it.
            values.anoExercicio =
                generation::query::firstText(env.db, Sql("SELECT MEXER FROM CADCLI")).value_or(QString());
            values.anoInicioPPA = planStart(env.db);
        },
        [&](xml::ppainicial::TXMLPPAInicial_t root) { Ppa(env, m_dm, {}).fill(root.PPAConteudo()); });
}

generation::StepResult PpaDocuments::atual(const StepCall& call, PlanningEnv& env) const {
    return m_frame.write<xml::ppaatualizado::TXMLPPAAtualizado_t>(
        env, PlanningStep::PpaAtual,
        [&env](generation::DescritorValues& values) { values.anoInicioPPA = planStart(env.db); },
        [&](xml::ppaatualizado::TXMLPPAAtualizado_t root) {
            Ppa(env, m_dm, {true, call.mes}).fill(root.PPAConteudoAtualizado());
        });
}

} // namespace audesp::planning
