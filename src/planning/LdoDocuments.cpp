#include "planning/LdoDocuments.h"

#include "bindings/planning/LDO.h"
#include "core/app/SharedDataSets.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/settings/IniFile.h"
#include "core/text/Utils.h"
#include "generation/RunLog.h"
#include "planning/DocumentFrame.h"
#include "planning/PlanningLoaders.h"

#include <QFileInfo>

#include <map>

namespace audesp::planning {

namespace {

using generation::LogImage;
using xml::ldo::TXMLListaProgramasPriorizados_t;
using xml::ldo::TXMLMetasFiscais_t;

enum class Wording { Initial, Updated };

const QString kCorrecaoAudesp =
    QStringLiteral("PARA CORRIGIR ENTRE NO MÓDULO PPA/LDO > MENU LDO > 6 - DIGITAÇÃO DA LDO, OPÇÃO AUDESP ");

// Amounts by code, the codes compared as trimmed text (an integer COD 1 of a file is "1").
using Amounts = std::map<QString, Decimal>;

// The rows of `select`, or, when it has none, those of the planning module's file `fileName` in
// the data folder; empty when neither has any. A file that exists but cannot be read throws.
Amounts readAmounts(FbAttachment& db, const QString& dataFolder, const Sql& select, const char* fileName,
                    const char* key, const char* value) {
    ClientDataSet rows;
    openQuery(rows, db, select);
    if (rows.isEmpty()) {
        rows.close();
        const QString path = findFileIgnoringCase(dataFolder, QString::fromLatin1(fileName));
        if (dataFolder.isEmpty() || !QFileInfo::exists(path))
            return {};
        rows.loadFromFile(path);
    }
    Amounts amounts;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString code = rows.fieldByName(QString::fromLatin1(key)).asString().trimmed();
        // The first row of a code is the one a search finds.
        amounts.emplace(code, rows.fieldByName(QString::fromLatin1(value)).asDecimal());
    }
    return amounts;
}

struct AmountRow {
    const char* code;
    const char* label;
    void (TXMLMetasFiscais_t::*set)(const Decimal&);
};

const AmountRow kGoals[] = {
    {"1", "MetasFiscais - Metas Receitas Anuais........: ", &TXMLMetasFiscais_t::setMetasReceitasAnuais},
    {"3", "MetasFiscais - Metas Despesas Anuais.......: ", &TXMLMetasFiscais_t::setMetasDespesasAnuais},
    {"5", "MetasFiscais - Resultado Primário.............: ", &TXMLMetasFiscais_t::setResultadoPrimario},
    {"6", "MetasFiscais - Resultado Nominal.............: ", &TXMLMetasFiscais_t::setResultadoNominal},
};
const AmountRow kFloatingDebt{
    "2", "MetasFiscais - Montante da Divida Flutuante.: ", &TXMLMetasFiscais_t::setMontanteDaDividaFlutuante};
const AmountRow kFundedDebt{
    "1", "MetasFiscais - Montante da Divida Fundada.: ", &TXMLMetasFiscais_t::setMontanteDaDividaFundada};

// Writes one amount with its row, marked when the code is missing; the amount (0 when missing).
struct Written {
    Decimal value;
    bool found = false;
};
Written writeAmount(generation::RunLog& log, TXMLMetasFiscais_t& goals, const AmountRow& row,
                    const Amounts& amounts) {
    const auto it = amounts.find(QString::fromLatin1(row.code));
    const Written written{it == amounts.end() ? Decimal() : it->second, it != amounts.end()};
    (goals.*row.set)(written.value);
    // The document takes the amount as the schema wants it, the log as the user reads money.
    log.Insere(QString::fromUtf8(row.label) + FORMATA_VALOR(written.value));
    log.setCurrentImage(written.found ? LogImage::Generated : LogImage::Incorrect);
    log.stepSection();
    return written;
}

void zeroDebtLines(generation::RunLog& log, const char* debt) {
    log.addError(QString());
    log.addError(QStringLiteral("ERRO INDICATIVO: VALOR PROJETADO DA DIVIDA %1 PARA O EXERCICIO ESTA ZERADO")
                     .arg(QLatin1String(debt)));
    log.addError(kCorrecaoAudesp);
}

// The six fiscal goals: four of LDO_META, two debts of LDO_AUDESP, each table or its file.
void writeFiscalGoals(PlanningEnv& env, const LdoSources& sources, TXMLMetasFiscais_t goals,
                      Wording wording) {
    generation::RunLog& log = env.log;
    log.setSectionTotal(6);
    const Amounts metas = readAmounts(env.db, sources.dataFolder, Sql("SELECT * FROM LDO_META"),
                                      "LDOMETAS.XML", "COD", "VCRRA");
    bool anyGoal = false;
    for (const AmountRow& row : kGoals)
        anyGoal = !writeAmount(log, goals, row, metas).value.isZero() || anyGoal;

    const Amounts debts = readAmounts(env.db, sources.dataFolder, Sql("SELECT * FROM LDO_AUDESP"),
                                      "LDOAUDESP.XML", "CODIGO", "VALOR");
    bool failed = false;
    if (debts.empty()) {
        log.addError(QString());
        log.addError(QString());
        log.addError(
            QStringLiteral("ERRO INDICATIVO: MODULO LDO: INFORMAÇÕES DA DIVIDA FLUTUANTE E FUNDADA NÃO "
                           "ENCONTRADO! \rO ARQUIVO SERÁ GERADO COM OS VALORES DAS DIVIDAS ZERADOS!"));
        log.addError(kCorrecaoAudesp);
        failed = true;
    }
    const Written floating = writeAmount(log, goals, kFloatingDebt, debts);
    const Written funded = writeAmount(log, goals, kFundedDebt, debts);

    if (floating.value.isZero())
        zeroDebtLines(log, "FLUTUANTE");
    if (funded.value.isZero())
        zeroDebtLines(log, "FUNDADA");
    if (!anyGoal) {
        const QString zeroed =
            QStringLiteral("\rO ARQUIVO SERÁ GERADO COM OS VALORES DAS METAS FISCAIS ZERADOS!");
        if (wording == Wording::Initial) {
            log.addError(QStringLiteral("MODULO LDO: METAS FISCAIS NÃO ENCONTRADA! ") + zeroed);
        } else {
            log.addError(QString());
            log.addError(QStringLiteral("ERRO IMPEDITIVO: METAS FISCAIS NÃO ENCONTRADA! ") + zeroed);
        }
        log.addError(QStringLiteral("PARA CORRIGIR ENTRE NO MÓDULO PPA/LDO > MENU LDO > 6 - DIGITAÇÃO DA "
                                    "LDO, OPÇÃO DE METAS FISCAIS "));
        failed = true;
    }
    // The last row shows how the whole section ended.
    log.setCurrentImage(failed || !funded.found ? LogImage::Incorrect : LogImage::Generated);
}

// The Sumario record anew, filled by `load`, posted; the number of programs.
template <class Load> int loadPrograms(SharedDataSets& dm, Load&& load) {
    resetSumario(dm.Sumario);
    load();
    if (dm.Sumario.state() == ClientDataSet::State::Edit ||
        dm.Sumario.state() == ClientDataSet::State::Insert)
        dm.Sumario.post();
    const Field count = dm.Sumario.fieldByName(QStringLiteral("QTDPROGRAMAS"));
    return count.isNull() ? 0 : count.asInteger();
}

// "ListaProgramaPriorizados": one code per program, then one row of the file log per program.
void writePriorities(generation::RunLog& log, ClientDataSet& programs, TXMLListaProgramasPriorizados_t list) {
    log.setSectionTotal(programs.recordCount());
    const int section = log.Insere(QStringLiteral("ListaProgramaPriorizados"));
    for (programs.first(); !programs.eof(); programs.next()) {
        list.CodigoPrograma().Add(programs.fieldByName(QStringLiteral("PROGRAMA")).asString());
        log.stepSection();
    }
    for (programs.first(); !programs.eof(); programs.next()) {
        log.Insere(QStringLiteral("        Programa: ") +
                   programs.fieldByName(QStringLiteral("PROGRAMA")).asString() + QLatin1Char(' ') +
                   programs.fieldByName(QStringLiteral("NOMEPROGRAMA")).asString());
        log.setCurrentImage(LogImage::Generated);
    }
    log.setImage(section, LogImage::Generated);
}

template <class Content>
void writeSummary(generation::RunLog& log, Content& content, int programs, const QString& description) {
    log.setSectionTotal(1);
    log.Insere(description);
    content.SumarioLDO().setQuantidadeProgramas(programs);
    log.stepSection();
    log.setCurrentImage(LogImage::Generated);
}

// The window of the quadrimester's amending laws: from the LDO's start of validity (1 January
// of the exercise when it has none), 1 May or 1 September, to the month's last day.
struct LawWindow {
    QDate start;
    QDate end;
};

LawWindow lawWindow(FbAttachment& db, const QString& mes, const QString& ano) {
    const int year = ano.toInt();
    const int month = mes.toInt();
    LawWindow window{{}, QDate(year, month, ULTIMO_DIA_MES(month, year))};
    if (month == 4) {
        ClientDataSet ldo;
        openQuery(ldo, db, Sql("SELECT VIGINI FROM PPA_CADASTRO WHERE MODULO = 'LDO'"));
        const QDate vigini = ldo.isEmpty() ? QDate() : ldo.fieldByName(QStringLiteral("VIGINI")).asDate();
        window.start = vigini.isValid() ? vigini : QDate(year, 1, 1);
    } else {
        window.start = QDate(year, month == 8 ? 5 : 9, 1);
    }
    return window;
}

} // namespace

