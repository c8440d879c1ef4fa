#pragma once

#include "bindings/Schema.h"
#include "core/db/Sql.h"
#include "generation/JournalChanges.h"

#include <optional>
#include <span>

/*
How to add a kind of current account
====================================

Every kind runs the same generator (Generator.h): completeness check of the journal, zero-detail
check of the closings, staging in its ADP_CCR_ table (delete, insert and purge in one
transaction), continuity against the newest earlier staged period, one item per staged row, and
its file-log row. A kind is a KindDescription row in Kinds.cpp; only what is truly its own
goes into a hook.

1. Add the staging table to db/durv_ano.sql: CODIGO (numbered by a generator and a BEFORE
   INSERT trigger when written 0), ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, the kind's staged
   columns, CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO,
   SALDOFINAL, NATFINAL; add any journal column it reads to CONDIA_TCE.

2. Describe the kind in the file of its group (declared in KindRows.h; the pieces several kinds
   share, such as the budget entity's columns and lines or a commitment's event, are in
   KindParts.h):
   - number, itemTag (the element under ContasCorrentes), itemType (&TXMLCC_<tag>_t::typeDecl),
     table, logLabel ("(1)DisponibilidadeFinanceira"), errorTag ("ERRO TAG: (1)...") and
     fieldPrefix ("(1)DISPONIBILIDADEFINANCEIRA - ERRO: ") that starts its per-field lines and
     the application-code checks;
   - forms: appSwitch names the client's switch that puts the application code into the kind's
     key (RunState::comVinculo*). Journal, required and staged columns and elements carry a
     `when` (When): always, only with or only without the application code, only with
     CONVERSAO_DIARIO on or off. A column that is not in the run's form is neither selected,
     grouped, tested, staged (its column is written NULL), keyed nor written;
   - journal: the detail columns of the sums in select order (expression and alias), each with
     its label in the zero-detail line ("; FONTE: ") and whether it belongs to the key the
     opening is looked up by; accountLabel ("; CONTA CONTABIL: "). An alias never repeats a
     staged column's name with another meaning (the journal's MES is the forecast month of kind
     6, so it goes under another alias). A column the closings' zero-detail check takes in
     another form than the sums (an expense class whole or cut to 9 characters) says so with
     zeroDetailWhen; that check then reads its details on its own;
   - unitJoins: the budget entity comes from the entry's units. Every statement of the kind, the
     completeness check included, then left-joins TABORGAO (PODER and ORGAO are CODLO's
     characters 1-2 and 3-4), TABUNIDADE (by CODLO) and TABEMPRESA, so an entry without them
     still counts; `joins` adds anything else (a value a column derives from another table is
     joined as a one-row table: Firebird groups by no expression that holds a query);
   - order: the aliases the period rows (hence the staged rows and the items) and the zero-detail
     lines are sorted by, "UG" and "BALCO" included, as the kind's own statement orders them (its
     GROUP BY when it has no ORDER BY); the rest of the key follows to break ties;
   - required: the columns the completeness check tests for NULL, each with its "**Campo" line,
     in the order the lines are written (the BALCO and UG lines follow by themselves). A column
     with `printedOnly` is not a reason to list an entry, but its line is written for an entry
     listed for another column;
   - staged: each staged column with its journal source(s) and its Conversion, in the order the
     row is filled (that is the order of its lines). A blank source (empty after trimming) takes
     `fill` (else the column stays empty) and logs `blankLine`, or, with blankLogged,
     fieldPrefix + CAMPO "<source>" DO DIÁRIO NÃO PODE SER VAZIO; blankMarksError says whether
     that line marks the kind's error. An application code's blankLine replaces its composed
     "E/OU" line. `check` looks the staged value up in the court's revenue codes or expense
     classes and logs `checkLine` when it is refused (the row is staged all the same); a blank
     source already told by its own line is not looked up. continuityKey says whether the column
     belongs to the key looked up in the earlier periods;
   - elements: the item's children in schema order before ContaContabil and MovimentoContabil,
     which the engine writes last. An element with emptyLine logs it (and an empty line) when its
     column is blank, and marks the kind's error;
   - messages: inverted nature, continuity difference, continuity not found, write error, the
     advice after an inversion, and, when the kind words them its own way, the zero-detail line
     and the solution line of the zero-detail block. plainMessages replaces any of them that it
     sets in the form without application code. Templates name values in braces: {UG} (the
     journal's UG), {ANTERIOR} (the earlier period's final balance), in the continuity lines
     {ANTERIOR_COLUNA} and {SALDOINICIAL_COLUNA} (the two amounts as their columns hold them,
     "100" or "12.5", for a kind that words them so), any staged column
     ({CONTACONTABIL}, {SALDOINICIAL}, {FONTERECURSOS}...), any journal alias ({NDOC}, {CATEC}),
     in the advice {LANCAMENTO} ("LANÇAMENTO FINAL" in the closings, "LANÇAMENTO ROTINA" in the
     months) and in the zero-detail line {BALCO} and {SALDO};
   - flags: chainsKey for kinds whose equal consecutive keys keep a zero opening (kinds 8 on);
     shortEntryLabels for the abbreviated entry-type labels; noZeroDetailCheck, noPurge when the
     kind departs from those steps; cancelAt where the kind asks "Cancelar?" (by default after
     the opening sums); loopAsks when the row loop asks it too (No goes on); continuityNeedsOpening
     when only a row with an opening balance is looked up in the earlier periods.
   - hooks, each for what is truly the kind's own: repairsJournal (the changes of the journal the
     kind needs in the rows of `scope`, the document's entities and period: the driver asks them
     with its own in one question before any kind reads the journal, by the monthly run before its
     moment begins, else by the driver), beforeChecks (before
     the completeness check), beforeColumns (per row before its staged columns: a check of the row
     as read), stageHook (per row in place of the kind's first Hook column, else after the staged
     columns; before the opening look-up; false leaves the row out, keeping the previous key, and
     RowContext::rowsLeftOut counts the rows it left out before, so a box is shown once per run; a
     row left out must have logged its line, through a staged column's blank line or the hook),
     rowHook (per staged row after the continuity check) and afterPurge (after the write, before
     the items).

3. Add the kind to kKinds (Kinds.cpp) in its calling order; the driver runs the kinds of each ticked group.

4. Test it with a table of journal rows against the staged rows and the item (see
   tests/currentaccounts). A column no kind uses yet is covered by the engine test's own row.
*/
namespace audesp::generation {
struct RunEnv;
}

