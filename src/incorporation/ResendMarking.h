#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/FbValue.h"
#include "core/db/Sql.h"
#include "generation/ResendMarks.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

// Marking the city hall's own registers (suppliers, contracts, agreements, application codes, bank
// accounts, commitments and the two kinds of amendment) so that the monthly registers document
// sends them again in a month. A mark is REENVIO = the month's number as text ("3", the form the
// registers document compares) and TIPOREENVIO = "INCLUSAO" or "ALTERACAO"; no mark is NULL.
namespace audesp::incorporation {

// The status a mark carries (cbTipo).
enum class MarkStatus { Inclusao, Alteracao };
QString markStatusText(MarkStatus status); // "INCLUSÃO", "ALTERAÇÃO"
QString markStatusCode(MarkStatus status); // "INCLUSAO", "ALTERACAO"

// The lookup dialog that picks one register of a type.
enum class MarkingLookup {
    Fornecedor,         // TFrmPesqFornecedor: Codigo of Query1
    Contratos,          // TfrmPesqContratos: CODIGO of cdsContratos
    Convenio,           // TFrmlocalizaConvenio: convenio of query1
    Vinculo,            // TFrmPesquisaVinculo: VINGRUPO, VINCODIGO of cdsLocVinculo
    Conta,              // TFrmpesqconta: CONTA of cdsLocDescon
    Empenho,            // TfrmlocalizaEmpenho: PKEMP of QUERY1
    ContratoAditamento, // TFrmLocalizaContratoAditamento: CONTRATO, DTLAN of query1
    ConvenioAditamento, // TFrmlocalizaConvenioAditamento: CONVENIO, DTLAN of query1
};

// One register type of COMBOTIPO: its list of marked rows (one "?" for the month), its table, the
// lookup that picks a row and the columns naming a row.
struct MarkingType {
    const char* item;     // "CADASTRO DE FORNECEDORES"
    const char* question; // asked before marking all, followed by the status and "?"
    Sql::Literal list;
    const char* table;
    // The rows the registers document sends, which alone are marked (all, or one picked), on the
    // table by its own name; null for every row.
    Sql (*markScope)();
    MarkingLookup lookup;
    std::vector<QString> lookupFields; // read from the lookup's current row after OK
    std::vector<QString> tableKey;     // the table's columns they stand for, in the same order
    std::vector<QString> listKey;      // the list's columns naming its current row, same order
    QString listCheck;                 // the list column that must be filled for "Remover"
    // Told when the row picked is outside markScope, and so not marked.
    const char* outOfScope = nullptr;
};

// The eight types, in COMBOTIPO's order.
const std::vector<MarkingType>& markingTypes();
// RzMes: "Janeiro" to "Dezembro".
QStringList markingMonths();

// The statements, every value bound. Marking one row keeps to the type's scope too.
Sql markingList(const MarkingType& type, const QString& month);
Sql markOneStatement(const MarkingType& type, const QString& month, MarkStatus status,
                     const std::vector<FbValue>& key);
Sql markAllStatement(const MarkingType& type, const QString& month, MarkStatus status);
Sql clearOneStatement(const MarkingType& type, const std::vector<FbValue>& key);
Sql clearAllStatement(const MarkingType& type);

using generation::currentValues;
using generation::selectedText;

// The three buttons of "Remover", in the order askChoice() numbers them.
enum class RemoveChoice { All = 0, Selection = 1, Cancel = 2 };

// Which choice "Adicionar" or "Remover" found missing (the window focuses its list).
enum class MissingChoice { None, Month, Type, Status };

// TfrmReenvio's work: the list of the chosen month and type and the marking statements, each
// committed on its own. The connection and the user outlive it. Database errors throw DbError.
class ResendMarking {
public:
    // Lets the user pick one row of the type: the lookup's values in lookupFields order, nothing
    // when the dialog was closed without OK.
    using Picker = std::function<std::optional<std::vector<FbValue>>(const MarkingType&)>;

    ResendMarking(FbAttachment& db, UserInteraction& ui);

    ClientDataSet& cdsQuery() { return m_list; }
    // Positions in their lists, -1 while none is chosen.
    void setMonth(int position);
    void setType(int position);
    void setStatus(std::optional<MarkStatus> status) { m_status = status; }
    int month() const { return m_month; }
    int type() const { return m_type; }
    // The month's code, "1" to "12"; empty while none is chosen.
    QString monthCode() const;
    // The status bar's text, empty while no list is open.
    const QString& statusBar() const { return m_statusBar; }

    // COMBOTIPOChange / RzMesChange: the list closed, and opened again when a month and a type are
    // chosen.
    void refresh();

    // "Adicionar": every row of the type after its question when `all`, else the row `pick` gives.
    MissingChoice add(bool all, const Picker& pick);
    // "Remover": the list's current row or every mark of the type, as the user chooses.
    MissingChoice remove();

private:
    const MarkingType& current() const { return markingTypes()[static_cast<std::size_t>(m_type)]; }

    FbAttachment& m_db;
    UserInteraction& m_ui;
    ClientDataSet m_list{QStringLiteral("cdsQuery")};
    int m_month = -1;
    int m_type = -1;
    std::optional<MarkStatus> m_status;
    QString m_statusBar;
};

} // namespace audesp::incorporation
