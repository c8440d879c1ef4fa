#include "planning/LdoDocuments.h"

#include "bindings/planning/LDO.h"
#include "core/app/SharedDataSets.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/settings/IniFile.h"
#include "core/text/Utils.h"
#include "generation/RunLog.h"
#include "planning/DocumentFrame.h"
#include "planning/LoaderSupport.h"
#include "planning/PlanRules.h"
#include "planning/PlanSources.h"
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

// Amounts by code, the codes compared as the database compares them: without the blanks after them,
// with those before (an integer COD 1 of a file is "1").
using Amounts = std::map<QString, Decimal>;

QString codeOf(ClientDataSet& row, const char* key) {
    QString code = row.fieldByName(QString::fromLatin1(key)).asString();
    while (code.endsWith(QLatin1Char(' ')))
        code.chop(1);
    return code;
}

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
        const QString code = codeOf(rows, key);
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
    "2", "MetasFiscais - Montante da Dívida Flutuante.: ", &TXMLMetasFiscais_t::setMontanteDaDividaFlutuante};
const AmountRow kFundedDebt{
    "1", "MetasFiscais - Montante da Dívida Fundada.: ", &TXMLMetasFiscais_t::setMontanteDaDividaFundada};

// ---------------------------------------------------------------- what the LDO reads

using generation::RowColumn;
using generation::RowSource;
using sources::ReadTable;

// The codes of `rows` the document reads, as an IN list.
template <std::size_t N> Sql codesOf(const AmountRow (&rows)[N]) {
    Sql codes;
    for (const AmountRow& row : rows)
        codes += codes.isEmpty() ? Sql("?", QString::fromLatin1(row.code))
                                 : Sql(", ?", QString::fromLatin1(row.code));
    return codes;
}

// A table of amounts by code (`table` with `key` and `value`, alias G) of which the document reads
// the codes `read`: each such row is written once, or named; a row of another code written as a
// plain number is one the document does not send, out by its rule; any other code is named.
ReadTable amountsRead(const char* kind, const Sql& table, const char* key, const char* value,
                      const Sql& read) {
    const Sql code = Sql("G.") + Sql::identifier(QString::fromLatin1(key));
    const Sql amount = Sql("G.") + Sql::identifier(QString::fromLatin1(value));
    return {RowSource{QString::fromUtf8(kind),
                      table + Sql(" G"),
                      Sql("1 = 1"),
                      generation::countedWhen(code + Sql(" IN (") + read + Sql(") AND ") + amount +
                                              Sql(" IS NOT NULL")),
                      {Sql("TRIM(TRAILING FROM ") + code + Sql(") SIMILAR TO '[1-9][0-9]*' AND ") + code +
                       Sql(" NOT IN (") + read + Sql(")")},
                      {{code + Sql(" IN (") + read + Sql(") AND ") + amount + Sql(" IS NULL"),
                        QStringLiteral("valor em branco, escrito 0.00")},
                       {Sql("1 = 1"), QStringLiteral("código que não é um número sem zeros nem espaços à "
                                                     "esquerda: o valor não é lido")}},
                      {{QString(), code}, {QStringLiteral("valor"), amount, RowColumn::As::Money}}},
            {}};
}

std::vector<ReadTable> goalsRead() {
    const AmountRow debts[] = {kFloatingDebt, kFundedDebt};
    return {amountsRead("Meta fiscal da LDO", Sql("LDO_META"), "COD", "VCRRA", codesOf(kGoals)),
            amountsRead("Dívida da LDO", Sql("LDO_AUDESP"), "CODIGO", "VALOR", codesOf(debts))};
}

// The programs of the plan: each listed once in the LDO, or out by its rule (not the LDO's, of a law
// that starts later, excluded), or named. `date`: 1 January for the initial document, else the
// cut-off of the updated one.
ReadTable programsRead(bool initial, const QDate& date) {
    const QString p = QStringLiteral("P");
    std::vector<Sql> out{Sql("P.LDO = 'N'"), Sql("P.TIPO_LANC = 'IN' AND ") +
                                                 rules::lawStartsAfter(QStringLiteral("P.CODLEI"), date)};
    if (initial)
        out.push_back(rules::excluded(rules::Item::Program, p, date));
    return {RowSource{QStringLiteral("Programa"),
                      Sql("PPA_PROGRAMA P"),
                      Sql("1 = 1"),
                      generation::countedWhen(
                          initial ? load::ldoProgramListed(p, date)
                                  : load::programListed(*load::moduleFlag(QStringLiteral("LDO"), p),
                                                        load::Mode::Updated, p, date)),
                      out,
                      sources::programReasons(p, QStringLiteral("LDO")),
                      {{QString(), Sql("P.PROGRAMA")},
                       {QStringLiteral("código"), Sql("P.CODPROG")},
                       {QStringLiteral("LDO"), Sql("P.LDO")},
                       {QStringLiteral("lançamento"), Sql("P.TIPO_LANC")}}},
            sources::programFlaws(QStringLiteral("P"))};
}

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
    // A goal or a debt of the tables that the document does not write as it stands is named.
    for (const QString& line : sources::linesOf(env.db, goalsRead())) {
        log.addError(line);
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

// "ListaProgramaPriorizados": one code per program, then one row of the file log per program; the
// programs of the plan that could be listed and are not (by `plan`) are named.
void writePriorities(PlanningEnv& env, ClientDataSet& programs, TXMLListaProgramasPriorizados_t list,
                     const ReadTable& plan) {
    generation::RunLog& log = env.log;
    log.setSectionTotal(programs.recordCount());
    const int section = log.Insere(QStringLiteral("ListaProgramaPriorizados"));
    for (programs.first(); !programs.eof(); programs.next()) {
        list.CodigoPrograma().Add(programs.fieldByName(QStringLiteral("PROGRAMA")).asString());
        log.stepSection();
    }
    const QStringList lines = sources::linesOf(env.db, std::span(&plan, 1));
    for (const QString& line : lines)
        log.addError(line);
    for (programs.first(); !programs.eof(); programs.next()) {
        log.Insere(QStringLiteral("        Programa: ") +
                   programs.fieldByName(QStringLiteral("PROGRAMA")).asString() + QLatin1Char(' ') +
                   programs.fieldByName(QStringLiteral("NOMEPROGRAMA")).asString());
        log.setCurrentImage(LogImage::Generated);
    }
    log.setImage(section, lines.isEmpty() ? LogImage::Generated : LogImage::Incorrect);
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
            writePriorities(env, sources.dm.CdsPrograma, content.ListaProgramasPriorizados(),
                            programsRead(true, rules::firstOfJanuary(env.db)));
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
            writePriorities(env, sources.dm.CdsPrograma, content.ListaProgramasPriorizados(),
                            programsRead(false, rules::quadrimester(mes, ano).end));
        });
}

} // namespace audesp::planning
