#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/Sql.h"
#include "core/lookup/ListLookup.h"

#include <QString>

#include <vector>

namespace audesp {

class FbAttachment;

// The data of the supplier lookup (TFrmPesqFornecedor) over DESFOR. The connection must outlive
// it. Errors throw DbError.
class SupplierLookup {
public:
    // "Opções de Pesquisa", by their index in the radio group.
    enum class Option { Codigo = 0, RazaoSocial = 1, NomeFantasia = 2, CnpjCpf = 3 };
    // "Filtro": "&4- Começa" or "&5- Contém".
    enum class Match { Comeca = 0, Contem = 1 };

    explicit SupplierLookup(FbAttachment& db);

    ClientDataSet& Query1() { return m_dataSet; }
    static const std::vector<LookupColumn>& columns();

    // The statement of a search: every supplier by name when the text is blank.
    static Sql statement(Option option, Match match, const QString& text);
    void search(Option option, Match match, const QString& text);

    // The last option, from key OPC of section FrmPesqFornecedor of the ini file at `path`:
    // a file or key that is missing, or a value that is no option, gives the first option.
    static Option readOption(const QString& path);
    // Stores `option` where it is not the one readOption() gives: closing the window on the option it
    // opened with writes nothing. Throws IniFileError or FileWriteError.
    static void writeOption(const QString& path, Option option);
    // Fornec.ini in the program's folder.
    static QString iniPath();

private:
    FbAttachment& m_db;
    ClientDataSet m_dataSet{QStringLiteral("Query1")};
};

} // namespace audesp