generation::StepResult LDO_INICIAL(PlanningEnv& env, const LdoSources& sources) {
    using xml::ldoinicial::TXMLLDOInicial_t;
    return sources.frame.write<TXMLLDOInicial_t>(
        env, PlanningStep::LdoInicial, [](generation::DescritorValues&) {},
        [&](TXMLLDOInicial_t root) {
            generation::RunLog& log = env.log;
            auto content = root.LDOConteudo();

            if (const std::optional<QString> lei = initialLawRow(
                    env,
                    Sql("SELECT LEI||'/'||EXTRACT(YEAR FROM DTLEI) AS LEI FROM PPA_CADASTRO WHERE MODULO = "
                        "'LDO' AND TIPO_LANC = 'NV'"),
                    QStringLiteral("ERRO: Lei da LDO não cadastrada!"))) {
                auto item = content.Legislacao().Add();
                item.setTipo(QStringLiteral("03"));
                item.setNumero(*lei);
            }

            const int programs = loadPrograms(sources.dm, [&] { CARREGA_PROGRAMAS_LDO({env, sources.dm}); });
            writeSummary(log, content, programs,
                         QStringLiteral("Quantidade de Programas: ") + QString::number(programs));
            writeFiscalGoals(env, sources, content.MetasFiscais(), Wording::Initial);
            writePriorities(log, sources.dm.CdsPrograma, content.ListaProgramasPriorizados());
        });
}

