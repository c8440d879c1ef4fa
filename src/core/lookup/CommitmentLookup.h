#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/SqlFilters.h"
#include "core/lookup/ListLookup.h"
#include "core/text/Decimal.h"
#include "core/text/FormatSettings.h"

#include <QString>

#include <vector>

namespace audesp {

class FbAttachment;

// What the user gave in the commitment search panel, texts as the edits hold them (masked edits
// with their blanks and separators).
struct CommitmentFilters {
    std::vector<CheckItem> tipos; // LISTAEMP "LC101"
    QString nempg;                // "N Emp"
    QString numped;               // "Pedido", NNNNN/YY
    QString reserva;              // "Reserva"
    QString produ;                // "Histórico do Emp. Contendo"
    QString balco;                // "Plano Conta"
    QString proc;                 // "Processo"
    QString vincodigo;            // link code
    QString vingrupo;             // link group
    QString datae;                // "Data Empenho"
    QString empresa;              // "Entidade"
    QString ficha;                // "Ficha"
    QString codlo;                // "Local"
    QString cfpro;                // "Funcional", 99.999.9999.9999.9999
    QString catec;                // "Categoria Econ", 9.9.99.99.99
    QString nome;                 // "Fornecedor (Nome)"
    QString codif;                // "Cod. F"
    QString tpem;                 // "Tipo"
    bool pagos = false;           // "Pagos"
    bool aPagar = false;          // "A Pagar"
    bool orcamentaria = false;    // "Orçamentária"
    bool extras = false;          // "Extras"
    bool restos = false;          // "Restos a Pagar"
};

// The count and sums of the rows found.
struct CommitmentTotals {
    qint64 quant = 0;
    Money vadem;
    Money vapag;
};

// The text colour of a commitment row; the window maps it to its colour.
enum class CommitmentInk { Black, Red, Navy, Green, Purple };
struct CommitmentMark {
    CommitmentInk ink = CommitmentInk::Black;
    bool bold = false;
};

// The data of the commitment lookup (TfrmlocalizaEmpenho): commitments with their budget record,
// supplier and accounting row, found by any combination of filters, with their totals. The
// connection must outlive it. Errors throw DbError; a number expected and not typed throws
// ConversionError before anything is read.
class CommitmentLookup {
public:
    // `exercicio` is the exercise year (CADCLI.MEXER), which completes the order numbers.
    CommitmentLookup(FbAttachment& db, QString exercicio, FormatSettings settings = {});

    ClientDataSet& QUERY1() { return m_rows; }
    ClientDataSet& Query2() { return m_totals; }
    static const std::vector<LookupColumn>& columns();

    // The commitment types of LISTAEMP: the values of DESPES.TIPO that are LC101 kinds.
    std::vector<QString> commitmentTypes();

    // "12" typed in 2016 gives "00012/16"; a number left incomplete without digits gives "".
    // Throws ConversionError when the first five characters are no number.
    static QString completeOrderNumber(const QString& text, const QString& exercicio);
    // The conditions of the filled filters joined by " AND " (empty when none is given).
    Sql conditions(const CommitmentFilters& filters) const;
    static Sql rowsStatement(const Sql& where);
    static Sql totalsStatement(const Sql& where);

    // Completes the order number, lists the rows and their totals, then empties the filters the
    // search consumes (number, process, date, sheet, functional, category, name, location).
    void search(CommitmentFilters& filters);
    CommitmentTotals totals();

    // Whether the text is the code of an entity (ConversionError when it is no number).
    bool entityExists(const QString& empresa);
    // Whether a link group starts with the text.
    bool groupExists(const QString& vingrupo);
    // The link code read as a number and written with three digits ("7" gives "007").
    static QString linkCode(const QString& text);
    bool linkExists(const QString& vingrupo, const QString& vincodigo);

    // How the grid writes a row.
    static CommitmentMark mark(const Record& row);

private:
    FbAttachment& m_db;
    QString m_exercicio;
    FormatSettings m_settings;
    ClientDataSet m_rows{QStringLiteral("QUERY1")};
    ClientDataSet m_totals{QStringLiteral("Query2")};
};

} // namespace audesp
