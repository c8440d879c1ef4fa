#pragma once

#include "bindings/CadastrosContabeis.h"
#include "core/db/FbValue.h"
#include "core/db/Sql.h"
#include "generation/MonthlyEnv.h"
#include "generation/RowsLeftOut.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace audesp {
class ClientDataSet;
}

/*
How to add a section to the accounting registers document
=========================================================

The frame (Cadastros.h) runs the sections in their order, each behind the cancel question: it
builds the section's statement, opens it as the section's file-log row, walks its rows with the
section's cancel test, lets the section fill one register per row, and closes the row with the
state its checks left (0 when they marked an error, else 1). A section is a small description,
a CadastrosSection:

  - name(): the file-log row, the tag of its items ("CodigoAplicacao");
  - entityColumn(): the column the entity condition is put on, none for a register the
    entities share; the frame appends the condition where the statement asks for it;
  - monthStatement() and resendStatement(): the registers the period brought in, and those
    marked for re-send in the month (bind the month as run.monthNumber());
  - cancel(): the test inside the row loop;
  - fill(): one row: its items through run.lista() and AddInOrder() (a register stands at its
    place in the schema's list whatever order the sections run in), its checks as error-log
    lines (run.error()), run.incorrect() for those that make the section incorrect;
  - begin(), end(), after(): what a section does before its statement, after its last row
    (still counted in its state) and once its row is closed;
  - leftOut(): after end(), the registers the period brought in that the statement's joins
    leave out (a contract without a registered contractor), each told with run.incorrect(), and
    those of no entity, which every entity's document tells (tellWithoutEntity());
  - namingRows(): the rows of the period that name the section's registers (journal entries,
    commitments, revenue entries), as sources of the check the document makes before it is saved
    (generation::nameRowsLeftOut): each row is in the document by its register, out by the
    section's rules (a register sent in an earlier month, another entity's) or named. The journal's
    rows name registers for the month document only.

Add it to the list in Cadastros.cpp in its calling order.
*/
namespace audesp::monthly {

// What a section reads of the document being written and how it reports.
class SectionRun {
public:
    SectionRun(generation::MonthlyEnv& runEnv, xml::cadastroscontabeis2014::TXMLCadastrosContabeis_t root,
               bool reenvio, QString exercicio, QDate periodStart, QDate periodEnd)
        : env(runEnv), m_root(root), m_reenvio(reenvio), m_exercicio(std::move(exercicio)),
          m_periodStart(periodStart), m_periodEnd(periodEnd) {}

    generation::MonthlyEnv& env;

    bool reenvio() const { return m_reenvio; }
    // The month number as the re-send marks keep it: unpadded digits.
    QString monthNumber() const { return QString::number(env.context.month()); }
    const QString& exercicio() const { return m_exercicio; }
    // The period's first and last day; both 31 December in period 13.
    const QDate& periodStart() const { return m_periodStart; }
    const QDate& periodEnd() const { return m_periodEnd; }
    // CARREGA_XML_ATIVO: the registers keep the court-side numbers.
    bool xmlMode() const { return env.context.carregaXmlAtivo; }

    // The document's list of registers, created with its first register.
    xml::cadastroscontabeis2014::TXMLListaCadastros_t lista() { return m_root.ListaCadastros(); }
    // OperacaoCadastro: "INCLUSAO" in the month document, the operation the user marked
    // (TIPOREENVIO) in the re-send document; the frame leaves out, and names, a marked row
    // without a valid one (reenvioSemOperacao()).
    QString operacao(ClientDataSet& row) const;

    // One line of the run's error log.
    void error(const QString& line);
    // A line that also makes the section's rows incorrect.
    void incorrect(const QString& line) {
        error(line);
        mark();
    }
    // The section's rows are incorrect: its file-log row ends in state 0.
    void mark() { m_errorMark = true; }
    bool marked() const { return m_errorMark; }
    void clearMark() { m_errorMark = false; }

    // The suppliers (CODIF) and bank accounts (CONTA) the journal names for the first time in the
    // period, from one grouped read of the journal up to the period's end made at the first ask;
    // none when that read failed.
    struct FirstNamed {
        std::vector<FbValue> codif;
        std::vector<FbValue> conta;
        // Every value the journal names in the period, first there or not.
        std::vector<FbValue> periodCodif;
        std::vector<FbValue> periodConta;
    };
    const std::optional<FirstNamed>& firstNamed() const;