generation::StepResult LDO_ATUAL(PlanningEnv& env, const LdoSources& sources, const QString& mes) {
    using xml::ldoatualizada::TXMLLDOAtualizada_t;
    const QString& ano = env.context.ano;
    const LawWindow window = lawWindow(env.db, mes, ano);
    return sources.frame.write<TXMLLDOAtualizada_t>(
        env, PlanningStep::LdoAtual, [](generation::DescritorValues&) {},
        [&](TXMLLDOAtualizada_t root) {
            generation::RunLog& log = env.log;
            auto content = root.LDOConteudoAtualizado();

            ClientDataSet laws;
            openQuery(
                laws, env.db,
                Sql("SELECT CODLEI, LEI, DTLEI FROM PPA_CADASTRO WHERE MODULO = 'ALT' AND DTINIALT >= ? "
                    "AND DTINIALT <= ? UNION SELECT CODLEI, LEI, DTLEI FROM PPA_CADASTRO WHERE MODULO = "
                    "'LDO' "
                    "ORDER BY 1",
                    window.start, window.end));
            log.setSectionTotal(laws.recordCount());
            log.Insere(QStringLiteral("Legislacao"));
            bool problem = false;
            for (laws.first(); !laws.eof(); laws.next()) {
                const QString lei = laws.fieldByName(QStringLiteral("LEI")).asString().trimmed();
                auto item = content.Legislacao().Add();
                item.setTipo(QStringLiteral("03"));
                if (lei.isEmpty()) {
                    log.addError(QStringLiteral("ERRO: O Numero da Lei de PPA não foi informada! Entre no "
                                                "módulo PPA/LDO no menu PPA > 02 "
                                                "- Lei do PPA e informe!"));
                    problem = true;
                    item.setNumero(QStringLiteral("0/") + ano);
                } else {
                    const QDate dtlei = laws.fieldByName(QStringLiteral("DTLEI")).asDate();
                    item.setNumero(APENAS_DIGITOS(lei) + QLatin1Char('/') +
                                   ZEROS_ESQUERDA(4, QString::number(dtlei.isValid() ? dtlei.year() : 0)));
                }
                log.stepSection();
            }
            log.setCurrentImage(problem ? LogImage::Incorrect : LogImage::Generated);

            const int programs = loadPrograms(sources.dm, [&] {
                CARREGA_PROGRAMAS({env, sources.dm}, QStringLiteral("LDO"), QStringLiteral("A"), mes, ano);
            });
            writeSummary(log, content, programs, QStringLiteral("SumarioLDOAtualizado"));
            writeFiscalGoals(env, sources, content.MetasFiscais(), Wording::Updated);
            writePriorities(log, sources.dm.CdsPrograma, content.ListaProgramasPriorizados());
        });
}

} // namespace audesp::planning