namespace audesp::currentaccounts {

struct RowContext;
struct KindContext;
struct GeneratorEnv;
struct RunState;

// The client's switch that adds the application code to a kind's key.
enum class AppSwitch {
    None,
    Vinc,           // CADCLI.VINC_AUDESP
    VincCrodes,     // CADCLI.VINC_CRODES_AUDESP
    VincPrevrecorc, // CADCLI.VINC_PREVRECORC_AUDESP
};

// The form of the run a column or element belongs to.
enum class When {
    Always,
    WithApplicationCode,    // the kind's switch is on
    WithoutApplicationCode, // the kind's switch is off, or it has none
    ConversionOn,           // CADCLI.CONVERSAO_DIARIO = "S"
    ConversionOff,
    Never, // in no form (a journal column the closings' zero-detail check alone leaves out)
};

// How a staged column is made from its journal source(s).
enum class Conversion {
    AsRead,                  // the text as read
    NotBlank,                // as read; a blank source leaves the column empty
    Trimmed,                 // without the blanks around it
    TwoDigits,               // a whole number written with at least two digits ("1" -> "01")
    Integer,                 // a whole number ("007" -> "7")
    PadTwo,                  // zeros on the left up to two characters (ZEROS_ESQUERDA: "1" -> "01")
    IsoDate,                 // a date written "YYYY-MM-DD"
    NoDots,                  // every "." removed; blank when nothing else is left
    ExpenseClass,            // with CONVERSAO_DIARIO the whole class without points, else its
                             // first 9 characters without points followed by "00"
    ApplicationCode,         // sources group and detail: group + trimmed detail, "11000" for group
                             // "001", both checked against the court's lists; both blank is a line
    OptionalApplicationCode, // the same, but group and detail "999999" or "000000" are no code
                             // (nothing checked, the column stays empty)
    Bank,                    // the bank code through the court's list (blank -> "001"); second
                             // source: the account named in the refusal line
    Hook,                    // filled by the kind's stageHook
};

// A look-up of the staged value in the court's tables.
enum class Check {
    None,
    RevenueCode,          // DEVOLVE_CODRE
    ExpenseClass,         // DEVOLVE_CATEC, any class
    AnalyticExpenseClass, // DEVOLVE_CATEC, analytic classes only
};

// One detail column of the journal sums.
struct JournalColumn {
    Sql::Literal expression; // "CONDIA_TCE.FONGRUPO"
    const char* alias;       // "FONGRUPO"
    const char* label;       // its piece of the zero-detail line: "; FONTE: "
    bool locateKey = true;   // part of the key the opening is looked up by (and of CHAVE_ATUAL)
    When when = When::Always;
    // The form it belongs to the closings' zero-detail check in, where that check groups the
    // detail otherwise than the sums; none: as `when`.
    std::optional<When> zeroDetailWhen = std::nullopt;
};

// A column the completeness check requires.
struct RequiredColumn {
    Sql::Literal expression; // "CONDIA_TCE.VINGRUPO"
    const char* line;        // "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"
    When when = When::Always;
    bool printedOnly = false; // its NULL does not list an entry
};

struct StagedColumn {
    const char* column; // "FONTERECURSOS"
    const char* source; // journal alias: "FONGRUPO"
    Conversion conversion = Conversion::AsRead;
    bool blankLogged = false;           // a blank source logs the composed "NÃO PODE SER VAZIO" line
    bool continuityKey = true;          // part of the key looked up in the earlier periods
    const char* secondSource = nullptr; // ApplicationCode: the detail; Bank: the account
    When when = When::Always;
    const char* blankLine = nullptr; // the line a blank source logs, in place of the composed one
    bool blankMarksError = false;
    const char* fill = nullptr; // the value of a blank source
    Check check = Check::None;
    const char* checkLine = nullptr; // logged when the check refuses the value
};

enum class ElementKind {
    Integer,         // the staged text as a whole number (0 when empty)
    Month,           // the same, a month of the year: another number is told
    Text,            // always written
    OptionalText,    // left out when blank
    ApplicationCode, // AJUSTA_CODIGO_264_265 of the staged code; left out when blank
    Credor,          // identification chosen by `column` (type) with `secondColumn` (number)
    Budget,          // EntidadeOrcamentaria: gen:Orgao, gen:UO, gen:UE from the three columns as
                     // whole numbers (0 when empty)
    NumberYear,      // gen:Numero from `column`, gen:Ano from `secondColumn` (a commitment, an
                     // agreement or a contract, as the schema types the element)
    Act,             // Ato: aux:Numero from `column`, the attribute Tipo from `secondColumn`
    Bidding,         // DespesaComLicitacao: aux:CodigoComLicitacao from `column`,
                     // aux:NumeroLicitacao from `secondColumn`; left out when `column` is blank
};

struct ItemElement {
    const char* tag;    // "FonteRecursos"
    const char* column; // staged column: "FONTERECURSOS"
    ElementKind kind = ElementKind::Text;
    const char* secondColumn = nullptr;
    const char* thirdColumn = nullptr;
    When when = When::Always;
    const char* emptyLine = nullptr; // logged when `column` is blank at emission
};

struct KindMessages {
    const char* inverted = nullptr;
    const char* difference = nullptr;
    const char* notFound = nullptr;
    const char* writeError = nullptr;
    const char* advice = nullptr;             // empty: none
    const char* zeroDetailLine = nullptr;     // null: "CONTA CORRENTE: UG: ", the account and the
                                              // journal columns with their labels
    const char* zeroDetailSolution = nullptr; // null: the system's usual solution line
};

// Where a kind asks "Cancelar?" before its row loop; a confirmed cancel ends it there.
enum class CancelAt {
    AfterOpeningSums,  // the usual place
    First,             // before anything: no check, no line, no file-log row
    AfterCompleteness, // after the completeness check, before the zero-detail check
    AfterBothChecks,   // after the zero-detail check
};

struct KindDescription {
    int number;
    const char* itemTag;
    xml::TypeOf itemType;
    const char* table;
    const char* logLabel;
    const char* errorTag;
    const char* fieldPrefix;
    std::span<const JournalColumn> journal;
    std::span<const char* const> order;
    const char* accountLabel;
    Sql::Literal joins; // extra joins after CONPLA_TCE and TABEMPRESA (or the unit joins), or ""
    std::span<const RequiredColumn> required;
    std::span<const StagedColumn> staged;
    std::span<const ItemElement> elements;
    KindMessages messages;
    KindMessages plainMessages = {}; // those set replace `messages` without the application code
    AppSwitch appSwitch = AppSwitch::None;
    bool unitJoins = false;
    bool chainsKey = false;
    bool shortEntryLabels = false;
    bool noZeroDetailCheck = false;
    bool noPurge = false;
    CancelAt cancelAt = CancelAt::AfterOpeningSums;
    bool loopAsks = false;
    bool continuityNeedsOpening = false;
    std::vector<generation::JournalChange> (*repairsJournal)(const RunState&, const Sql& scope) = nullptr;
    void (*beforeChecks)(KindContext&) = nullptr;
    void (*beforeColumns)(RowContext&) = nullptr;
    bool (*stageHook)(RowContext&) = nullptr;
    void (*rowHook)(RowContext&) = nullptr;
    void (*afterPurge)(KindContext&) = nullptr;
};

} // namespace audesp::currentaccounts