    // The application codes (VINGRUPO, VINCODIGO) the period's journal names, with whether an
    // entry of no entity, or of one the entity table lacks, names each, and whether one names it
    // with a NULL part (read as blank); and the contracts it names. From one reading of the
    // period's entries made at the first ask; none when it failed.
    struct PeriodCodes {
        struct Code {
            QString grupo;
            QString codigo;
            bool withoutEntity = false;
            bool withNull = false;
        };
        std::vector<Code> applicationCodes;
        std::vector<FbValue> contracts;
    };
    const std::optional<PeriodCodes>& periodCodes() const;

private:
    xml::cadastroscontabeis2014::TXMLCadastrosContabeis_t m_root;
    bool m_reenvio;
    QString m_exercicio;
    QDate m_periodStart;
    QDate m_periodEnd;
    bool m_errorMark = false;
    mutable bool m_firstNamedRead = false;
    mutable std::optional<FirstNamed> m_firstNamed;
    mutable bool m_periodCodesRead = false;
    mutable std::optional<PeriodCodes> m_periodCodes;
};

// How a section's row loop looks for a cancel.
enum class SectionCancel {
    Ask,  // CONTINUA: a confirmed cancel leaves the loop
    Flag, // the cancel request leaves the loop without a question
    None, // the loop runs to its end
};

class CadastrosSection {
public:
    virtual ~CadastrosSection() = default;
    virtual QString name() const = 0;
    virtual Sql entityColumn() const { return {}; }
    virtual SectionCancel cancel() const { return SectionCancel::Ask; }
    // `entity`: the entity condition on entityColumn() (empty without an entity or a column).
    virtual Sql monthStatement(const SectionRun& run, const Sql& entity) const = 0;
    virtual Sql resendStatement(const SectionRun& run, const Sql& entity) const = 0;
    // How an error line names the register of the current row ("CONTRATO N.º 0002/16").
    virtual QString registro(ClientDataSet& row) const = 0;
    virtual void begin(SectionRun&) {}
    virtual void fill(SectionRun& run, ClientDataSet& row) = 0;
    virtual void end(SectionRun&) {}
    // The statement keeps registers whose joined record is missing out of the document: told here,
    // one line each, so that the month is not recorded as if they were sent. `entity` as above.
    virtual void leftOut(SectionRun&, const Sql& /*entity*/) {}
    virtual void after(SectionRun&) {}
    // Asked once every section ran.
    virtual std::vector<generation::RowSource> namingRows(const SectionRun&) const { return {}; }
};

// The operations a re-send mark may carry, as the layout takes them.
bool operacaoReenvioValida(const QString& tipoReenvio);

// The entity condition of a section over `column`: " AND <column> = <entity>", or, grouped by
// court code, that the column's entity shares the run's code; empty without an entity or column.
Sql entityCondition(const generation::RunContext& context, const Sql& column);

// The period's journal entries that name a value in `columns` (one of them not blank) and meet
// `only` (over J, the entries), one row per value, as a table C: the values, the first entry
// (LANCAMENTO), its date (DATAE) and the number of entries (LANCAMENTOS); with `byEntity` one row
// per entity (UG) too.
Sql journalValues(const SectionRun& run, const std::vector<const char*>& columns, bool byEntity,
                  const Sql& only = "1 = 1");
// The values of `values` that `select` (a select of one column, to which the condition on
// `column` being one of them is appended) does not find, the texts compared as the engine compares
// them.
std::vector<FbValue> notFound(const SectionRun& run, const std::vector<FbValue>& values, const Sql& select,
                              const Sql& column);

// The columns of a row of journalValues() as a line names them, after the value itself.
std::vector<generation::RowColumn> journalValueColumns(bool byEntity);
// The reasons of a row of journalValues() with its entity (UG): none, or one the table lacks.
std::vector<generation::LeftOutReason> entityReasons();

// The text of a column of the current row ("" for NULL); a column the row lacks throws
// FieldNotFound.
QString text(ClientDataSet& row, const char* column);

// A date column of the current row; NULL is the zero date 1899-12-30, as the registers send a
// missing date.
QDate dateOrZero(ClientDataSet& row, const char* column);

// `column` holds a value of the journal's `journalColumn` (CODIF or CONTA) that the journal names
// for the first time in the run's period (SectionRun::firstNamed); where that read failed, the
// condition reads the journal itself, and the section's statement says why it fails.
Sql firstNamedIn(const SectionRun& run, const char* journalColumn, const Sql& column);

// How the lines that tell a register was not sent name its kind.
struct RegisterKind {
    QString registro; // "CONTRATO"
    QString cadastro; // "CONTRATOS"
};
inline RegisterKind cadastroDeContratos() {
    return {QStringLiteral("CONTRATO"), QStringLiteral("CONTRATOS")};
}
inline RegisterKind cadastroDeConvenios() {
    return {QStringLiteral("CONVÊNIO"), QStringLiteral("CONVÊNIOS")};
}

// Registers (or amendments of registers) that the period brings into the document but no entity's
// statement takes: the register is missing, or its EMPRESA names no entity of the installation, or,
// where the entities go by court code, an entity without one. Then the entity whose document
// carries them is unknown (and, without the register, the number
// the court knows it by): every entity's document tells them, one line each, "ERRO: MÓDULO CONTAS- "
// + named(row) + " NÃO ENVIADO: " and why, so that the month is not recorded as if they were sent.
// `rows` chooses them as the section's statement does but for the entity condition ("SELECT ...
// WHERE ..."), selecting the register's key as REGISTRO (NULL when it is missing) and its entity
// column `empresa` as EMPRESA; `order` follows the rule's own condition.
void tellWithoutEntity(SectionRun& run, const Sql& rows, const Sql& empresa, const Sql& order,
                       const RegisterKind& kind, const std::function<QString(ClientDataSet&)>& named);

// The agreements keep their numbers as stored: in XML mode or with CADCLI.ADP_CONV 'S'.
bool convenioComoGravado(SectionRun& run);

struct Identificacao;
// Fills an identification of a party (IdentificacaoFavorecido, IdentificacaoContratado).
void setIdentificacao(xml::cadastroscontabeis2014::TXMLIdentificacao_t_gen node, const Identificacao& id);

} // namespace audesp::monthly
