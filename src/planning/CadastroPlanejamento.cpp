/*
 * Builds the planning register document sent to the court: laws, programs with their indicators,
 * government actions and, outside the initial mode, indicators of further programs. operator()
 * opens the output, creates the root element with the plan's cycle and hands it to a Register,
 * whose steps append to that root in a fixed order. The load() step comes before the steps that
 * read the shared data sets, and these walk the data sets' own cursors. Problems seldom stop the
 * work: they become lines in the run log, and the count of those lines decides both the image of a
 * section and whether the result is "written with problems". The mode letter ("I", "A" or "R") and
 * the month choose the laws, the dates and the file name.
 */
#include "planning/CadastroPlanejamento.h"

#include "bindings/planning/CadastroPlanejamento.h"
#include "core/app/SharedDataSets.h"
#include "core/app/Startup.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/text/Utils.h"
#include "generation/DocumentOutput.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"
#include "planning/LoaAnnex.h"
#include "planning/PlanRules.h"
#include "planning/PlanningLoaders.h"
#include "planning/PlanningRoutines.h"

#include <QHash>
#include <QSet>

namespace audesp::planning {

namespace xc = xml::cadastroplanejamento;

namespace {

// Has no closing punctuation because the messages of action() put it in mid-sentence and go on
// with " e informe..." or " - (Projativ ...".
const QString kAcaoMenu = QStringLiteral(
    "Entre no módulo PPA/LDO no menu Tabelas Auxiliares > 06 - Projeto/Atividade/Operação Especial");

QString text(ClientDataSet& row, const char* field) {
    return row.fieldByName(QString::fromLatin1(field)).asString();
}

// The year of a law's date, to tell a date typed with a wrong century; a missing date has none.
bool beforeTwoThousand(const QDate& date) {
    // A missing date also gives true, so callers log one line for both cases. A year typed as 0202
    // is true, and 2000 itself is false.
    return !date.isValid() || date.year() < 2000;
}

// One row of the file log for one section: being filled while the section runs, then a problem
// when the section logged a line, else generated.
class Section {
public:
    // The error count is taken at construction, so only lines logged between here and end() count
    // against the section. With 4 errors here and 5 at end() the row turns Incorrect; with 4 at
    // both it turns Generated.
    Section(generation::RunLog& log, const QString& description, int total)
        : m_log(log), m_errorsBefore(log.errors().size()) {
        m_log.setSectionTotal(total);
        m_log.Insere(description);
        m_log.setCurrentImage(generation::LogImage::Filling);
    }
    // Has to be called explicitly: no destructor does it, so a section left before this call keeps
    // the Filling image. It marks the log's current image, so another row must not be opened in
    // between.
    void end() {
        m_log.setCurrentImage(m_log.errors().size() > m_errorsBefore ? generation::LogImage::Incorrect
                                                                     : generation::LogImage::Generated);
    }

private:
    // Held by reference, so a Section must not outlive the log it reports to.
    generation::RunLog& m_log;
    qsizetype m_errorsBefore;
};

// One law or decree of the register.
struct Law {
    QString tipo;
    QString numero; // number "/" year
    QDate publicacao;
    QDate vigencia;
    QString descricao;
};

// The type and classification of the program register (CdsFindProg), by program number.
struct ProgramRegister {
    QString tipo;
    QString classif;
};

// What one call builds, from its first section to the file.
class Register {
public:
    Register(const StepCall& call, PlanningEnv& env, SharedDataSets& dm, xc::TXMLCadastroPlanejamento root)
        : m_call(call), m_env(env), m_log(env.log), m_dm(dm), m_root(root) {
        // Without a month there is no quadrimester, and both dates stay invalid. Mode "R" can run
        // that way, and goals() then treats it like the initial package.
        if (!call.mes.isEmpty()) {
            const rules::Quadrimester q = rules::quadrimester(call.mes, env.context.ano);
            m_inicio = q.start;
            m_fim = q.end;
        }
    }

    void laws();
    void load();
    void programs();
    void actions();
    void indicators();

private:
    // Only "A" and "R" are tested by name; laws() treats every other letter as the initial mode.
    bool updated() const { return m_call.tipo == u"A"; }
    bool resend() const { return m_call.tipo == u"R"; }
    PlanningData data() { return {m_env, m_dm}; }

    void add(const Law& law);
    void initialLaws();
    std::optional<Law> initialLaw(const Sql& select, const char* publicacao, const char* vigencia,
                                  const char* descricao);
    void updatedLaws();
    void resentLaws();
    void program(ClientDataSet& row, const QHash<QString, ProgramRegister>& register_,
                 const QList<int>& codprogs);
    void goals(xc::TXMLPrograma_t item, const QList<int>& codprogs, const QString& numero);
    void indicator(xc::TXMLIndicador_t item, const QString& numero, const QString& codmeta,
                   const QString& nome, const QString& codtce, const QString& unidade);
    void action(ClientDataSet& row);

