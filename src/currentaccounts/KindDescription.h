#pragma once

#include "bindings/Schema.h"
#include "core/db/Sql.h"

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

2. Describe the kind in Kinds.cpp:
   - number, itemTag (the element under ContasCorrentes), itemType (&TXMLCC_<tag>_t::typeDecl),
     table, logLabel ("(1)DisponibilidadeFinanceira"), errorTag ("ERRO TAG: (1)...") and
     fieldPrefix ("(1)DISPONIBILIDADEFINANCEIRA - ERRO: ") that starts its per-field lines;
   - journal: the detail columns of the sums in select order (expression and alias), each with
     its label in the zero-detail line ("; FONTE: ") and whether it belongs to the key the
     opening is looked up by; accountLabel ("; CONTA CONTABIL: ");
   - order: the aliases the period rows (hence the staged rows and the items) and the zero-detail
     lines are sorted by, "UG" and "BALCO" included, as the kind's own statement orders them (its
     GROUP BY when it has no ORDER BY); the rest of the key follows to break ties;
     joins when a column comes from another table; the journal UG, BALCO and the sums are
     added by the engine;
   - required: the columns the completeness check tests for NULL, each with its "**Campo" line,
     in the order the lines are written (the BALCO and UG lines follow by themselves);
   - staged: each staged column with its journal source(s) and its Conversion; say whether a
     blank source logs fieldPrefix + CAMPO "X" DO DIÁRIO NÃO PODE SER VAZIO, and whether the
     column belongs to the continuity key;
   - elements: the item's children in schema order before ContaContabil and MovimentoContabil,
     which the engine writes last;
   - messages: inverted nature, continuity difference, continuity not found, write error and
     the advice after an inversion. Templates name values in braces: {UG} (the journal's UG),
     {ANTERIOR} (the earlier period's final balance), any staged column ({CONTACONTABIL},
     {SALDOINICIAL}, {FONTERECURSOS}...) and, in the advice, {LANCAMENTO} ("LANÇAMENTO FINAL"
     in the closings, "LANÇAMENTO ROTINA" in the months);
   - flags: chainsKey for kinds whose equal consecutive keys keep a zero opening (kinds 8 on);
     shortEntryLabels for the abbreviated entry-type labels; noZeroDetailCheck, noPurge when the
     kind departs from those steps.
   - rowHook: a function run per staged row after the continuity check, for a kind's own
     further checks (see kind 1).

3. Add the kind to kKinds in its calling order; the driver runs the kinds of each ticked group.

4. Test it with a table of journal rows against the staged rows and the item (see
   tests/currentaccounts).
*/
namespace audesp::currentaccounts {

struct RowContext;

// How a staged column is made from its journal source(s).
enum class Conversion {
    AsRead,          // the text as read
    NotBlank,        // as read; a blank source leaves the column empty
    TwoDigits,       // a whole number written with at least two digits ("1" -> "01")
    ApplicationCode, // sources group and detail: group + trimmed detail, "11000" for group "001",
                     // both checked against the court's lists
    Bank,            // the bank code through the court's list (blank -> "001"); second source:
                     // the account named in the refusal line
};

// One detail column of the journal sums.
struct JournalColumn {
    Sql::Literal expression; // "CONDIA_TCE.FONGRUPO"
    const char* alias;       // "FONGRUPO"
    const char* label;       // its piece of the zero-detail line: "; FONTE: "
    bool locateKey = true;   // part of the key the opening is looked up by (and of CHAVE_ATUAL)
};

// A column the completeness check requires.
struct RequiredColumn {
    Sql::Literal expression; // "CONDIA_TCE.VINGRUPO"
    const char* line;        // "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"
};

struct StagedColumn {
    const char* column; // "FONTERECURSOS"
    const char* source; // journal alias: "FONGRUPO"
    Conversion conversion = Conversion::AsRead;
    bool blankLogged = false;           // a blank source logs its "NÃO PODE SER VAZIO" line
    bool continuityKey = true;          // part of the key looked up in the earlier periods
    const char* secondSource = nullptr; // ApplicationCode: the detail; Bank: the account
};

enum class ElementKind {
    Integer,         // the staged text as a whole number
    Text,            // always written
    OptionalText,    // left out when blank
    ApplicationCode, // AJUSTA_CODIGO_264_265 of the staged code; left out when blank
    Credor,          // identification chosen by `column` (type) with `secondColumn` (number)
};

struct ItemElement {
    const char* tag;    // "FonteRecursos"
    const char* column; // staged column: "FONTERECURSOS"
    ElementKind kind = ElementKind::Text;
    const char* secondColumn = nullptr;
};

struct KindMessages {
    const char* inverted;
    const char* difference;
    const char* notFound;
    const char* writeError;
    const char* advice; // empty: none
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
    Sql::Literal joins; // extra joins after CONPLA_TCE and TABEMPRESA, or ""
    std::span<const RequiredColumn> required;
    std::span<const StagedColumn> staged;
    std::span<const ItemElement> elements;
    KindMessages messages;
    bool chainsKey = false;
    bool shortEntryLabels = false;
    bool noZeroDetailCheck = false;
    bool noPurge = false;
    void (*rowHook)(RowContext&) = nullptr;
};

} // namespace audesp::currentaccounts