    // The call, the environment, the log and the data sets are borrowed, so a Register may live
    // only as long as the call that made it.
    const StepCall& m_call;
    PlanningEnv& m_env;
    generation::RunLog& m_log;
    SharedDataSets& m_dm;
    xc::TXMLCadastroPlanejamento m_root;
    QDate m_inicio; // the quadrimester's first and last day; invalid without one
    QDate m_fim;
    // Initialised from m_env, and members are initialised in the order of declaration, so it has
    // to stay below m_env.
    IndicatorCodes m_codes{m_env.db};
};

// A law or decree without its publication or validity date makes a register the court's schema
// refuses: it is left out, and named besides the lines its dates give.
void Register::add(const Law& law) {
    // Only the presence of the two dates is tested here. A date with a wrong century, such as the
    // year 202, is valid for QDate, so that law is still written and the caller's own check logs
    // it.
    if (!law.publicacao.isValid() || !law.vigencia.isValid()) {
        // The number is blank when a query gives none, and a bare "/" when number and year are
        // joined from two blanks. In both cases the description is the only thing left to name the
        // law by.
        m_log.addError(
            QStringLiteral("ERRO: %1 %2 sem data de publicação ou de vigência! Fica fora do cadastro "
                           "do planejamento, que o Tribunal recusaria com ela. Informe as datas.")
                .arg(law.tipo == u"06" ? QStringLiteral("Decreto") : QStringLiteral("Lei"),
                     law.numero.isEmpty() || law.numero == u"/" ? law.descricao : law.numero));
        return;
    }
    xc::TXMLLeisDecretos_t item = m_root.LeisDecretos().Add();
    xc::TXMLLegislacaoMunicipalComDatas_t_aux legislacao = item.Legislacao();
    legislacao.setTipo(law.tipo);
    legislacao.setNumero(law.numero);
    legislacao.setDataPublicacao(law.publicacao);
    legislacao.setDataVigencia(law.vigencia);
    item.setDescricao(law.descricao);
}

void Register::laws() {
    if (updated())
        updatedLaws();
    else if (resend())
        resentLaws();
    else
        initialLaws();
}

// The first row of `select` (LEI, and the two dates named) as a law of type "03".
std::optional<Law> Register::initialLaw(const Sql& select, const char* publicacao, const char* vigencia,
                                        const char* descricao) {
    // Only the first row is used, so where several can match, the ORDER BY of the caller's select
    // decides which law it is. No row gives nullopt, which lets the caller tell a missing law from
    // one with missing dates.
    ClientDataSet row;
    openQuery(row, m_env.db, select);
    if (row.isEmpty())
        return std::nullopt;
    return Law{QStringLiteral("03"), text(row, "LEI"),
               row.fieldByName(QString::fromLatin1(publicacao)).asDate(),
               row.fieldByName(QString::fromLatin1(vigencia)).asDate(), QString::fromUtf8(descricao)};
}

void Register::initialLaws() {
    // The total of 3 stands for the budget, LDO and PPA laws. Each of them steps the section once
    // whether or not it was found, so the count is reached in every case.
    Section section(m_log, QStringLiteral("Leis/Decretos"), 3);
    // The budget law is looked for even without its row, its dates then logged as invalid (and the
    // law left out, see add).
    const Law budget =
        initialLaw(Sql("SELECT LEI || '/' || EXTRACT(YEAR FROM DTLEI) AS LEI, DTPUBLICACAO, DTVIGENCIA AS "
                       "VIGENCIA FROM PARAMORC"),
                   "DTPUBLICACAO", "VIGENCIA", "Lei Orçamentária Anual - Inicial")
            .value_or(
                Law{QStringLiteral("03"), {}, {}, {}, QStringLiteral("Lei Orçamentária Anual - Inicial")});
    // When PARAMORC has no row, three lines are logged: one from add(), which names the law by its
    // description because the number is empty, and one each for the validity and publication
    // dates.
    add(budget);
    if (beforeTwoThousand(budget.vigencia))
        m_log.addError(QStringLiteral("MÓDULO ORÇAMENTO: DATA DE VIGÊNCIA DA LEI ORÇAMENTÁRIA INVÁLIDA!"));
    if (beforeTwoThousand(budget.publicacao))
        m_log.addError(QStringLiteral("MÓDULO ORÇAMENTO: DATA DE PUBLICAÇÃO DA LEI ORÇAMENTÁRIA INVÁLIDA!"));
    m_log.stepSection();

    // Takes the entry of type 'NV' with the lowest CODLEI for the module, so amending laws do not
    // take the place of the original one.
    const auto planningLaw = [this](const char* modulo, const char* descricao) {
        return initialLaw(Sql("SELECT LEI || '/' || EXTRACT(YEAR FROM DTLEI) AS LEI, DTPUBL, VIGINI FROM "
                              "PPA_CADASTRO WHERE MODULO = ? AND TIPO_LANC = 'NV' ORDER BY CODLEI",
                              QString::fromLatin1(modulo)),
                          "DTPUBL", "VIGINI", descricao);
    };
    // The same line for a missing LDO or PPA law, as the users know it.
    const QString missing = QStringLiteral("MÓDULO PPA/LDO: LEI DA LDO NÃO INFORMADA!");
    if (const std::optional<Law> ldo = planningLaw("LDO", "Lei de Diretrizes Orçamentárias - Inicial")) {
        add(*ldo);
        if (beforeTwoThousand(ldo->vigencia))
            m_log.addError(QStringLiteral(
                "MÓDULO PPA/LDO: DATA DE VIGÊNCIA DA LEI DE DIRETRIZES ORÇAMENTÁRIAS (LDO) INVÁLIDA!"));
        if (beforeTwoThousand(ldo->publicacao))
            m_log.addError(QStringLiteral(
                "MÓDULO PPA/LDO: DATA DE PUBLICAÇÃO DA LEI DE DIRETRIZES ORÇAMENTÁRIAS (LDO) INVÁLIDA!"));
    } else {
        m_log.addError(missing);
    }
    m_log.stepSection();
    if (const std::optional<Law> ppa = planningLaw("PPA", "Plano Plurianual - Inicial")) {
        add(*ppa);
        if (beforeTwoThousand(ppa->publicacao))
            m_log.addError(QStringLiteral("MÓDULO PPA/LDO: DATA DE PUBLICAÇÃO DA LEI DO PPA INVÁLIDA!"));
    } else {
        m_log.addError(missing);
    }
    m_log.stepSection();
    section.end();
}

// The supplementary-credit laws and decrees of the accounting module and the plan's amending
// laws whose validity starts in the quadrimester, by year and number.
void Register::updatedLaws() {
    // A law is the budget law, or a planning law, when its number and year are theirs.
    const Sql select =
        Sql("SELECT C.LEI AS NUMERO, EXTRACT(YEAR FROM C.DTLEI) AS ANO, '03' AS TIPO, C.DTLAN AS DTPUBL, "
            "C.DTLAN AS DTVIGE, C.HISTORICO AS TEXTO, 'CON' AS MODULO FROM CADDECRETO C WHERE C.DTLAN "
            "BETWEEN ? AND ? AND TRIM(COALESCE(C.LEI, '')) <> '' AND NOT EXISTS (SELECT 1 FROM PARAMORC B "
            "WHERE B.LEI = C.LEI AND EXTRACT(YEAR FROM B.DTLEI) = EXTRACT(YEAR FROM C.DTLEI)) AND NOT EXISTS "
            "(SELECT 1 FROM PPA_CADASTRO L WHERE L.LEI = C.LEI AND EXTRACT(YEAR FROM L.DTLEI) = EXTRACT(YEAR "
            "FROM C.DTLEI))",
            m_inicio, m_fim) +
        Sql(" UNION SELECT C.DECRETO, EXTRACT(YEAR FROM C.DTLAN), '06', C.DATAPUB, C.DTLAN, C.HISTORICO, "
            "'CON' FROM CADDECRETO C WHERE C.DTLAN BETWEEN ? AND ? AND ",
            m_inicio, m_fim) +
        decreeNamed(QStringLiteral("C")) +
        Sql(" UNION SELECT A.LEI, EXTRACT(YEAR FROM A.DTLEI), '03', A.DTPUBL, A.DTINIALT, "
            "SUBSTRING(A.JUSTIFICA FROM 1 FOR 250), 'PPA' FROM PPA_CADASTRO A WHERE A.MODULO = 'ALT' AND "
            "A.DTINIALT BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM PARAMORC B WHERE B.LEI = A.LEI AND "
            "EXTRACT(YEAR FROM B.DTLEI) = EXTRACT(YEAR FROM A.DTLEI)) AND NOT EXISTS (SELECT 1 FROM "
            "PPA_CADASTRO E WHERE E.MODULO = 'ALT' AND E.LEI = A.LEI AND EXTRACT(YEAR FROM E.DTLEI) = "
            "EXTRACT(YEAR FROM A.DTLEI) AND E.DTINIALT < ?) ORDER BY 2, 1",
            m_inicio, m_fim, m_inicio);
    ClientDataSet rows;
    openQuery(rows, m_env.db, select);
    // Opened before the blank decrees are logged, so that their lines count as problems of this
    // section. The total covers only the listed rows, and the blank ones do not step it.
    Section section(m_log, QStringLiteral("Legislacao"), rows.recordCount());
    // A decree whose key is blank is none, as the updated LOA has it: named, not listed.
    ClientDataSet blank;
    // Uses the same decreeNamed condition as the main select, negated, so a change to that
    // condition reaches both queries. Its text follows NOT directly and so has to be one single
    // condition; otherwise NOT would apply to its first term only.
    openQuery(
        blank, m_env.db,
        Sql("SELECT C.DTLAN FROM CADDECRETO C WHERE C.DTLAN BETWEEN ? AND ? AND NOT ", m_inicio, m_fim) +
            decreeNamed(QStringLiteral("C")) + Sql(" ORDER BY C.DTLAN"));
    for (; !blank.eof(); blank.next())
        m_log.addError(
            QStringLiteral("ERRO: Decreto sem número registrado em %1! Fica fora do cadastro do "
                           "planejamento e, com suas alterações orçamentárias, do Anexo 18. Entre no "
                           "Módulo Orçamento e informe o número do decreto.")
                .arg(blank.fieldByName(QStringLiteral("DTLAN"))
                         .asDate()
                         .toString(QStringLiteral("dd/MM/yyyy"))));
    for (; !rows.eof(); rows.next()) {
        // The number is joined to its year here because the select returns them apart: 123 and
        // 2023 become "123/2023", the form the initial laws get from SQL.
        const Law law{text(rows, "TIPO"), text(rows, "NUMERO") + QLatin1Char('/') + text(rows, "ANO"),
                      rows.fieldByName(QStringLiteral("DTPUBL")).asDate(),
                      rows.fieldByName(QStringLiteral("DTVIGE")).asDate(), text(rows, "TEXTO")};
        add(law);
        // Which law it is, as the line names it: "… DA LEI DE ALTERAÇÃO " + number + " INVÁLIDA!".
        QString which;
        // The module is tested before the type, since amending laws of the plan carry type "03"
        // just like the credit laws of the accounting module.
        if (text(rows, "MODULO") == u"PPA")
            which = QStringLiteral("MÓDULO PPA/LDO: %1 DA LEI DE ALTERAÇÃO ");
        else if (law.tipo == u"06")
            which = QStringLiteral("MÓDULO CONTAS: %1 DO DECRETO DE SUPLEMENTAÇÃO ");
        else
            which = QStringLiteral("MÓDULO CONTAS: %1 DA LEI DE SUPLEMENTAÇÃO ");
        // The number is added after arg() has filled %1, so a percent sign typed in it is not
        // taken for a place marker. This check runs after add(), so a law without a date gets both
        // add()'s line and this one.
        if (beforeTwoThousand(law.vigencia))
            m_log.addError(which.arg(QStringLiteral("DATA DE VIGÊNCIA")) + law.numero +
                           QStringLiteral(" INVÁLIDA!"));
        if (beforeTwoThousand(law.publicacao))
            m_log.addError(which.arg(QStringLiteral("DATA DE PUBLICAÇÃO")) + law.numero +
                           QStringLiteral(" INVÁLIDA!"));
        m_log.stepSection();
    }
    section.end();
}

// The laws marked for re-send, as the legislation register keeps them; their dates are not checked.
void Register::resentLaws() {
    ClientDataSet rows;
    openQuery(rows, m_env.db,
              Sql("SELECT NUMERO AS LEI, ANO AS ANOLEI, SUBSTRING(TIPO FROM 1 FOR 2) AS TIPO, DTPUBL, DTVIGE "
                  "AS VIGINI, DESCRICAO AS HISTORICO FROM LEGIS_AUDESP WHERE REENVIO = 'S' ORDER BY ANO, "
                  "NUMERO, TIPO"));
    Section section(m_log, QStringLiteral("Legislacao"), rows.recordCount());
    for (; !rows.eof(); rows.next()) {
        // Read as the other laws are: blanks typed around the number or the year are none of theirs.
        add(Law{text(rows, "TIPO").trimmed(),
                text(rows, "LEI").trimmed() + QLatin1Char('/') + text(rows, "ANOLEI").trimmed(),
                rows.fieldByName(QStringLiteral("DTPUBL")).asDate(),
                rows.fieldByName(QStringLiteral("VIGINI")).asDate(), text(rows, "HISTORICO")});
        m_log.stepSection();
    }
    section.end();
}

void Register::load() {
    // The summary is reset before any loader runs, so that nothing of an earlier call stays in it.
    resetSumario(m_dm.Sumario);
    m_env.stopIfCancelled();
    CARREGA_PROGRAMAS(data(), QStringLiteral("CADASTRO"), m_call.tipo, m_call.mes, m_env.context.ano);
    m_env.stopIfCancelled();
    CARREGA_ACOES(data(), m_call.tipo, m_call.mes, m_env.context.ano);
    // Matches the step in operator() that writes indicators() for modes other than "I"; the two
    // conditions have to change together.
    if (updated() || resend())
        CARREGA_INDICADORES_CADASTRO(data(), m_call.tipo, m_inicio, m_fim);
    // Posts a row still being inserted or edited, so that its pending values are not left out of
    // the data set; post() is for a data set in one of those states, hence the test.
    if (m_dm.Sumario.state() != ClientDataSet::State::Browse)
        m_dm.Sumario.post();
}

void Register::programs() {
    ClientDataSet& cds = m_dm.CdsPrograma;
    Section section(m_log, QStringLiteral("Programa"), cds.recordCount());
    QHash<QString, ProgramRegister> register_;
    ClientDataSet find;
    // Keyed by the trimmed number so that padding in the column does not hide a match. If a number
    // occurs twice, the last row read replaces the earlier one.
    openQuery(find, m_env.db, Sql("SELECT PROGRAMA, TIPO, CLASSIF FROM TABPROGRAMA"));
    for (; !find.eof(); find.next())
        register_.insert(text(find, "PROGRAMA").trimmed(), {text(find, "TIPO"), text(find, "CLASSIF")});
    // A program of the plan that a law also includes has two rows of one number: it is one program
    // of the register, with the indicators of both.
    QHash<QString, QList<int>> codprogs;
    // A first full pass is needed because a program is written at its first row, while more of its
    // codes may follow. Rows 0001/10, 0002/11 and 0001/25 give 0001 the codes 10 and 25.
    for (cds.first(); !cds.eof(); cds.next())
        codprogs[text(cds, "PROGRAMA")].append(cds.fieldByName(QStringLiteral("CODPROG")).asInteger());
    QSet<QString> listed;
    for (cds.first(); !cds.eof(); cds.next()) {
        m_env.stopIfCancelled();
        const QString numero = text(cds, "PROGRAMA");
        // The first row of a number supplies the name, objective and justification. Later rows of
        // that number add nothing here but still step the section, because its total is the row
        // count of the data set.
        if (!listed.contains(numero)) {
            listed.insert(numero);
            program(cds, register_, codprogs.value(numero));
        }
        m_log.stepSection();
    }
    section.end();
}

void Register::program(ClientDataSet& row, const QHash<QString, ProgramRegister>& register_,
                       const QList<int>& codprogs) {
    const QString numero = text(row, "PROGRAMA");
    xc::TXMLPrograma_t item = m_root.Programa().Add();
    item.setNumeroPrograma(numero);
    const auto found = register_.constFind(numero.trimmed());
    // A program absent from the register stays in the document without type or classification, and
    // the log line names it. It ends up with the section marked Incorrect rather than with the
    // program dropped.
    if (found == register_.constEnd()) {
        m_log.addError(QStringLiteral("Tipo do Programa nº ") + numero +
                       QStringLiteral(" não encontrado!!!"));
    } else {
        if (found->tipo.trimmed().isEmpty())
            m_log.addError(QStringLiteral("Tipo do Programa nº ") + numero + QStringLiteral(" inválido!!!"));
        else
            item.setTipoPrograma(found->tipo.trimmed() == u"A" ? QStringLiteral("1") : QStringLiteral("2"));
        if (found->classif.trimmed().isEmpty()) {
            m_log.addError(QStringLiteral("Classificação do Programa nº ") + numero +
                           QStringLiteral(" não informado!!!"));
            m_log.addError(QStringLiteral("Entre no Módulo PPA/LDO clique no \"Menu Tabelas Auxiliares > 5 - "
                                          "Programas\" e efetue o acerto!!!"));
            // Unlike a blank type, a blank classification is still written, as "0", besides the
            // two lines logged for it.
            item.setClassificacaoPrograma(QStringLiteral("0"));
        } else {
            item.setClassificacaoPrograma(found->classif);
        }
    }
    const QString nome = text(row, "NOMEPROGRAMA");
    item.setNomePrograma(plainText(nome.left(100)).text);
    // The cut to 300 characters comes before the cleaning, and the blank test below looks at the
    // cleaned text. An objective made only of characters the document cannot carry is therefore
    // logged as not informed.
    const QString objetivo = plainText(text(row, "OBJETIVO").left(300)).text;
    item.setObjetivoPrograma(objetivo);
    if (objetivo.trimmed().isEmpty())
        m_log.addError(QStringLiteral("MÓDULO PPA:OBJETIVO DO PROGRAMA NÃO INFORMADO - PROGRAMA:") + numero +
                       QLatin1Char('-') + nome);
    const QString justificativa = plainText(text(row, "JUSTIFICATIVA").left(1000)).text;
    item.setJustificativaPrograma(justificativa);
    if (justificativa.trimmed().isEmpty())
        m_log.addError(QStringLiteral("MÓDULO PPA:JUSTIFICATIVA DO PROGRAMA NÃO INFORMADO - PROGRAMA:") +
                       numero + QLatin1Char('-') + nome);
    goals(item, codprogs, numero);
}

// The program's indicators: as of 1 January in mode I, and in mode R without a quadrimester (the
// initial package); as of the quadrimester's end otherwise.
void Register::goals(xc::TXMLPrograma_t item, const QList<int>& codprogs, const QString& numero) {
    // In the initial case the loader gets neither month nor year. Mode "R" with a month goes the
    // other way and loads with "A", the same as an update.
    const bool initial = m_call.tipo == u"I" || (resend() && m_call.mes.isEmpty());
    ClientDataSet& metas = m_dm.CdsMetasPPA;
    bool any = false;
    // CdsMetasPPA is shared by all the codes, so the rows of each load are written out before the
    // next code is loaded. A program with codes 10 and 25 gets the indicators of both under one
    // element.
    for (const int codprog : codprogs) {
        if (initial)
            CARREGA_METAS_PROGRAMA(data(), codprog, QStringLiteral("I"), {}, {});
        else
            CARREGA_METAS_PROGRAMA(data(), codprog, QStringLiteral("A"), m_call.mes, m_env.context.ano);
        for (metas.first(); !metas.eof(); metas.next()) {
            any = true;
            indicator(item.Indicador().Add(), numero, text(metas, "codmeta"), text(metas, "INDICADOR"),
                      text(metas, "codtce"), text(metas, "UNIDADEMEDIDA"));
        }
    }
    // Judged over all the codes together: one code without indicators is no problem while another
    // has some. The empty indicator added here does not pass through indicator(), so the program
    // gives this one line and not a second one about its code.
    if (!any) {
        m_log.addError(QStringLiteral("MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA ") +
                       numero);
        xc::TXMLIndicador_t indicador = item.Indicador().Add();
        indicador.setNomeIndicador({});
        indicador.setUnidadeMedida({});
    }
}

// One indicator, named when the court could not tell it, when its name is cut or when its unit
// loses a character.
void Register::indicator(xc::TXMLIndicador_t item, const QString& numero, const QString& codmeta,
                         const QString& nome, const QString& codtce, const QString& unidade) {
    // The element is filled before any check, so an indicator with problems is still sent, with
    // the code as it was read.
    item.setCodigoIndicador(codtce);
    item.setNomeIndicador(nome.left(100));
    // The unit is cut to 100 characters and then cleaned, while the message below quotes it as
    // typed, so that users can find it on their screen.
    const PlainText plain = plainText(unidade.left(100));
    item.setUnidadeMedida(plain.text);
    const QString which = codmeta.trimmed();
    // An empty line means there is nothing to report. The same m_codes object serves the programs'
    // indicators and those of indicators(), so both are checked by the same rule.
    if (const QString line = m_codes.problem(numero, codmeta, nome, codtce); !line.isEmpty())
        m_log.addError(line);
    // A name of 130 characters is written as its first 100, and the message gives both the 130 and
    // the text kept. The name is the last argument filled in, so place markers typed in it stay as
    // they are.
    if (nome.size() > 100)
        m_log.addError(
            QStringLiteral("ERRO: O nome do indicador %1 do programa %2 tem %3 caracteres e o documento "
                           "leva 100: escrito até \"%4\". Entre no Módulo PPA/LDO > Menu PPA > 03 - "
                           "Programas e encurte o nome.")
                .arg(which, numero)
                .arg(nome.size())
                .arg(nome.left(100)));
    // Meant for a unit that still has readable text after the cleaning. The arguments go in with a
    // single arg() call, which replaces them in one pass, so a unit that holds something like "%2"
    // is quoted unchanged.
    if (!plain.dropped.isEmpty() && !plain.text.trimmed().isEmpty())
        m_log.addError(
            QStringLiteral("ERRO: A unidade de medida \"%1\" do indicador %2 do programa %3 tem "
                           "caracteres que o documento não leva (%4), escritos como espaços! Entre no "
                           "Módulo PPA/LDO e corrija a unidade.")
                .arg(unidade, which, numero, plain.dropped));
}

void Register::actions() {
    ClientDataSet& cds = m_dm.CdsAcao;
    Section section(m_log, QStringLiteral("Ações"), cds.recordCount());
    for (cds.first(); !cds.eof(); cds.next()) {
        m_env.stopIfCancelled();
        action(cds);
        m_log.stepSection();
    }
    section.end();
}

void Register::action(ClientDataSet& row) {
    const QString numero = text(row, "PROJATIV");
    const QString indicador = text(row, "INDICADOR");
    const QString unidade = text(row, "UNIDADEMEDIDA");
    // The action is added and filled before its checks, so one with problems is still in the
    // document and the log tells what to correct.
    xc::TXMLAcaoCad_t item = m_root.Acao().Add();
    xc::TXMLAcaoGoverno_t_gen governo = item.AcaoGoverno();
    governo.setNumeroAcao(numero);
    governo.setTipoAcao(text(row, "TIPOACAO"));
    item.setNomeAcao(plainText(text(row, "NOME")).text);
    item.setMetaAcao(plainText(indicador).text);
    const PlainText plainUnidade = plainText(unidade);
    item.setUnidadeMedidaAcao(plainUnidade.text);

    // Each failing check logs its own line: a blank indicator is too short and empty both.
    const QString plainIndicador = plainText(indicador).text.trimmed();
    const bool blankIndicador = indicador.trimmed().isEmpty();
    if (plainIndicador.size() < 5)
        m_log.addError(QStringLiteral("ERRO: Indicador da Ação (") + indicador +
                       QStringLiteral(") deve possuir no mínimo 5 caracteres!") + kAcaoMenu +
                       QStringLiteral(" e informe outro indicador para o (Projativ ") + numero +
                       QLatin1Char(')'));
    // Separates text that was typed but lost entirely in the cleaning from an indicator never
    // filled in. Such text gets this line and the one on length, but not the one for an empty
    // indicator.
    if (plainIndicador.isEmpty() && !blankIndicador)
        m_log.addError(QStringLiteral("ERRO: Indicador da Ação inválido(") + indicador +
                       QStringLiteral(")!") + kAcaoMenu +
                       QStringLiteral(" e informe outro indicador para o (Projativ ") + numero +
                       QLatin1Char(')'));
    if (blankIndicador)
        m_log.addError(QStringLiteral("ERRO: Indicador da Ação não pode ser vazio! ") + kAcaoMenu +
                       QStringLiteral(" - (Projativ ") + numero + QLatin1Char(')'));
    const bool blankUnidade = unidade.trimmed().isEmpty();
    // The three unit cases exclude one another here: typed text with nothing left after cleaning
    // is invalid, text that lost some characters is quoted together with them, and a unit left
    // blank is handled below.
    if (plainUnidade.text.trimmed().isEmpty() && !blankUnidade)
        m_log.addError(QStringLiteral("ERRO: Unidade de Medida da Ação inválido(") + unidade +
                       QStringLiteral(")!") + kAcaoMenu +
                       QStringLiteral(" e informe outra Unidade de Medida para o Projativ ") + numero);
    else if (!plainUnidade.dropped.isEmpty())
        m_log.addError(
            QStringLiteral("ERRO: A unidade de medida \"%1\" da ação (Projativ %2) tem caracteres que "
                           "o documento não leva (%3), escritos como espaços! ")
                .arg(unidade, numero, plainUnidade.dropped) +
            kAcaoMenu + QStringLiteral(" e corrija a unidade."));
    if (blankUnidade)
        m_log.addError(QStringLiteral("ERRO: Unidade de Medida da Ação não pode ser vazio! ") + kAcaoMenu +
                       QStringLiteral(" - (Projativ ") + numero + QLatin1Char(')'));
}

// The indicators of programs not sent in this document, grouped by program.
void Register::indicators() {
    ClientDataSet& parents = m_dm.CdsCadIndicadorPai;
    ClientDataSet& indicators = m_dm.CdsCadIndicador;
    // Cleared before the count so that the section's total covers the indicators of every program,
    // not those of a filter still set.
    indicators.clearFilter();
    Section section(m_log, QStringLiteral("CadastroIndicadores"), indicators.recordCount());
    for (parents.first(); !parents.eof(); parents.next()) {
        m_env.stopIfCancelled();
        const QString numero = text(parents, "NumeroPrograma");
        // The filter stays set after this pass of the loop ends, so it holds its own copy of the
        // number; a reference to the local would dangle. Each parent's filter replaces the one
        // before it.
        indicators.setFilter([numero](const Record& r) {
            return r.fieldByName(QStringLiteral("NumeroPrograma")).asString() == numero;
        });
        xc::TXMLCadastroIndicadores_t item = m_root.CadastroIndicadores().Add();
        item.setNumeroPrograma(numero);
        for (indicators.first(); !indicators.eof(); indicators.next()) {
            indicator(item.Indicador().Add(), numero, text(indicators, "codmeta"),
                      text(indicators, "NomeIndicador"), text(indicators, "CodigoIndicador"),
                      text(indicators, "UnidadeMedida"));
            // Steps once per indicator and not per program, because the total was taken from the
            // indicators' data set.
            m_log.stepSection();
        }
    }
    // The data set is shared, so the filter is removed; otherwise later readers would see only the
    // last program's rows.
    indicators.clearFilter();
    section.end();
}

// The first year of the plan, from its law as first entered; none without it.
std::optional<int> planStart(FbAttachment& db) {
    // ANOINI comes back as text. "2022" gives 2022, while a missing row, a blank or anything that
    // is not a number gives none, so a failed conversion never passes for year 0.
    const std::optional<QString> anoIni = generation::query::firstText(
        db, Sql("SELECT ANOINI FROM PPA_CADASTRO WHERE MODULO = 'PPA' AND TIPO_LANC = 'NV' ORDER BY CODLEI"));
    bool number = false;
    const int year = anoIni.value_or(QString()).toInt(&number);
    return number ? std::optional<int>(year) : std::nullopt;
}

} // namespace

CadastroPlanejamento::CadastroPlanejamento(const xml::CourtDocumentWriter& writer, NomesXsd schemaNames,
                                           SharedDataSets& dm)
    : m_writer(writer), m_schemaNames(std::move(schemaNames)), m_dm(dm) {}

QString CadastroPlanejamento::fileName(const QString& tipo, const QString& mes) {
    QString which;
    if (tipo == u"I")
        which = QStringLiteral("INICIAL");
    else if (tipo == u"R")
        which = QStringLiteral("REENVIO");
    else
        which = QStringLiteral("%1QUAD").arg(mes.toInt() / 4, 2, 10, QLatin1Char('0'));
    return QStringLiteral("AUDESP_CADASTRO_PLANEJAMENTO_") + which + QStringLiteral(".XML");
}

// Empty both without a first year and when cicloPpa returns zero or less, so a number that is no
// cycle is not written as one.
QString CadastroPlanejamento::cicloOrcamento(std::optional<int> anoIni) {
    const int ciclo = anoIni ? cicloPpa(*anoIni) : 0;
    return ciclo > 0 ? QString::number(ciclo) : QString();
}

generation::StepResult CadastroPlanejamento::operator()(const StepCall& call, PlanningEnv& env) const {
    // Every indicator gets its court code before the document, whatever happens to it: a run does
    // it before its moment begins, so that the document reads the codes.
    if (!env.context.indicatorCodesSet)
        setIndicatorCourtCodes(env.db);

    // Counted after the court codes are set, so only lines logged from here on make the result
    // "written with problems".
    const qsizetype errorsBefore = env.log.errors().size();
    const QString file = fileName(call.tipo, call.mes);
    env.log.setCurrentDocument(file);
    env.ui().keepResponsive();

    generation::DocumentOutput output(env, m_writer, env.context.diretorioXml,
                                      {.fileName = file,
                                       .schemaName = m_schemaNames[Xsd::XSD_CADASTRO_PLANEJAMENTO],
                                       .tipoDocumento = QStringLiteral("PLAN-CADASTRO")});
    Section descritor(env.log, QStringLiteral("Descritor"), 1);
    const PlanningContext& c = env.context;
    env.stopIfCancelled();
    const std::optional<int> anoIni = planStart(env.db);
    env.stopIfCancelled();
    // The root has to exist before the Register, which keeps it and adds every element to it. The
    // entity code goes through toInt(), which gives 0 for text that is not a number.
    auto root = output.create<xc::TXMLCadastroPlanejamento>(xc::kCadastroPlanejamento,
                                                            {.anoExercicio = c.ano,
                                                             .entidade = c.codigoEntidade.toInt(),
                                                             .municipio = c.codigoMunicipio,
                                                             .dataCriacao = c.creationDate,
                                                             .cicloOrcamento = cicloOrcamento(anoIni)});
    env.log.stepSection();
    // Sets the image directly instead of calling end(), so this row becomes Generated once the
    // root is made. It has to happen before laws() opens the next section and makes another row
    // current.
    env.log.setCurrentImage(generation::LogImage::Generated);

    Register document(call, env, m_dm, root);
    document.laws();
    // Has to precede programs(), actions() and indicators(), which read the shared data sets.
    // laws() runs its own queries and does not depend on it.
    document.load();
    document.programs();
    document.actions();
    if (call.tipo != u"I")
        document.indicators();

    env.stopIfCancelled();
    const generation::StepResult saved = output.save();
    // Only a plain Written result is changed; any other outcome of save() is returned as it is.
    // The errors are counted after save(), so lines logged while saving are included.
    if (saved == generation::StepResult::Written && env.log.errors().size() > errorsBefore)
        return generation::StepResult::WrittenWithProblems;
    return saved;
}

} // namespace audesp::planning
